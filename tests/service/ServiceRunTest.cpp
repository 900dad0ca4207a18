// The upload service run as a child, the way the service manager runs it:
// its command line, its start from its own folder, the queue uploaded, and a
// stop signal ending it promptly at every stage of the loop.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FileUploader.h"
#include "ProgramRun.h"
#include "QueueDir.h"
#include "SharedServerTest.h"
#include "TempDir.h"
#include "UploadService.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The texts of the service log's lines, without their time stamps.
std::vector<std::string> serviceLog(const QueueDir& q) {
    std::vector<std::string> texts;
    std::istringstream in(readAll(q.file("logs/tarnel-uploadsvc.log")));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t at = line.find("] ");
        texts.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return texts;
}

// Whether `wanted` appear in `lines` in this order (others may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool waitFor(const std::function<bool()>& condition, milliseconds limit = milliseconds(20000)) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A copy of the program in a folder of its own, run there from another
// folder; what it printed and its exit code.
ProgramRun runCopy(const std::vector<std::string>& envAndArgs) {
    TempDir folder("tarnel-svc");
    TempDir elsewhere("tarnel-svc-cwd");
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "TARNEL_UPLOADSVC_SERVICE"};
    const std::string copy = UploadService::copyInto(folder.path());
    for (const std::string& item : envAndArgs) argv.push_back(item == "PROGRAM" ? copy : item);
    ProgramRun run = runProgramIn(elsewhere.path(), argv);
    const std::string canonical = std::filesystem::canonical(folder.path()).string();
    // The folder is stated as the program's own.
    std::string pBuf = "pBuf=" + canonical + "\n";
    if (run.output.rfind(pBuf, 0) == 0) run.output = "pBuf=<folder>\n" + run.output.substr(pBuf.size());
    return run;
}

TEST(ServiceCommandLineTest, ArgumentsAndTheServiceVariable) {
    struct Case {
        std::vector<std::string> envAndArgs;  // PROGRAM stands for the copy
        int exitCode;
        std::string output;
    };
    const std::string notStarted = "pBuf=<folder>\nStartServiceCtrlDispatcher failed\n";
    const std::vector<Case> cases = {
        {{"PROGRAM", "a", "b"}, 1, "Usage: servicio [ install | uninstall ]\n"},
        {{"TARNEL_UPLOADSVC_SERVICE=1", "PROGRAM", "install", "now"}, 1,
         "Usage: servicio [ install | uninstall ]\n"},
        {{"PROGRAM"}, 0, notStarted},
        {{"PROGRAM", "start"}, 0, notStarted},
        // Only the exact value counts; systemd's own variable does not.
        {{"TARNEL_UPLOADSVC_SERVICE=yes", "PROGRAM"}, 0, notStarted},
        {{"TARNEL_UPLOADSVC_SERVICE=", "PROGRAM"}, 0, notStarted},
        {{"TARNEL_UPLOADSVC_SERVICE=10", "PROGRAM"}, 0, notStarted},
        {{"INVOCATION_ID=0123456789abcdef", "PROGRAM"}, 0, notStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joinLines(c.envAndArgs));
        const ProgramRun run = runCopy(c.envAndArgs);
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(c.output, run.output);
    }
}

class ServiceRunTest : public SharedServerTest<ServiceRunTest> {
protected:
    void SetUp() override {
        SharedServerTest::SetUp();
        if (HasFatalFailure()) return;
        server_->clearFaults();
        q = std::make_unique<QueueDir>("chunk_size=1048576\r\ntarget_url=" + url("/upload") + "\r\n");
    }
    void TearDown() override { server_->clearFaults(); }

    // Queues a file of `size` bytes; its id.
    std::string queued(std::size_t size, unsigned seed) {
        FileUploader up;
        std::string id;
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, up.add(q->makeData("envio.7z", size, seed), id));
        testing::internal::GetCapturedStdout();
        return id;
    }

    std::string uploaderLog() const { return readAll(q->file("logs/file-uploader.log")); }
    bool arrived(const std::string& id) const {
        const std::string joined = server_->stateFile("uploads/" + id + "/joined");
        return std::filesystem::exists(joined) && readAll(joined) == readAll(q->file("envio.7z"));
    }

    // Stops the service with `signal`: it must end with 0 well within a
    // wait of the loop (5 s).
    void stopPromptly(UploadService& service, int signal = SIGTERM) {
        const Clock::time_point asked = Clock::now();
        const ProgramRun run = service.stop(milliseconds(10000), signal);
        EXPECT_LT(Clock::now() - asked, milliseconds(4000));
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ("pBuf=" + std::filesystem::canonical(q->path()).string() + "\n", run.output);
        const std::vector<std::string> log = serviceLog(*q);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ("Status SERVICE_STOPPED", log.back()) << joinLines(log);
    }

    std::unique_ptr<QueueDir> q;
};

TEST_F(ServiceRunTest, UploadsTheQueueAndStopsWhenIdle) {
    const std::string id = queued(2500000, 1);
    TempDir elsewhere("tarnel-svc-cwd");
    UploadService service(q->path(), elsewhere.path());
    EXPECT_TRUE(waitFor([&] { return arrived(id) && q->list().empty(); })) << uploaderLog();
    EXPECT_EQ((std::vector<std::string>{id + ".file", id + ".meta"}), q->list("sent"));
    // Idle: between two cycles.
    EXPECT_TRUE(waitFor([&] { return contains(uploaderLog(), "[Status summary]"); }));
    stopPromptly(service);
    const std::vector<std::string> log = serviceLog(*q);
    EXPECT_TRUE(inOrder(log, {"Status SERVICE_START_PENDING", "Status SERVICE_RUNNING",
                              "Before f.loop()", "Status SERVICE_STOP_PENDING",
                              "Attempting to stop FileUploader", "After f.loop()",
                              "Status SERVICE_STOPPED"}))
        << joinLines(log);
}

TEST_F(ServiceRunTest, StopWhilePausedSendsNothing) {
    queued(1000, 2);
    FileUploader window;
    ASSERT_EQ(0, window.pause(true));
    const std::size_t requests = server_->requestLog().size();
    UploadService service(q->path());
    // The cycle began and waits on the pause file.
    EXPECT_TRUE(waitFor([&] { return contains(uploaderLog(), "---"); }));
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_FALSE(contains(uploaderLog(), "[Parsing pending uploads]")) << uploaderLog();
    stopPromptly(service);
    EXPECT_FALSE(contains(uploaderLog(), "Will add")) << uploaderLog();
    EXPECT_EQ(requests, server_->requestLog().size());
}

TEST_F(ServiceRunTest, StopMidChunkAbortsItAndARestartSendsItAgain) {
    const std::string id = queued(1048576, 3);
    // Ten seconds to read the chunk.
    server_->setFaults(R"([{"path": "/upload", "kind": "throttle", "rate": 100000}])");
    {
        UploadService service(q->path());
        EXPECT_TRUE(waitFor([&] { return contains(uploaderLog(), "Will upload file " + id + " chunk 1/1"); }));
        std::this_thread::sleep_for(milliseconds(300));
        stopPromptly(service);
    }
    EXPECT_TRUE(contains(uploaderLog(), "Uploading " + id + " chunk 1/1 failed with code 42"))
        << uploaderLog();
    FILE_MAP queue;
    FileUploader window;
    testing::internal::CaptureStdout();
    const bool listed = window.get_pending_uploads(queue);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(listed);
    ASSERT_EQ(1u, queue.count(id));
    EXPECT_EQ(1, queue[id].whole_file.uploaded);
    EXPECT_EQ(0, queue[id].chunks.at(0).uploaded);
    EXPECT_FALSE(arrived(id));

    server_->clearFaults();
    UploadService again(q->path());
    EXPECT_TRUE(waitFor([&] { return arrived(id) && q->list().empty(); })) << uploaderLog();
    stopPromptly(again);
}

// The loop gives up at its start check; the service stays up, idle, until
// it is stopped (here by SIGINT, the other stop signal).
TEST_F(ServiceRunTest, MissingPendingFolderLeavesItIdleUntilStopped) {
    std::filesystem::remove_all(q->file("pending"));
    UploadService service(q->path());
    EXPECT_TRUE(waitFor([&] { return !serviceLog(*q).empty() && serviceLog(*q).back() == "After f.loop()"; }));
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(0, kill(service.pid(), 0));  // still running
    stopPromptly(service, SIGINT);
    EXPECT_TRUE(contains(uploaderLog(), "Directory doesn't exist: " + q->file("pending"))) << uploaderLog();
    const std::vector<std::string> log = serviceLog(*q);
    EXPECT_TRUE(inOrder(log, {"Status SERVICE_START_PENDING", "Status SERVICE_RUNNING",
                              "Before f.loop()", "After f.loop()", "Status SERVICE_STOP_PENDING",
                              "Attempting to stop FileUploader", "Status SERVICE_STOPPED"}))
        << joinLines(log);
}

// A stop that comes before the service thread has even begun is not lost:
// the program starts with SIGTERM blocked and already pending.
TEST_F(ServiceRunTest, StopPendingAtTheStartEndsIt) {
    const std::string program = UploadService::copyInto(q->path());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(q->file("logs/tarnel-uploadsvc.log"));
        StartedProgram started;
        started.outputPath = q->file("service-output.txt");
        started.pid = fork();
        if (started.pid == 0) {
            const int out = open(started.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            sigprocmask(SIG_BLOCK, &term, nullptr);
            raise(SIGTERM);
            if (out < 0) _exit(126);
            dup2(out, 1);
            dup2(out, 2);
            execl("/usr/bin/env", "env", "TARNEL_UPLOADSVC_SERVICE=1", program.c_str(), nullptr);
            _exit(127);
        }
        const ProgramRun run = finishProgramWithin(started, milliseconds(4000));
        EXPECT_EQ(0, run.exitCode) << run.output;
        const std::vector<std::string> log = serviceLog(*q);
        EXPECT_TRUE(inOrder(log, {"Attempting to stop FileUploader", "Status SERVICE_STOPPED"}))
            << joinLines(log);
        EXPECT_TRUE(inOrder(log, {"Before f.loop()", "After f.loop()", "Status SERVICE_STOPPED"}))
            << joinLines(log);
        EXPECT_EQ("Status SERVICE_STOPPED", log.back()) << joinLines(log);
    }
}

}  // namespace
