#include "Util.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include "TempDir.h"
#include "XdgOpenStub.h"

namespace fs = boost::filesystem;

namespace {

class UtilProcessTest : public ::testing::Test {
protected:
    // Runs with wait and exit code, returning what went to our stdout.
    std::string run(const std::vector<std::string>& args, bool& ok, std::string& out,
                    std::uint32_t& code) {
        // Only text written to this process's own stdout lands in the capture; the child's output
        // goes to out.
        testing::internal::CaptureStdout();
        ok = Util::execute(args, true, &out, &code);
        return testing::internal::GetCapturedStdout();
    }

    TempDir tmp{"tarnel-exec"};
    fs::path dir_{tmp.path()};
};

// Zombie children of this process, read from /proc.
int zombieChildren() {
    int count = 0;
    DIR* proc = opendir("/proc");
    // Without /proc the count is 0, and the caller then relies on its marker file alone.
    if (proc == nullptr) return 0;
    while (dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        // Entries that are not processes have no stat file, and a process may end during the scan;
        // both are passed over.
        if (!std::getline(stat, line)) continue;
        // The process name stands in parentheses and may itself hold spaces or a closing one, so
        // the fields are read after the last. In "12 (a) b) Z 7" that gives state Z and parent 7.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == getpid() && state == 'Z') {
            ++count;
        }
    }
    closedir(proc);
    return count;
}

// A megabyte is more than a pipe normally holds, so the output must be read while the child runs;
// waiting for its exit first would block both sides.
TEST_F(UtilProcessTest, CapturesLargeOutputStderrAndExitCode) {
    bool ok = false;
    std::string out = "previous content is replaced";
    std::uint32_t code = 99;
    const std::string said = run({"sh", "-c",
                                  "head -c 1048576 /dev/zero | tr '\\0' a; echo err >&2; exit 3"},
                                 ok, out, code);
    EXPECT_TRUE(ok);
    EXPECT_EQ(3u, code);
    // The extra 4 bytes are "err\n" from stderr, which is collected in the same string.
    ASSERT_EQ(1048576u + 4u, out.size());
    EXPECT_EQ(std::string(1048576, 'a') + "err\n", out);
    EXPECT_EQ("GetExitCodeProcess retorna codigo 3\n", said);
}

TEST_F(UtilProcessTest, ArgumentsReachTheChildUnchangedAndRunNothing) {
    const std::string marker = (dir_ / "ran").string();
    // Each piece would create the marker file if a shell ever interpreted the text.
    const std::string nasty = "$(touch " + marker + "); touch " + marker + " | `touch " + marker +
                              "` && echo x > " + marker + " \"'\\";
    bool ok = false;
    std::string out;
    std::uint32_t code = 99;
    // printf repeats its format for every argument, so the brackets show where each one starts and
    // ends. The empty one must survive and the star must not expand.
    run({"printf", "[%s]", nasty, "a b", "", "*"}, ok, out, code);
    EXPECT_TRUE(ok);
    EXPECT_EQ(0u, code);
    EXPECT_EQ("[" + nasty + "][a b][][*]", out);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UtilProcessTest, MissingProgramFailsAndLeavesOutput) {
    bool ok = true;
    std::string out = "untouched";
    std::uint32_t code = 99;
    EXPECT_EQ("Fallo CreateProcessA\n", run({"tarnel-no-such-program-xyz"}, ok, out, code));
    EXPECT_FALSE(ok);
    EXPECT_EQ("untouched", out);
    EXPECT_EQ(99u, code);

    // An empty argument list fails in the same way as an unknown program.
    EXPECT_EQ("Fallo CreateProcessA\n", run({}, ok, out, code));
    EXPECT_FALSE(ok);
}

TEST_F(UtilProcessTest, ExitStatusWithoutCodePointerAndStdinIsEmpty) {
    std::string out = "x";
    testing::internal::CaptureStdout();
    // True means the program ran, even with exit code 5. Without a code pointer the exit code line
    // is not printed.
    EXPECT_TRUE(Util::execute({"sh", "-c", "echo hi; exit 5"}, true, &out, nullptr));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("hi\n", out);

    // cat ends at once: its standard input is /dev/null.
    bool ok = false;
    std::uint32_t code = 99;
    run({"cat"}, ok, out, code);
    EXPECT_TRUE(ok);
    EXPECT_EQ("", out);
    EXPECT_EQ(0u, code);

    run({"sh", "-c", "kill -9 $$"}, ok, out, code);
    EXPECT_TRUE(ok);
    // A child killed by a signal reports 128 plus its number, as shells do: 137 for signal 9.
    EXPECT_EQ(128u + 9u, code);
}

TEST_F(UtilProcessTest, GivenEnvironmentReplacesOurs) {
    setenv("TARNEL_TEST_INHERITED", "ours", 1);
    bool ok = false;
    std::string out;
    std::uint32_t code = 99;
    run({"sh", "-c", "echo \"$TARNEL_TEST_INHERITED\""}, ok, out, code);
    EXPECT_EQ("ours\n", out);

    // The list replaces the environment and holds no PATH, yet sh must still be found.
    const std::vector<std::string> env = {"ONLY=this"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Util::execute({"sh", "-c", "echo \"$ONLY/$TARNEL_TEST_INHERITED\""}, true, &out,
                              &code, &env));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("this/\n", out);
    unsetenv("TARNEL_TEST_INHERITED");
}

TEST_F(UtilProcessTest, WithoutWaitReturnsAtOnceAndReapsTheChild) {
    const std::string marker = (dir_ / "done").string();
    std::string out = "untouched";
    std::uint32_t code = 99;
    testing::internal::CaptureStdout();
    // With sh -c, the first argument after the script becomes $0, here the marker path.
    EXPECT_TRUE(Util::execute({"sh", "-c", "echo noise; echo noise >&2; : > \"$0\"", marker},
                              false, &out, &code));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("untouched", out);
    EXPECT_EQ(99u, code);

    bool reaped = false;
    for (int i = 0; i < 200 && !reaped; ++i) {
        // No zombies would also be true while the child is still running, so the marker must exist
        // as well. The loop allows 200 waits of 20 ms, about four seconds.
        reaped = fs::exists(marker) && zombieChildren() == 0;
        if (!reaped) Util::sleep(20);
    }
    EXPECT_TRUE(reaped);
}

TEST_F(UtilProcessTest, OpenUrlRunsXdgOpenWithTheAddressAsOneArgument) {
    XdgOpenStub xdgOpen;

    // Spaces, quotes and $(id) must arrive as they are, neither split nor run.
    const std::string address = "http://example.org/a b?q=\"x\"&y=$(id)";
    EXPECT_TRUE(Util::openUrl(address));
    EXPECT_EQ("1|" + address + "|", xdgOpen.nextCall());

    testing::internal::CaptureStdout();
    // The scheme is accepted in capitals and the address is passed on unchanged.
    EXPECT_TRUE(Util::openUrlInThread("HTTPS://example.org/"));
    EXPECT_EQ("1|HTTPS://example.org/|", xdgOpen.nextCall());
    // Gives the thread time to print its last line before the capture ends.
    Util::sleep(200);
    EXPECT_EQ("destructor\n", testing::internal::GetCapturedStdout());

    EXPECT_TRUE(Util::openUrl("file:///tmp/x.html"));
    EXPECT_EQ("1|file:///tmp/x.html|", xdgOpen.nextCall());

    // Only http, https and file addresses are accepted in this test; "-h" would otherwise reach
    // xdg-open as an option.
    for (const char* refused : {"javascript:alert(1)", "ftp://example.org/", "-h", "",
                                "/etc/passwd", "mailto:a@b"}) {
        EXPECT_FALSE(Util::openUrl(refused)) << refused;
    }
    EXPECT_EQ("", xdgOpen.nextCall(100));
}

}  // namespace
