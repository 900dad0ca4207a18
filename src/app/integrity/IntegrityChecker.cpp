#include "IntegrityChecker.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include <zlib.h>

#include "Util.h"

namespace {

const size_t kReadBlock = size_t(1) << 20;

}  // namespace

IntegrityChecker::IntegrityChecker(const std::string& path)
    : path(path), snapshot(takeSnapshot(path)) {}

const std::string& IntegrityChecker::getPath() const { return path; }

int IntegrityChecker::check() const {
    const Snapshot now = takeSnapshot(path);
    if (!now.exists) {
        return snapshot.exists ? DELETED : UNCHANGED;
    }
    if (!snapshot.exists) {
        return CREATED;
    }
    if (now.size != snapshot.size) {
        return SIZE_CHANGED;
    }
    if (now.modificationTime != snapshot.modificationTime) {
        return MTIME_CHANGED;
    }
    if (now.checksum != snapshot.checksum) {
        return CONTENT_CHANGED;
    }
    return UNCHANGED;
}

IntegrityChecker::Snapshot IntegrityChecker::takeSnapshot(const std::string& path) {
    Snapshot result;
    struct stat status;
    // Existence and the status come from one call, so a file removed in
    // between cannot leave a snapshot that exists without a status.
    if (::stat(path.c_str(), &status) != 0) {
        std::cout << ("path=" + path + " file doesn't exist\n") << std::flush;
        return result;
    }
    result.exists = true;
    result.modificationTime = static_cast<std::int64_t>(status.st_mtime);
    result.size = static_cast<std::int64_t>(status.st_size);
    result.checksum = checksumOf(path);
    // Numbers composed with to_string so that no stream locale groups them.
    std::cout << ("path=" + path + " mtime=" + std::to_string(result.modificationTime) +
                  " size=" + std::to_string(result.size) +
                  " checksum=" + std::to_string(result.checksum) + "\n")
              << std::flush;
    return result;
}

std::uint32_t IntegrityChecker::checksumOf(const std::string& path) {
    // The CRC-32 of the text as read line by line: every LF, and a CR right
    // before a LF, is left out. zlib's CRC-32 is the usual one (reflected,
    // 0xEDB88320) and several times faster than a byte table on long files.
    uLong crc = crc32(0L, Z_NULL, 0);
    // Only a regular file has content to sum: a FIFO would block the run
    // before any check, and a folder has no lines.
    std::string reason;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Util::openRegularFile(path, reason),
                                                         &std::fclose);
    if (!file) return static_cast<std::uint32_t>(crc);
    std::vector<char> buffer(kReadBlock);
    // A CR that ended the previous block: left out only when a LF follows.
    bool pendingCr = false;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        const char* p = buffer.data();
        const char* const end = p + n;
        if (pendingCr) {
            pendingCr = false;
            if (*p != '\n') crc = crc32_z(crc, reinterpret_cast<const Bytef*>("\r"), 1);
        }
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* textEnd = lf != nullptr ? lf : end;
            if (textEnd > p && textEnd[-1] == '\r') {
                --textEnd;
                if (lf == nullptr) pendingCr = true;
            }
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(p), textEnd - p);
            p = lf != nullptr ? lf + 1 : end;
        }
    }
    // The last line has no LF: its CR stays.
    if (pendingCr) crc = crc32_z(crc, reinterpret_cast<const Bytef*>("\r"), 1);
    return static_cast<std::uint32_t>(crc);
}
