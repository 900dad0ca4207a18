// The data folder's run lock: one holder at a time, a waiting second run
// gets it when the first lets go, and a holder that dies never leaves it
// taken.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <boost/filesystem.hpp>

#include "DataFolderLock.h"
#include "TempDir.h"

namespace {

class DataFolderLockTest : public ::testing::Test {
protected:
    TempDir tmp{"tarnel-lock"};
    std::string data{tmp.file("data")};
};

TEST_F(DataFolderLockTest, OneHolderAtATime) {
    DataFolderLock first(data);
    DataFolderLock second(data);
    ASSERT_TRUE(first.tryLock()) << first.getError();
    EXPECT_TRUE(boost::filesystem::is_directory(data));  // made when missing
    EXPECT_EQ(tmp.file("data/tarnel.lock"), first.getPath());
    EXPECT_TRUE(first.tryLock());  // already held

    EXPECT_FALSE(second.tryLock());
    EXPECT_EQ("", second.getError());  // busy is no error
    EXPECT_FALSE(second.isLocked());

    first.unlock();
    EXPECT_FALSE(first.isLocked());
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(first.tryLock());
}

TEST_F(DataFolderLockTest, LockWaitsForTheHolder) {
    DataFolderLock first(data);
    ASSERT_TRUE(first.lock());
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        DataFolderLock second(data);
        taken = second.lock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(taken);
    first.unlock();
    waiter.join();
    EXPECT_TRUE(taken);
}

TEST_F(DataFolderLockTest, AHolderThatDiesReleasesIt) {
    for (bool crash : {false, true}) {
        SCOPED_TRACE(crash);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DataFolderLock lock(data);
            if (!lock.lock()) _exit(1);
            if (crash) kill(getpid(), SIGKILL);
            _exit(0);  // no destructor runs
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        DataFolderLock after(data);
        EXPECT_TRUE(after.tryLock());
    }
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeIsAnError) {
    std::ofstream(data) << "x";  // a file where the folder should be
    DataFolderLock lock(data);
    EXPECT_FALSE(lock.lock());
    EXPECT_NE(std::string::npos, lock.getError().find(data)) << lock.getError();
    EXPECT_FALSE(lock.tryLock());
    EXPECT_NE("", lock.getError());
}

}  // namespace
