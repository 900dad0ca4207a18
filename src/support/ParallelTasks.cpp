/*
 * Runs numbered tasks on the calling thread and a few helpers, which draw the next number from a
 * shared counter, so slow tasks do not hold up the rest. After a failure no new tasks are drawn,
 * those under way finish, and the caller gets the exception of the lowest-numbered task that
 * failed.
 */
#include "ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

unsigned ParallelTasks::defaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown; the outer max makes that 1.
    return std::max(1u, std::min(cores, kMaxThreads));
}

void ParallelTasks::run(size_t count, unsigned threads, const std::function<void(size_t)>& task) {
    if (count == 0) return;
    const size_t workers = std::min<size_t>(std::max(1u, std::min(threads, kMaxThreads)), count);
    if (workers == 1) {
        for (size_t i = 0; i < count; ++i) task(i);
        return;
    }

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;
    size_t failedTask = count;
    auto work = [&]() {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            // The atomic increment hands each index to one thread only.
            const size_t i = next.fetch_add(1);
            if (i >= count) return;
            try {
                task(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                if (i < failedTask) {
                    failedTask = i;
                    failure = std::current_exception();
                }
                failed = true;
            }
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    try {
        for (size_t t = 1; t < workers; ++t) pool.emplace_back(work);
    } catch (...) {
        // No thread to be had: the threads that started and the caller do
        // the tasks.
    }
    work();
    // The threads use this function's locals by reference, so they must end before it returns or
    // throws.
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}
