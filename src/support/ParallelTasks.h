// Runs numbered tasks on several threads at once, for the passes over data
// files held in memory (their chunks of lines) and for the checksums of
// those files. The calling thread works as well and returns when every task
// has ended.

#ifndef TARNEL_SUPPORT_PARALLELTASKS_H
#define TARNEL_SUPPORT_PARALLELTASKS_H

#include <cstddef>
#include <functional>

class ParallelTasks {
public:
    // The threads a run uses when it is not told otherwise: one per core the
    // system reports, at most kMaxThreads.
    static unsigned defaultThreads();
    static constexpr unsigned kMaxThreads = 32;

    // Calls task(0) .. task(count - 1), each once, on up to `threads`
    // threads (the caller's included; 0 and 1 both mean the caller alone),
    // taking the tasks in order as threads come free. When tasks throw,
    // the tasks not yet started are left out and the exception of the
    // lowest-numbered failing task is rethrown here once all have stopped.
    static void run(size_t count, unsigned threads, const std::function<void(size_t)>& task);
};

#endif
