/*
 * Runs a worker's job on its own thread, one run at a time, and keeps standard exceptions from the
 * job or its slot inside that thread.
 */
#include "WorkerThread.h"

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::start() {
    join();
    thread = std::thread([this] {
        // Last line of defence: each run() keeps its own failures as results.
        try {
            run();
        } catch (const std::exception& failure) {
            std::cout << "Error en la tarea: " << failure.what() << std::endl;
        }
    });
}

void WorkerThread::join() {
    if (thread.joinable()) thread.join();
}

void WorkerThread::complete(const CompletionSlot& slot) {
    if (!slot) return;
    try {
        slot();
    } catch (const std::exception& failure) {
        std::cout << "Error al terminar la tarea: " << failure.what() << std::endl;
    }
}

void dropMainLoopPosts(void* owner) {
    // GLib removes one source per call and returns FALSE once none is left, hence the loop.
    while (g_idle_remove_by_data(owner)) {
    }
}
