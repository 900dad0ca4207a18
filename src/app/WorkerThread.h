// The shape every background worker of the application shares. A worker
// object lives as long as the application and serves every run of its kind:
// its setup operation stores a completion slot and the inputs, start() runs
// run() on a thread of its own, and run() keeps its results in the worker
// and calls the slot last. The slot therefore runs on the worker thread;
// the application's slots only queue their handler on the GUI main loop
// with postToMainLoop, and the handler reads the results there.

#ifndef TARNEL_APP_WORKERTHREAD_H
#define TARNEL_APP_WORKERTHREAD_H

#include <glib.h>

#include <exception>
#include <functional>
#include <iostream>
#include <thread>

class WorkerThread {
public:
    using CompletionSlot = std::function<void()>;

    // A concrete worker's destructor must call join() first, while the
    // members its run() uses still exist; this one only catches a run that
    // was left going.
    virtual ~WorkerThread();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // The work itself; callable directly on a thread of the caller's own.
    virtual void run() = 0;

    // run() on a new thread, after waiting for the end of an earlier run.
    void start();
    // Waits for the thread of start(); returns at once when none is going.
    void join();

protected:
    WorkerThread() = default;

    // Calls `slot` unless it is empty. A slot that throws is reported on
    // standard output: nothing may leave a worker thread.
    static void complete(const CompletionSlot& slot);

private:
    std::thread thread;
};

// Queues (owner->*Handler)() to run once on the GUI thread, the thread that
// iterates GLib's default main context. Callable from any thread. The owner
// is the source's data, so dropMainLoopPosts(owner) can take back what has
// not run yet.
template <class Owner, void (Owner::*Handler)()>
void postToMainLoop(Owner* owner) {
    g_idle_add(
        [](gpointer data) -> gboolean {
            // An exception must not unwind through GLib's C frames.
            try {
                (static_cast<Owner*>(data)->*Handler)();
            } catch (const std::exception& failure) {
                std::cout << "Error en el manejador: " << failure.what() << std::endl;
            }
            return FALSE;  // once
        },
        owner);
}

// Removes the queued posts of `owner` that have not run; for an owner that
// is going away while its workers' posts wait for the main loop.
void dropMainLoopPosts(void* owner);

#endif
