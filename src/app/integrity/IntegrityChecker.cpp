#include "IntegrityChecker.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include <boost/crc.hpp>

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
    boost::crc_32_type crc;
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Only a line ended by LF loses its CR, as a text-mode read would.
        if (!in.eof() && !line.empty() && line[line.size() - 1] == '\r') {
            line.erase(line.size() - 1);
        }
        crc.process_bytes(line.data(), line.size());
    }
    return crc.checksum();
}
