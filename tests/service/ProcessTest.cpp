// Running a child program as the service runs systemctl: no shell, no
// input, both output streams kept, its exit code.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Process.h"

namespace {

TEST(ProcessTest, RunCommandKeepsOutputAndExitCode) {
    struct Case {
        std::vector<std::string> argv;
        int code;
        std::string output;
    };
    const std::vector<Case> cases = {
        {{"sh", "-c", "echo out; echo err >&2; exit 3"}, 3, "out\nerr\n"},
        {{"sh", "-c", "readlink /proc/$$/fd/0"}, 0, "/dev/null\n"},
        // One argument stays one, whatever it holds.
        {{"printf", "%s|", "a b", "$HOME;x"}, 0, "a b|$HOME;x|"},
        {{"sh", "-c", "kill -9 $$"}, -1, ""},
        {{"tarnel-no-such-program"}, -1, "tarnel-no-such-program: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        std::string output;
        EXPECT_EQ(c.code, runCommand(c.argv, output));
        EXPECT_EQ(c.output, output);
    }
}

TEST(ProcessTest, FolderOf) {
    EXPECT_EQ("/opt/tarnel", folderOf("/opt/tarnel/tarnel-uploadsvc"));
    EXPECT_EQ("/", folderOf("/tarnel-uploadsvc"));
    EXPECT_EQ("", folderOf("tarnel-uploadsvc"));
}

}  // namespace
