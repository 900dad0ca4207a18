#include "DownloadFileThread.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "UpdateTestSupport.h"

namespace {

const char* const kConnectionFailed = "Error al establecer la conexión";
const char* const kDigestMismatch =
    "No fue posible descargar el instalador correctamente, inténtelo nuevamente más tarde";

class DownloadFileThreadTest : public UpdateTest {
protected:
    // One run on this thread, its progress delivered afterwards.
    bool download(const std::string& url, const std::string& hash) {
        worker.setup([this] { ++slotCalls; }, &progressGui, url, hash);
        worker.run();
        drainMainLoop();
        return worker.isOk();
    }
    // The progress the GUI got, as "downloaded/total".
    std::vector<std::string> progress() const {
        std::vector<std::string> counts;
        for (const std::string& call : progressGui.callsTo("updateDownloadProgress")) {
            std::vector<std::string> parts;
            Util::split(call, "|", parts);
            counts.push_back(parts[1] + "/" + parts[2]);
        }
        return counts;
    }

    FakeGui progressGui;
    DownloadFileThread worker;
    int slotCalls = 0;
};

// Bytes that differ at every position, so a shifted or doubled block shows.
std::string sampleInstaller(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST_F(DownloadFileThreadTest, ACheckedInstallerIsKeptExecutable) {
    const std::string bytes = sampleInstaller(70000);
    serveInstaller(bytes);
    const Published lower = published("digest=lower");
    ASSERT_EQ(40u, lower.hash.size());
    ASSERT_NE(published().hash, lower.hash);  // the served one is upper-case

    testing::internal::CaptureStdout();
    EXPECT_TRUE(download(lower.url, lower.hash));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("", worker.getMessage());
    EXPECT_EQ(bytes, installerText());
    EXPECT_EQ(0700, installerMode());
    EXPECT_EQ(70000, worker.getDownloaded());
    EXPECT_EQ(70000, worker.getTotal());
    EXPECT_EQ(1, slotCalls);
    const auto counts = progress();
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ("70000/70000", counts.back());
    EXPECT_NE(std::string::npos, printed.find("Contents=HTTP/1.1 200")) << printed;
    EXPECT_NE(std::string::npos, printed.find("strHash=" + published().hash +
                                              " expectedHash=" + lower.hash))
        << printed;
}

TEST_F(DownloadFileThreadTest, FailuresLeaveNothingToRun) {
    struct Case {
        const char* what;
        const char* faults;
        const char* digest;
        const char* message;
    };
    const Case cases[] = {
        {"otro digest", "[]", "wrong", kDigestMismatch},
        // The error page is what arrives, and it is not the installer.
        {"HTTP 500",
         R"([{"path": "/actualizacion/instalador", "method": "GET", "kind": "status",
              "status": 500, "body": "<html>error</html>"}])",
         "upper", kDigestMismatch},
        {"cortado", R"([{"path": "/actualizacion/instalador", "method": "GET", "kind": "cut"}])",
         "upper", kConnectionFailed},
        {"HEAD sin respuesta",
         R"([{"path": "/actualizacion/instalador", "method": "HEAD", "kind": "drop"}])", "upper",
         kConnectionFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good installer from before must not stay runnable either.
        ASSERT_TRUE(download(published().url, published().hash));
        ASSERT_EQ(0700, installerMode());
        server.setFaults(c.faults);
        const Published reply = published(std::string("digest=") + c.digest);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(download(reply.url, reply.hash));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.message, worker.getMessage());
        EXPECT_EQ(0600, installerMode());
        server.clearFaults();
    }
}

TEST_F(DownloadFileThreadTest, WithoutALengthTheTotalStaysUnknown) {
    const std::string bytes = sampleInstaller(50000);
    serveInstaller(bytes);
    EXPECT_TRUE(download(server.url("/actualizacion/instalador_sin_largo"), published().hash));
    EXPECT_EQ(bytes, installerText());
    EXPECT_EQ(-1, worker.getTotal());
    const auto counts = progress();
    ASSERT_FALSE(counts.empty());
    for (const std::string& count : counts) EXPECT_EQ("/-1", count.substr(count.find('/')));
    EXPECT_EQ("50000/-1", counts.back());
}

TEST_F(DownloadFileThreadTest, RedirectsAreFollowedByBothRequests) {
    const std::string bytes = sampleInstaller(30000);
    serveInstaller(bytes);
    const std::string hash = published().hash;
    EXPECT_TRUE(download(server.url("/actualizacion/redirigir?saltos=3"), hash));
    EXPECT_EQ(bytes, installerText());  // no redirect's own body in it
    EXPECT_EQ(30000, worker.getTotal());
    EXPECT_EQ("30000/30000", progress().back());
    EXPECT_EQ(6u, requestsTo("/actualizacion/redirigir"));
    EXPECT_EQ(2u, requestsTo("/actualizacion/instalador"));
}

TEST_F(DownloadFileThreadTest, PlainHttpToAnotherMachineIsRefusedUnsent) {
    const std::string hash = published().hash;
    const std::string remote = "http://192.0.2.1/actualizacion/instalador";
    for (const std::string& url :
         {remote, server.url("/actualizacion/redirigir?saltos=2&destino=" +
                             Util::replaceAllCopy(remote, "/", "%2F"))}) {
        SCOPED_TRACE(url);
        const size_t before = requests().size();
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(download(url, hash));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(kConnectionFailed, worker.getMessage());
        EXPECT_NE(std::string::npos,
                  printed.find("No se envió la solicitud: la dirección http://192.0.2.1 no es "
                               "segura: se exige https fuera de este equipo"))
            << printed;
        // Only the redirects of this server were asked, by the HEAD alone.
        EXPECT_EQ(url == remote ? 0u : 2u, requests().size() - before);
        EXPECT_EQ(0600, installerMode());
    }
}

TEST_F(DownloadFileThreadTest, NoUpdatesFolderSendsNothing) {
    std::filesystem::remove_all(updatesDir());
    EXPECT_FALSE(download(published().url, published().hash));
    EXPECT_EQ("No fue posible abrir archivo", worker.getMessage());
    EXPECT_EQ(0u, requestsTo("/actualizacion/instalador"));
    EXPECT_EQ(1, slotCalls);
}

TEST_F(DownloadFileThreadTest, CancelStopsTheTransferWithinASecond) {
    serveInstaller(sampleInstaller(400000));
    server.setFaults(R"([{"path": "/actualizacion/instalador", "method": "GET",
                          "kind": "throttle", "rate": 40000}])");
    worker.setup([this] { ++slotCalls; }, &progressGui, published().url, published().hash);
    worker.start();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return progress().size() >= 3; }));
    const auto start = std::chrono::steady_clock::now();
    worker.cancel();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(worker.wasCancelled());
    EXPECT_FALSE(worker.isOk());
    EXPECT_LT(worker.getDownloaded(), 400000);
    EXPECT_EQ(1, slotCalls);
    EXPECT_EQ(0600, installerMode());
    drainMainLoop();

    // The next setup starts afresh.
    server.clearFaults();
    EXPECT_TRUE(download(published().url, published().hash));
    EXPECT_FALSE(worker.wasCancelled());
}

TEST_F(DownloadFileThreadTest, ProgressOfAWorkerGoneReachesNoGui) {
    FakeGui late;
    {
        DownloadFileThread gone;
        gone.setup(nullptr, &late, published().url, published().hash);
        gone.run();
        ASSERT_TRUE(gone.isOk());
    }
    drainMainLoop();
    EXPECT_TRUE(late.calls.empty());
}

}  // namespace
