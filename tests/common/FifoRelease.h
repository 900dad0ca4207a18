// Keeps a test with a FIFO from hanging when the code under test opens the
// FIFO for reading, which blocks until a writer comes: after a grace period
// it opens the FIFO for writing every few milliseconds and closes it at
// once, so a blocked reader goes on and reads an empty file. released()
// tells the test that someone did block.

#ifndef TARNEL_TESTS_COMMON_FIFORELEASE_H
#define TARNEL_TESTS_COMMON_FIFORELEASE_H

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoRelease {
public:
    explicit FifoRelease(const std::string& path,
                         std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
        : worker([this, path, grace] { run(path, grace); }) {}
    ~FifoRelease() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // A reader was blocked on the FIFO and has been let go.
    bool released() const { return freed; }

private:
    void run(const std::string& path, std::chrono::milliseconds grace) {
        std::unique_lock<std::mutex> lock(mutex);
        if (wake.wait_for(lock, grace, [this] { return stopping; })) return;
        while (!wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping; })) {
            // Without a reader this fails (ENXIO) and changes nothing.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                freed = true;
                ::close(fd);
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> freed{false};
    std::thread worker;
};

#endif
