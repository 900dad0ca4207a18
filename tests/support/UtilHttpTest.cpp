#include "Util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include "TempDir.h"
#include "TestServer.h"

namespace fs = boost::filesystem;

namespace {

class UtilHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_GT(server_->port(), 0) << "the test server did not start"; }
    static std::string url(const std::string& path) { return server_->url(path); }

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
        const std::string address = server.url("/hello", "https");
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
