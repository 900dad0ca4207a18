// DataFolderLock: the exclusive lock that a validation run holds on the data
// folder of its start directory for its whole length, so that two runs in
// one working directory never read each other's rules (data/vinfo) nor
// write into each other's reports (data/errores.csv and the rest). The
// command-line driver waits for it; the application takes it with tryLock()
// and refuses a second run with kBusyMessage.
//
// It is an advisory flock() on the file kLockFileName inside the folder:
// only programs that take it are kept apart. The system releases it when
// the holder's process ends, however it ends, so a crashed run never leaves
// the folder locked. Two objects conflict even within one process.

#ifndef TARNEL_SUPPORT_DATAFOLDERLOCK_H
#define TARNEL_SUPPORT_DATAFOLDERLOCK_H

#include <string>

class DataFolderLock {
public:
    // The lock file inside the data folder.
    static const char* const kLockFileName;
    // What the application tells the user when tryLock() finds the folder
    // busy.
    static const char* const kBusyMessage;

    // Locks nothing yet. `dataFolder`: the folder to lock, the start
    // directory's "data".
    explicit DataFolderLock(const std::string& dataFolder);
    // Releases the lock when held.
    ~DataFolderLock();

    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Waits until the lock is held; true then (also when already held).
    // False, with the reason in getError(), when the folder or its lock file
    // cannot be made or locked.
    bool lock();
    // Takes the lock only when no one holds it; never waits. False when it
    // is busy (getError() empty) or on an error (getError() says why).
    bool tryLock();
    // Releases the lock; nothing when not held.
    void unlock();

    bool isLocked() const { return fd >= 0; }
    const std::string& getError() const { return error; }
    const std::string& getPath() const { return path; }

private:
    bool acquire(bool wait);

    std::string folder;
    std::string path;
    std::string error;
    int fd = -1;
};

#endif
