#include "IntegrityChecker.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include <zlib.h>

#include "DataFile.h"
#include "ParallelTasks.h"
#include "Util.h"

namespace {

const size_t kReadBlock = size_t(1) << 20;

// The CRC-32 of a text fed piece by piece as it is read: every LF, and a CR
// right before a LF, is left out. A CR that ends a piece counts only when
// no LF follows it, so it waits for the next piece (or finish()). `fed`
// counts the bytes summed, for joining sums of consecutive pieces.
struct LineSum {
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t fed = 0;
    bool pendingCr = false;

    void add(const char* p, const char* end) {
        if (pendingCr && p < end) {
            pendingCr = false;
            if (*p != '\n') put("\r", 1);
        }
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* textEnd = lf != nullptr ? lf : end;
            if (textEnd > p && textEnd[-1] == '\r') {
                --textEnd;
                if (lf == nullptr) pendingCr = true;
            }
            put(p, static_cast<size_t>(textEnd - p));
            p = lf != nullptr ? lf + 1 : end;
        }
    }

    // The last line has no LF: its CR stays.
    std::uint32_t finish() {
        if (pendingCr) put("\r", 1);
        pendingCr = false;
        return static_cast<std::uint32_t>(crc);
    }

    void put(const char* p, size_t n) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(p), n);
        fed += n;
    }
};

}  // namespace

IntegrityChecker::IntegrityChecker(const std::string& path)
    : path(path), snapshot(takeSnapshot(path)) {}

IntegrityChecker::IntegrityChecker(const std::string& path, const DataFile& contents,
                                   unsigned threads)
    : path(path), snapshot(snapshotOf(path, contents, threads)) {}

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
    print(path, result);
    return result;
}

IntegrityChecker::Snapshot IntegrityChecker::snapshotOf(const std::string& path,
                                                        const DataFile& contents,
                                                        unsigned threads) {
    Snapshot result;
    result.exists = true;
    result.modificationTime = contents.getModificationTime();
    result.size = static_cast<std::int64_t>(contents.size());
    result.checksum = checksumOf(contents, threads);
    print(path, result);
    return result;
}

void IntegrityChecker::print(const std::string& path, const Snapshot& snapshot) {
    // Numbers composed with to_string so that no stream locale groups them.
    std::cout << ("path=" + path + " mtime=" + std::to_string(snapshot.modificationTime) +
                  " size=" + std::to_string(snapshot.size) +
                  " checksum=" + std::to_string(snapshot.checksum) + "\n")
              << std::flush;
}

std::uint32_t IntegrityChecker::checksumOf(const std::string& path) {
    // The CRC-32 of the text as read line by line: every LF, and a CR right
    // before a LF, is left out. zlib's CRC-32 is the usual one (reflected,
    // 0xEDB88320) and several times faster than a byte table on long files.
    LineSum sum;
    // Only a regular file has content to sum: a FIFO would block the run
    // before any check, and a folder has no lines.
    std::string reason;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Util::openRegularFile(path, reason),
                                                         &std::fclose);
    if (!file) return sum.finish();
    std::vector<char> buffer(kReadBlock);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        sum.add(buffer.data(), buffer.data() + n);
    }
    return sum.finish();
}

std::uint32_t IntegrityChecker::checksumOf(const DataFile& contents, unsigned threads) {
    // Each chunk of whole lines is summed on its own and the sums are joined
    // in file order. Chunks end right after a LF, so only the file's last
    // line can end in a CR that counts.
    const std::vector<DataFile::Chunk>& chunks = contents.getChunks();
    std::vector<LineSum> sums(chunks.size());
    ParallelTasks::run(chunks.size(), threads, [&](size_t i) {
        sums[i].add(contents.data() + chunks[i].begin, contents.data() + chunks[i].end);
        sums[i].finish();
    });
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const LineSum& sum : sums) {
        crc = crc32_combine(crc, sum.crc, static_cast<z_off_t>(sum.fed));
    }
    return static_cast<std::uint32_t>(crc);
}
