/*
 * Takes and releases an flock on a file in the data folder, creating both when needed. Waiting and
 * non-waiting calls share one path, and the stored descriptor is both the lock and the sign that
 * it is held.
 */
#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <boost/filesystem.hpp>

const char* const DataFolderLock::kLockFileName = "tarnel.lock";
const char* const DataFolderLock::kBusyMessage =
    "Hay otra validación en curso en esta carpeta de trabajo. Espere a que termine e intente "
    "nuevamente.";

DataFolderLock::DataFolderLock(const std::string& dataFolder)
    : folder(dataFolder), path((boost::filesystem::path(dataFolder) / kLockFileName).string()) {}

DataFolderLock::~DataFolderLock() {
    unlock();
}

bool DataFolderLock::lock() {
    return acquire(true);
}

bool DataFolderLock::tryLock() {
    return acquire(false);
}

void DataFolderLock::unlock() {
    if (fd < 0) return;
    ::close(fd);  // closing the only descriptor releases the lock
    fd = -1;
}

bool DataFolderLock::acquire(bool wait) {
    error.clear();
    // Opening the file again would make a second descriptor that conflicts with the first, and a
    // waiting call would block on its own lock.
    if (fd >= 0) return true;
    boost::system::error_code made;
    boost::filesystem::create_directories(folder, made);
    if (made) {
        error = "No fue posible crear la carpeta " + folder + ": " + made.message();
        return false;
    }
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (opened < 0) {
        error = "No fue posible abrir " + path + ": " + std::strerror(errno);
        return false;
    }
    int result;
    do {
        result = ::flock(opened, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, because close may change errno.
        const int reason = errno;
        ::close(opened);
        if (reason != EWOULDBLOCK) {
            error = "No fue posible bloquear " + path + ": " + std::strerror(reason);
        }
        return false;
    }
    // Stored only once locked, so isLocked() is not true for a merely opened file.
    fd = opened;
    return true;
}
