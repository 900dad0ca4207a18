#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

AtomicFile::AtomicFile(const std::string& targetPath)
    : target(targetPath), temp(targetPath + ".tmp") {}

AtomicFile::~AtomicFile() {
    if (fd >= 0) {
        if (!committed) ::unlink(temp.c_str());
        ::close(fd);
    }
}

bool AtomicFile::fail() {
    err = errno;
    return false;
}

bool AtomicFile::open() {
    if (fd >= 0) return true;
    // A leftover of a writer that was killed; a live writer keeps its lock.
    if (::access(temp.c_str(), F_OK) == 0 && !removeIfStale(temp, std::chrono::seconds(0))) {
        err = EBUSY;
        return false;
    }
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        fail();
        ::close(fd);
        fd = -1;
        return false;
    }
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (fd < 0) {
        err = EBADF;
        return false;
    }
    synced = false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail();
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::copyFrom(int source) {
    if (fd < 0) {
        err = EBADF;
        return false;
    }
    synced = false;
    // In-kernel copy where the file systems allow it, plain reads otherwise.
    loff_t in = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(source, &in, fd, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
            errno == EPERM)
            break;
        return fail();
    }
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t n = ::pread(source, buffer.data(), buffer.size(), in);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail();
        }
        if (n == 0) return true;
        if (!write(buffer.data(), static_cast<std::size_t>(n))) return false;
        in += n;
    }
}

bool AtomicFile::sync() {
    if (fd < 0) {
        err = EBADF;
        return false;
    }
    if (!synced && ::fdatasync(fd) != 0) return fail();
    synced = true;
    return true;
}

bool AtomicFile::commit() {
    if (!sync()) return false;
    // Renamed while still locked, so nobody takes it for a leftover.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail();
    committed = true;
    ::close(fd);
    fd = -1;
    return true;
}

bool AtomicFile::removeIfStale(const std::string& path, std::chrono::seconds minAge) {
    const int probe = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) {
        // A symbolic link or something we cannot open: not ours to judge,
        // unless it is a link, which no writer of ours makes.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return ::unlink(path.c_str()) == 0;
        return false;
    }
    bool removed = false;
    struct stat st;
    struct stat now;
    // Locked by us, still the file of that name (not renamed meanwhile by a
    // writer that just finished), and old enough.
    if (::flock(probe, LOCK_EX | LOCK_NB) == 0 && ::fstat(probe, &st) == 0 && S_ISREG(st.st_mode) &&
        ::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev &&
        std::time(nullptr) - st.st_mtime >= minAge.count())
        removed = ::unlink(path.c_str()) == 0;
    ::close(probe);
    return removed;
}
