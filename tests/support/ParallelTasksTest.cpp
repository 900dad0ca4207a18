// Numbered tasks on several threads: each runs once, and a failing task's
// exception reaches the caller.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ParallelTasks.h"

namespace {

TEST(ParallelTasksTest, EveryTaskRunsOnce) {
    for (unsigned threads : {0u, 1u, 3u, 64u}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(1000);
        ParallelTasks::run(runs.size(), threads, [&](size_t i) { ++runs[i]; });
        for (const std::atomic<int>& count : runs) EXPECT_EQ(1, count.load());
    }
    ParallelTasks::run(0, 4, [](size_t) { FAIL() << "no task to run"; });
    EXPECT_GE(ParallelTasks::defaultThreads(), 1u);
    EXPECT_LE(ParallelTasks::defaultThreads(), ParallelTasks::kMaxThreads);
}

TEST(ParallelTasksTest, TheFirstFailureReachesTheCaller) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::atomic<int> after{0};
        try {
            ParallelTasks::run(200, threads, [&](size_t i) {
                if (i == 7 || i == 9) throw std::runtime_error("tarea " + std::to_string(i));
                if (i >= 100) ++after;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ("tarea 7", failure.what());
        }
        // Tasks not begun when one failed are left out: the threads take
        // them in order, a millisecond each.
        EXPECT_EQ(0, after.load());
    }
}

}  // namespace
