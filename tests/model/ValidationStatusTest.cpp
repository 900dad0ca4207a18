/*
 * Posts texts from a worker thread and checks that the target receives them, in posting order, on
 * the thread that runs GLib's default main context. The worker is joined before the loop is
 * pumped, which separates queueing from delivery. With a null target nothing may be queued.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ValidationProgressTarget.h"
#include "ValidationStatus.h"

namespace {

// Equality includes the thread, so a target called directly from the worker fails the comparison
// even with the right text. Fractions are compared exactly because they must pass through
// unchanged.
struct Record {
    std::string text;
    double fraction;
    std::thread::id thread;
    bool operator==(const Record& o) const {
        return text == o.text && fraction == o.fraction && thread == o.thread;
    }
};

class RecordingTarget : public ValidationProgressTarget {
public:
    void updateValidatingStatus(const std::string& text, double fraction) override {
        records.push_back({text, fraction, std::this_thread::get_id()});
    }
    std::vector<Record> records;
};

// Runs the default main context, as the GUI thread does, until `count`
// records arrived or a generous time passed.
void pumpUntil(const RecordingTarget& target, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (target.records.size() < count && std::chrono::steady_clock::now() < deadline) {
        // FALSE keeps the call from blocking, so the deadline is looked at again even when nothing
        // arrives.
        g_main_context_iteration(nullptr, FALSE);
    }
    // Draining what is left lets a surplus record reach the target and break the comparison.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

TEST(ValidationStatus, RecordsFromTheWorkerReachTheMainLoopInPostingOrder) {
    RecordingTarget target;
    std::vector<Record> expected;
    const std::thread::id mainThread = std::this_thread::get_id();
    expected.push_back({"Registrando /d/a.txt", -1, mainThread});
    for (int i = 1; i <= 40; ++i) {
        expected.push_back({"Validando f" + std::to_string(i) + ".txt", i / 40.0, mainThread});
    }
    expected.push_back({"1201 lineas procesadas", -1, mainThread});

    {
        ValidationStatus status(&target);
        std::thread worker([&] {
            for (const Record& r : expected) {
                status.post(r.text, r.fraction);
            }
        });
        worker.join();
        // Posting only queues: nothing is shown until the loop runs, and the
        // records outlive the status that posted them.
        EXPECT_TRUE(target.records.empty());
    }
    pumpUntil(target, expected.size());
    EXPECT_EQ(expected, target.records);
}

TEST(ValidationStatus, NullTargetDropsTheText) {
    // Sources left in the shared default context by earlier code would make the pending check
    // below fail.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    ValidationStatus status(nullptr);
    status.post("Validando a.txt", 0.5);
    EXPECT_FALSE(g_main_context_pending(nullptr));
    EXPECT_EQ(nullptr, status.getTarget());
}

}  // namespace
