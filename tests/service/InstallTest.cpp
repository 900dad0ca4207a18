// install and uninstall of the upload service against a unit folder of the
// test's own (TARNEL_UNIT_DIR): the unit line by line, the refusals and
// their messages, and systemd's own check of the unit where it is at hand.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "QueueDir.h"
#include "TempDir.h"
#include "UploadService.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class InstallTest : public ::testing::Test {
protected:
    // On a machine that systemd runs, install and uninstall also reload and
    // enable through the machine's own systemd: not for a test.
    void SetUp() override {
        struct stat info;
        if (lstat("/run/systemd/system", &info) == 0)
            GTEST_SKIP() << "systemd runs this machine; install would reach it";
    }

    InstallTest() : root("tarnel-install") {
        std::filesystem::create_directory(root.file("units"));
        // A folder name with a blank and a specifier sign, both legal in a unit.
        folder = root.file("Tarnel 100% carga");
        std::filesystem::create_directory(folder);
        program = std::filesystem::canonical(UploadService::copyInto(folder)).string();
        folder = std::filesystem::canonical(folder).string();
    }

    // Runs the copy with the unit folder `units` and `word`.
    ProgramRun run(const std::string& word, const std::string& units = "") const {
        return runProgramIn(root.path(), {"/usr/bin/env", "TARNEL_UNIT_DIR=" + (units.empty() ? unitDir() : units),
                                          program, word});
    }
    std::string unitDir() const { return root.file("units"); }
    std::string unit() const { return root.file("units/CargaTarnelVarsa.service"); }

    static std::string doubled(std::string text) {
        for (std::size_t at = 0; (at = text.find('%', at)) != std::string::npos; at += 2) text.insert(at, "%");
        return text;
    }
    std::string expectedUnit(const std::string& user) const {
        return "[Unit]\n"
               "Description=Servicio de carga de archivos Tarnel Varsa.\n"
               "\n"
               "[Service]\n"
               "Type=simple\n"
               "ExecStart=\"" + doubled(program) + "\"\n"
               "WorkingDirectory=" + doubled(folder) + "\n"
               "Environment=TARNEL_UPLOADSVC_SERVICE=1\n"
               "User=" + user + "\n"
               "KillSignal=SIGTERM\n"
               "Restart=no\n"
               "\n"
               "[Install]\n"
               "WantedBy=multi-user.target\n";
    }

    const std::string installed() const {
        return "Service successfully installed.\nExecutable: " + program + "\n";
    }
    static constexpr const char* uninstalled =
        "Service uninstalled successfully.\nYou must restart windows for changes to take effect.\n";

    TempDir root;
    std::string folder;
    std::string program;
};

TEST_F(InstallTest, InstallWritesTheUnitOnceAndUninstallRemovesIt) {
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(nullptr, me);
    ProgramRun result = run("INSTALL");
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ(installed(), result.output);
    EXPECT_EQ(lines(expectedUnit(me->pw_name)), lines(readAll(unit())));

    // Installed already: the unit stays as it is.
    const std::string before = readAll(unit());
    result = run("install");
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ("CreateService failed (" + program + ")\n", result.output);
    EXPECT_EQ(before, readAll(unit()));

    result = run("UnInstall");
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ(uninstalled, result.output);
    EXPECT_FALSE(std::filesystem::exists(unit()));

    result = run("uninstall");
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ("OpenService failed\n", result.output);
}

// The service runs as the owner of its folder, root only when root owns it.
TEST_F(InstallTest, UnitRunsAsTheFolderOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the folder away";
    struct Case {
        uid_t uid;
        std::string user;
    };
    std::vector<Case> cases = {{0, "root"}};
    if (const passwd* nobody = getpwnam("nobody")) cases.push_back({nobody->pw_uid, "nobody"});
    uid_t unnamed = 54321;
    while (getpwuid(unnamed) != nullptr) ++unnamed;
    cases.push_back({unnamed, std::to_string(unnamed)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_EQ(0, chown(folder.c_str(), c.uid, static_cast<gid_t>(-1)));
        std::filesystem::remove(unit());
        EXPECT_EQ(installed(), run("install").output);
        EXPECT_EQ(lines(expectedUnit(c.user)), lines(readAll(unit())));
    }
}

TEST_F(InstallTest, SystemdAcceptsTheUnit) {
    const std::string analyze = "/usr/bin/systemd-analyze";
    if (access(analyze.c_str(), X_OK) != 0) GTEST_SKIP() << "no systemd-analyze here";
    ASSERT_EQ(installed(), run("install").output);
    const ProgramRun verify = runProgramIn(root.path(), {analyze, "verify", unit()});
    EXPECT_EQ(0, verify.exitCode) << verify.output;
    // It also warns, without failing, about lines it ignores.
    EXPECT_EQ(std::string::npos, verify.output.find("CargaTarnelVarsa.service")) << verify.output;
}

TEST_F(InstallTest, FailuresAreReportedAndLeaveNoUnit) {
    root.write("plain-file", "x");
    std::filesystem::create_directory_symlink("loop", root.file("loop"));
    struct Case {
        const char* what;
        std::string units;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"no unit folder", root.file("missing"), "OpenSCManager failed\nDatabase doesn't exist\n"},
        {"a file for a folder", root.file("plain-file"), "OpenSCManager failed\nDatabase doesn't exist\n"},
        {"a folder that loops", root.file("loop"), "OpenSCManager failed\nUnknown error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run("install", c.units);
        EXPECT_EQ(0, result.exitCode);
        EXPECT_EQ(c.output, result.output);
    }
    EXPECT_EQ("OpenSCManager failed\n", run("uninstall", root.file("missing")).output);

    // A unit that cannot be written whole is not left half-written.
    const ProgramRun full = runProgramIn(
        root.path(), {"/bin/sh", "-c",
                      "(ulimit -f 0; trap '' XFSZ; exec env TARNEL_UNIT_DIR=\"$0\" \"$1\" install) | cat",
                      unitDir(), program});
    EXPECT_EQ("CreateService failed (" + program + ")\n", full.output);
    EXPECT_FALSE(std::filesystem::exists(unit()));

    // A unit that cannot be removed.
    std::filesystem::create_directories(unit() + "/inside");
    EXPECT_EQ("Fallo DeleteService (" + std::to_string(EISDIR) + ")\n", run("uninstall").output);
}

// systemd cannot run a program whose path holds a quote or a backslash.
TEST_F(InstallTest, PathSystemdCannotRunIsRefused) {
    for (const char* name : {"Tarnel \"carga\"", "Tarnel\\carga", "Tarnel\ncarga", "Tarnel "}) {
        SCOPED_TRACE(name);
        const std::string odd = root.file(name);
        std::filesystem::create_directory(odd);
        const std::string copy = UploadService::copyInto(odd);
        const ProgramRun result = runProgramIn(
            root.path(), {"/usr/bin/env", "TARNEL_UNIT_DIR=" + unitDir(), copy, "install"});
        EXPECT_EQ("Cannot install service.\n", result.output);
        EXPECT_FALSE(std::filesystem::exists(unit()));
    }
}

}  // namespace
