// The worker that runs one validator tree off the GUI thread, times the run
// and then calls a completion slot. The application keeps one for the whole
// program and reuses it: init() before each run, then start() (or run() on
// a thread of the caller's own). The slot runs on the worker thread; the
// application's slot only queues the real handling on the GUI main loop.

#ifndef TARNEL_MODEL_VALIDATIONTHREAD_H
#define TARNEL_MODEL_VALIDATIONTHREAD_H

#include <functional>
#include <thread>

class Validator;
class ValidationProgressTarget;

class ValidationThread {
public:
    using CompletionSlot = std::function<void()>;

    // No slot, no tree, no progress target.
    ValidationThread();
    // Waits for a run still going.
    virtual ~ValidationThread();

    ValidationThread(const ValidationThread&) = delete;
    ValidationThread& operator=(const ValidationThread&) = delete;

    // Replaces the slot, the tree and the target for the next run. Neither
    // pointer is owned; both must outlive the run. Not to be called while a
    // run is going.
    void init(const CompletionSlot& completion, Validator* validator,
              ValidationProgressTarget* target);

    // The thread body: validates the tree with a progress channel to the
    // target, prints "Tiempo validacion=<seconds>segs" (monotonic clock),
    // then calls the slot when one is set. The slot is called whatever
    // happened, also when the run failed or there was no tree.
    void run();

    // run() on a new thread; a previous run is waited for first.
    void start();
    // Waits for the thread of start(); nothing when none is running.
    void join();

private:
    CompletionSlot completion;
    Validator* validator;
    ValidationProgressTarget* target;
    std::thread worker;
};

#endif
