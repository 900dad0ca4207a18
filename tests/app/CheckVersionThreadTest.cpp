#include "CheckVersionThread.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "UpdateTestSupport.h"

namespace {

const char* const kUnreadable =
    "No fue posible revisar si hay una versión más actual de la aplicación. Inténtelo de "
    "nuevo más tarde.";

class CheckVersionThreadTest : public UpdateTest {
protected:
    bool check(const std::string& url) {
        worker.setup([this] { ++slotCalls; }, url);
        testing::internal::CaptureStdout();
        worker.run();
        printed = testing::internal::GetCapturedStdout();
        return worker.isOk();
    }
    // The server answers the version address with `body` as it is.
    bool checkReply(const std::string& body) {
        server.setFaults(R"([{"path": "/actualizacion/version", "kind": "text", "body": ")" +
                         body + "\"}]");
        return check(versionUrl());
    }

    CheckVersionThread worker;
    int slotCalls = 0;
    std::string printed;
};

TEST_F(CheckVersionThreadTest, PublishedVersionsAgainstOurs) {
    struct Case {
        const char* published;
        bool upToDate;
    };
    const Case cases[] = {
        {"1.857", true},    {"1.858", false}, {"2.0", false},      {"1.9", true},
        {"1.856", true},    {"0.999", true},  {"1.857.1", false},  {"1", false},
        {"+1.0857", true},  // signs and leading zeros read as numbers
        {"-1.857", false},  // -1 is 4294967295 unsigned
        {"1.99999999999", false},  // too large for 32 bits: the largest value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.published);
        ASSERT_TRUE(checkReply(std::string(c.published) + "|u|h"));
        EXPECT_EQ(c.upToDate, worker.isUpToDate("1.857"));
        EXPECT_EQ("u", worker.getDownloadUrl());
        EXPECT_EQ("h", worker.getHash());
        EXPECT_EQ("", worker.getMessage());
    }
    EXPECT_EQ(static_cast<int>(std::size(cases)), slotCalls);

    ASSERT_TRUE(checkReply("1.857.0|u|h"));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 857, 0}), worker.getVersion());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(worker.isUpToDate("1.857"));
    EXPECT_TRUE(worker.isUpToDate("1.857.0"));
    EXPECT_EQ("Checking versions...\nChecking versions...\nversion[0]=1,1\nversion[1]=857,857\n"
              "version[2]=0,0\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(CheckVersionThreadTest, MalformedRepliesCannotBeRead) {
    for (const char* body : {"1.8a|u|h", "1.857|u|h|x", "1.857|u", "", "1..857|u|h", ".1|u|h",
                             "1.857 |u|h", "<html>error</html>"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(checkReply(body));
        EXPECT_EQ(kUnreadable, worker.getMessage());
        EXPECT_TRUE(worker.getVersion().empty());
        EXPECT_EQ("", worker.getDownloadUrl());
        EXPECT_NE(std::string::npos, printed.find(std::string("Received response ") + body));
    }
}

TEST_F(CheckVersionThreadTest, TheServersReplyNamesItsInstaller) {
    EXPECT_TRUE(check(versionUrl("version=1.858")));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 858}), worker.getVersion());
    EXPECT_EQ(server.url("/actualizacion/instalador"), worker.getDownloadUrl());
    EXPECT_EQ(40u, worker.getHash().size());
    EXPECT_NE(std::string::npos, printed.find("Checking with: " + versionUrl("version=1.858")));
    EXPECT_EQ(1, slotCalls);
}

TEST_F(CheckVersionThreadTest, NoReplyIsAConnectionFailure) {
    const std::string connection =
        "Error al establecer la conexión con el servidor. Inténtelo más tarde.";
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(refusedPort()) + "/",
                                   std::string(), std::string("http://192.0.2.1/version")}) {
        SCOPED_TRACE(url);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(check(url));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(connection, worker.getMessage());
        EXPECT_EQ("", worker.getHash());
    }
    // The remote plain address was never asked.
    EXPECT_NE(std::string::npos, printed.find("No se envió la solicitud: la dirección "
                                              "http://192.0.2.1 no es segura"))
        << printed;
    EXPECT_EQ(3, slotCalls);
}

}  // namespace
