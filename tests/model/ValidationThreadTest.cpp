/*
 * Runs validators through one worker object and checks what happens at the end of a run: the
 * completion slot is called, the elapsed time is printed, and exceptions stay inside. The order is
 * init, start, join; init is repeated before each reuse. Results are read from captured standard
 * output and from variables that the slot sets, after join has returned.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FileSetValidator.h"
#include "TempDir.h"
#include "ValidationThread.h"
#include "Validator.h"

namespace {

// Stands in for a tree whose run takes time or fails.
class ScriptedValidator : public Validator {
public:
    enum Behaviour { SLEEP, THROW_STD, THROW_OTHER };
    explicit ScriptedValidator(Behaviour behaviour) : behaviour(behaviour) {}
    void validate(ValidationStatus*) override {
        switch (behaviour) {
            case SLEEP:
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return;
            case THROW_STD:
                throw std::runtime_error("fallo");
            // An int is no std::exception, so a handler for that class alone would let it through.
            case THROW_OTHER:
                throw 7;
        }
    }
    Behaviour behaviour;
};

// Cuts the number out between the prefix and the unit: with the prefix at 0 and the unit at 21,
// the 18 characters of the prefix leave 3, such as 0.2. It gives -1 when either mark is missing,
// so the callers' lower bounds also prove that the line was printed.
double printedSeconds(const std::string& out) {
    const std::string prefix = "Tiempo validacion=";
    size_t start = out.find(prefix);
    size_t end = out.find("segs\n", start);
    if (start == std::string::npos || end == std::string::npos)
        return -1;
    return std::stod(out.substr(start + prefix.size(), end - start - prefix.size()));
}

TEST(ValidationThreadTest, CompletionRunsOnTheWorkerWhateverTheRunDid) {
    ScriptedValidator throwsStd(ScriptedValidator::THROW_STD);
    ScriptedValidator throwsOther(ScriptedValidator::THROW_OTHER);
    Validator withoutFileSet;
    // Besides the two that throw, the runs cover a validator without a file set and no validator
    // at all; completion is due in the four cases.
    Validator* cases[] = {&throwsStd, &throwsOther, &withoutFileSet, nullptr};

    ValidationThread worker;  // one object, reused for every run
    for (Validator* validator : cases) {
        std::atomic<int> calls{0};
        std::thread::id caller;
        worker.init(
            [&] {
                ++calls;
                caller = std::this_thread::get_id();
            },
            validator, nullptr);
        testing::internal::CaptureStdout();
        worker.start();
        // After join the worker no longer touches caller, so the plain variable can be read
        // without a lock.
        worker.join();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(calls, 1);
        EXPECT_NE(caller, std::this_thread::get_id());
        EXPECT_GE(printedSeconds(out), 0.0) << out;
    }
}

TEST(ValidationThreadTest, NothingTheSlotThrowsLeavesTheWorker) {
    Validator withoutFileSet;
    const std::function<void()> slots[] = {[] { throw std::runtime_error("vista"); },
                                           [] { throw 7; }};
    ValidationThread worker;
    // The same worker takes the second slot, so a throwing slot must not leave it unusable.
    for (const auto& slot : slots) {
        worker.init(slot, &withoutFileSet, nullptr);
        testing::internal::CaptureStdout();
        // On the worker's own thread an escaping exception ends the program.
        EXPECT_NO_THROW(worker.run());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("Error al terminar la validacion")) << out;
    }
}

TEST(ValidationThreadTest, TimesTheRunWithAWallClock) {
    // A run that waits rather than computes still takes its time.
    ScriptedValidator sleeper(ScriptedValidator::SLEEP);
    ValidationThread worker;
    worker.init(nullptr, &sleeper, nullptr);  // an empty slot is not called
    testing::internal::CaptureStdout();
    worker.start();
    worker.join();
    std::string out = testing::internal::GetCapturedStdout();
    double seconds = printedSeconds(out);
    // The sleep is 200 ms, hence 0.2 as the lower bound; a clock of processor time would show
    // close to 0. The upper bound leaves room for a busy machine and catches a wrong unit.
    EXPECT_GE(seconds, 0.2) << out;
    EXPECT_LT(seconds, 5.0) << out;
}

TEST(ValidationThreadTest, RunsARealTree) {
    const TempDir tmp("tarnel-thread");
    const std::string folder = tmp.path();
    auto* fileSet = new FileSetValidator(folder, 50, PartialValidationOptions());
    fileSet->setErrorsCsvPath(folder + "/errores.csv");
    Validator validator(fileSet);
    bool completed = false;
    ValidationThread worker;
    worker.init([&] { completed = true; }, &validator, nullptr);
    testing::internal::CaptureStdout();
    worker.start();
    worker.join();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(completed);
    EXPECT_NE(validator.getValidationTime(), 0);
    // A missing end line gives npos, the largest size_t, and so fails here too.
    EXPECT_LT(out.find("-- Validacion terminada -- "), out.find("Tiempo validacion="));
    // The report goes first because a folder can be removed only when it is empty.
    std::remove((folder + "/errores.csv").c_str());
    std::remove(folder.c_str());
}

}  // namespace
