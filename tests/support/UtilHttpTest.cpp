#include "Util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include "TempDir.h"

extern char** environ;

namespace fs = boost::filesystem;

namespace {

// The Python test server of tests/support, started for one fixture.
class TestServer {
public:
    explicit TestServer(const std::vector<std::string>& extraArgs = {}) {
        std::vector<std::string> args = {
            "python3", std::string(TARNEL_SOURCE_DIR) + "/tests/support/http_test_server.py"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string line;
        char c;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        port_ = std::atoi(line.c_str());
    }
    ~TestServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class UtilHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_GT(server_->port(), 0) << "the test server did not start"; }
    static std::string url(const std::string& path) { return server_->url("http", path); }

    static TestServer* server_;
};

TestServer* UtilHttpTest::server_ = nullptr;

TEST_F(UtilHttpTest, BodyIsAppendedWhateverTheStatus) {
    std::string out = "antes:";
    EXPECT_TRUE(Util::httpGet(url("/hello"), &out));
    EXPECT_EQ("antes:hola mundo", out);

    out.clear();
    EXPECT_TRUE(Util::httpGet(url("/missing"), &out));
    EXPECT_EQ("no encontrado", out);

    out.clear();
    EXPECT_TRUE(Util::httpGet(url("/binary"), &out));
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += std::string("\0\1\2\0\xFF\0", 6);
    EXPECT_EQ(expected, out);
}

TEST_F(UtilHttpTest, TotalTimeOutEndsASlowTransfer) {
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Util::httpGet(url("/slow"), &out, 1000, 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(UtilHttp, RefusedPortAndBadAddressFail) {
    // A port that was free a moment ago: nobody listens there.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    socklen_t len = sizeof addr;
    ASSERT_EQ(0, ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len));
    ::close(sock);

    std::string out;
    EXPECT_FALSE(Util::httpGet("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/",
                               &out));
    EXPECT_EQ("", out);
    EXPECT_FALSE(Util::httpGet("not a url at all", &out));
    EXPECT_FALSE(Util::httpGet("http://127.0.0.1:1/", nullptr));
}

TEST(UtilHttp, UntrustedCertificateIsRefused) {
    const TempDir tmp("tarnel-tls");
    const fs::path dir(tmp.path());
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    std::string log;
    std::uint32_t code = 1;
    testing::internal::CaptureStdout();
    const bool made = Util::execute({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                     "-keyout", key, "-out", cert, "-subj", "/CN=127.0.0.1",
                                     "-days", "1", "-addext", "subjectAltName=IP:127.0.0.1"},
                                    true, &log, &code);
    testing::internal::GetCapturedStdout();
    if (!made || code != 0) {
        GTEST_SKIP() << "openssl could not make a test certificate: " << log;
    }
    {
        TestServer server({"--tls", cert, key});
        ASSERT_GT(server.port(), 0);

        // The server does answer when verification is switched off...
        std::string body;
        CURL* curl = curl_easy_init();
        ASSERT_NE(nullptr, curl);
        const std::string address = server.url("https", "/hello");
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Util::curlWriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(&body));
        EXPECT_EQ(CURLE_OK, curl_easy_perform(curl));
        curl_easy_cleanup(curl);
        EXPECT_EQ("hola mundo", body);

        // ...but httpGet verifies it and refuses a certificate nobody trusts.
        std::string out;
        EXPECT_FALSE(Util::httpGet(address, &out));
        EXPECT_EQ("", out);
    }
}

TEST(UtilHttp, WriteCallbackAppendsExactlyWhatItGets) {
    std::string out = "x";
    char data[] = {'a', '\0', 'b', '\0'};
    EXPECT_EQ(0u, Util::curlWriteCallback(data, 1, 0, &out));
    EXPECT_EQ("x", out);
    EXPECT_EQ(4u, Util::curlWriteCallback(data, 2, 2, &out));
    EXPECT_EQ(std::string("xa\0b\0", 5), out);
}

}  // namespace
