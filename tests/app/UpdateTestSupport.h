// What the self-update tests share: the start directory's "updates" folder
// made fresh, the installer the test server serves, and the version reply
// it gives for a query.

#ifndef TARNEL_TESTS_APP_UPDATETESTSUPPORT_H
#define TARNEL_TESTS_APP_UPDATETESTSUPPORT_H

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DownloadFileThread.h"
#include "Util.h"

class UpdateTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        std::error_code ignored;
        std::filesystem::remove_all(updatesDir(), ignored);
        std::filesystem::create_directory(updatesDir());
        std::filesystem::remove(server.stateFile("instalador"), ignored);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(updatesDir(), ignored);
    }

    static std::string updatesDir() { return startDirectory() + "/updates"; }
    static std::string installerText() { return fileText(DownloadFileThread::installerPath()); }
    // The permission bits of the downloaded installer; -1 when it is missing.
    static int installerMode() {
        struct stat info;
        if (::stat(DownloadFileThread::installerPath().c_str(), &info) != 0) return -1;
        return static_cast<int>(info.st_mode & 07777);
    }

    // The server serves `bytes` as the installer from now on.
    void serveInstaller(const std::string& bytes) const {
        std::ofstream(server.stateFile("instalador"), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The server's version address with `query` ("version=1.858&...").
    std::string versionUrl(const std::string& query = "") const {
        return server.url("/actualizacion/version") + (query.empty() ? "" : "?" + query);
    }

    // The three parts of the server's version reply for `query`.
    struct Published {
        std::string version;
        std::string url;
        std::string hash;
    };
    Published published(const std::string& query = "") const {
        std::string reply;
        EXPECT_TRUE(Util::httpGet(versionUrl(query), &reply));
        std::vector<std::string> parts;
        Util::split(reply, "|", parts);
        parts.resize(3);
        return Published{parts[0], parts[1], parts[2]};
    }

    // Runs what the main loop holds (the progress records) until it is idle.
    static void drainMainLoop() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
};

#endif
