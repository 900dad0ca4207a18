// The real tarnel program as a child process, driven from outside through
// the X server: its start, its window and its end while a login waits.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ShellSupport.h"
#include "TempDir.h"
#include "XClient.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// tarnel started in a folder of its own holding a copy of glade/.
class Child {
public:
    explicit Child(const TempDir& dir) : output(dir.file("salida.txt")) {
        std::string program = std::string(TARNEL_BINARY_DIR) + "/bin/tarnel";
        // posix_spawn wants writable strings and a null at the end of the list; program stays
        // alive until the call has returned.
        char* argv[] = {&program[0], nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The actions run in the order they were added. Standard output must already point to the
        // file when it is duplicated, so that both streams end up in it.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The child's start directory is its working directory.
        const std::string previous = std::filesystem::current_path();
        // The child inherits the directory in force at the spawn. This changes it for the whole
        // test process, so it is put back straight after, whether or not the spawn worked.
        std::filesystem::current_path(dir.path());
        // posix_spawn returns an error number instead of setting errno. With pid at -1 the object
        // counts as not running.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
        std::filesystem::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        // The check matters: kill with -1 would signal every process it may reach. running() sets
        // pid to -1 once the child is collected, so a number the system has reused is not hit
        // either.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    bool running() {
        if (pid <= 0) return false;
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is alive and its pid once it has ended.
        if (::waitpid(pid, &status, WNOHANG) != pid) return true;
        // An end by signal is told apart as in a shell: signal 11 gives 128 + 11 = 139. This must
        // be stored now, as a child can be collected only once.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return false;
    }
    // The exit code once it ended within `timeoutMs`, else -1.
    int waitExit(int timeoutMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (running() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Asks once more, so an end during the last sleep still counts. After the child was
        // collected, this returns the stored code even with a timeout of 0.
        return running() ? -1 : exitCode;
    }
    std::string printed() const {
        // Reads the file anew on each call, so while the child runs it gives what has been written
        // so far.
        std::ifstream in(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string output;
    pid_t pid = -1;
    int exitCode = -1;
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        // The program looks for glade/ in its start directory. With a copy there, a test can write
        // parametros.ini beside it and leave the source tree untouched.
        std::filesystem::copy(std::string(TARNEL_SOURCE_DIR) + "/glade", dir.file("glade"),
                              std::filesystem::copy_options::recursive);
    }
    TempDir dir{"tarnel-program"};
    XClient x;
};

TEST_F(ProgramTest, WithoutSettingsItEndsWithOneAndOpensNoWindow) {
    ASSERT_TRUE(x.ok());
    // No parametros.ini has been written, so the folder holds only glade/.
    Child tarnel(dir);
    bool window = false;
    while (tarnel.running()) {
        // Once seen, the window stays noted, even if it is gone by the next look 10 ms later.
        window = window || x.findWindow(kMainTitle) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop ended because the child was collected, so this returns its code without waiting.
    EXPECT_EQ(tarnel.waitExit(0), 1);
    EXPECT_FALSE(window);
    const std::string printed = tarnel.printed();
    // rfind with position 0 can match only at the start, so the output has to begin with this
    // text.
    EXPECT_EQ(printed.rfind("\nComenzando...\n-------------------------------- ", 0), 0u) << printed;
    EXPECT_EQ(printed.find("AddressSanitizer"), std::string::npos) << printed;
}

TEST_F(ProgramTest, ClosingTheWindowWhileALoginWaitsEndsAtOnce) {
    ASSERT_TRUE(x.ok());
    TestServer server;
    ASSERT_GT(server.port(), 0);
    // The 3 s delay is what the closing time below is measured against.
    server.setFaults(R"([{"path": "/login", "kind": "delay", "seconds": 3}])");
    dir.write("parametros.ini", "[login]\nlogin_url=" + server.url("/login") +
                                    "\ntest_url=" + server.url("/prueba_servidor") + "\n");
    Child tarnel(dir);
    const XClient::Window window = x.waitForWindow(kMainTitle, 10000);
    // If no window comes, the program's own output is added to the failure.
    ASSERT_NE(window, 0u) << tarnel.printed();
    const XClient::Geometry g = x.geometry(window);
    EXPECT_EQ(g.width, 550);
    EXPECT_EQ(g.height, 440);
    EXPECT_EQ(g.x, (x.screenWidth() - 550) / 2);
    EXPECT_EQ(g.y, (x.screenHeight() - 440) / 2);
    EXPECT_TRUE(XClient::screenshot(std::string(TARNEL_BINARY_DIR) +
                                    "/gui-artifacts/ProgramTest-tarnel-login.png"));

    // The user entry has the focus: name, Tab, password, Return.
    ASSERT_TRUE(x.typeText(window, "usuario"));
    ASSERT_TRUE(x.pressKey(window, XK_Tab));
    ASSERT_TRUE(x.typeText(window, "clave123"));
    ASSERT_TRUE(x.pressKey(window, XK_Return));
    const auto asked = Clock::now() + std::chrono::seconds(5);
    // Closing before the request is under way would not test a waiting login, so the server's log
    // is polled for up to 5 s.
    while (server.requestLog().size() < 1 && Clock::now() < asked)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(server.requestLog().size(), 1u) << "the login never started";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the login request is held

    const auto closed = Clock::now();
    // Asks the program to close, as a window manager does, so it ends by its own path and can
    // print its last line.
    x.sendDelete(window);
    EXPECT_EQ(tarnel.waitExit(10000), 0);
    // By now about 2.7 s of the delay are left. An end that waited for the login's answer would
    // exceed the 1.5 s allowed.
    EXPECT_LT(Clock::now() - closed, std::chrono::milliseconds(1500));
    const std::string printed = tarnel.printed();
    EXPECT_NE(printed.find("\nTerminando...\n"), std::string::npos) << printed;
    // The shorter word also matches reports of other sanitizers, such as LeakSanitizer, which
    // reports when the program ends.
    EXPECT_EQ(printed.find("Sanitizer"), std::string::npos) << printed;
}

}  // namespace
