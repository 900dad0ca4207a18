/*
 * Checks Util::httpGet against a local test server, a refused port and a TLS server whose
 * certificate no authority vouches for. A true result means the transfer finished, not that the
 * server was pleased: the HTTP status comes back separately through a pointer. The libcurl write
 * callback is also tested by itself and used in a direct request.
 */
#include "Util.h"

#include <chrono>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include "RefusedPort.h"
#include "SharedServerTest.h"
#include "TempDir.h"
#include "TestServer.h"

namespace fs = boost::filesystem;

namespace {

// Passing the class to its own base makes that base a separate type, so any static members in it
// are not shared with other fixtures.
class UtilHttpTest : public SharedServerTest<UtilHttpTest> {};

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
    // Six bytes per round with the length given, as the first byte is zero and would otherwise end
    // the string at once.
    for (int i = 0; i < 1000; ++i) expected += std::string("\0\1\2\0\xFF\0", 6);
    EXPECT_EQ(expected, out);
}

TEST_F(UtilHttpTest, StatusIsReportedAndWebOnlyRefusesOtherSchemes) {
    std::string out;
    long status = -1;
    // The final true limits the call to web addresses; plain http passes.
    EXPECT_TRUE(Util::httpGet(url("/hello"), &out, Util::kHttpConnectTimeoutMs,
                              Util::kHttpTotalTimeoutMs, &status, true));
    EXPECT_EQ(200, status);
    EXPECT_TRUE(Util::httpGet(url("/missing"), &out, Util::kHttpConnectTimeoutMs,
                              Util::kHttpTotalTimeoutMs, &status));
    EXPECT_EQ(404, status);

    const TempDir tmp("tarnel-http");
    const std::string local = "file://" + tmp.write("local.txt", "local");
    out.clear();
    // Without that limit a file address is fetched like any other.
    EXPECT_TRUE(Util::httpGet(local, &out));
    EXPECT_EQ("local", out);
    out.clear();
    status = -1;
    EXPECT_FALSE(Util::httpGet(local, &out, Util::kHttpConnectTimeoutMs,
                               Util::kHttpTotalTimeoutMs, &status, true));
    EXPECT_EQ("", out);
    // A refused scheme sets the status to 0 instead of leaving the earlier -1.
    EXPECT_EQ(0, status);
}

TEST_F(UtilHttpTest, TotalTimeOutEndsASlowTransfer) {
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    // Up to 1000 ms to connect but 300 ms in total, so the total limit is the one that ends it.
    // The two-second bound below leaves room for a busy machine.
    EXPECT_FALSE(Util::httpGet(url("/slow"), &out, 1000, 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(UtilHttp, RefusedPortAndBadAddressFail) {
    const int port = refusedPort();
    ASSERT_NE(0, port);

    std::string out;
    EXPECT_FALSE(Util::httpGet("http://127.0.0.1:" + std::to_string(port) + "/", &out));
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
    // Starts as a failure, so a run that never sets it leads to the skip below.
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
        // Only the check of the issuer is switched off. The host name check keeps libcurl's
        // default, so success here also shows that the name matches and that the later refusal is
        // about trust.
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

// libcurl aborts a transfer when the callback returns anything but size times count, so the return
// value matters as much as the text. Here 2 * 2 gives 4 bytes, zeros included.
TEST(UtilHttp, WriteCallbackAppendsExactlyWhatItGets) {
    std::string out = "x";
    char data[] = {'a', '\0', 'b', '\0'};
    EXPECT_EQ(0u, Util::curlWriteCallback(data, 1, 0, &out));
    EXPECT_EQ("x", out);
    EXPECT_EQ(4u, Util::curlWriteCallback(data, 2, 2, &out));
    EXPECT_EQ(std::string("xa\0b\0", 5), out);
}

}  // namespace
