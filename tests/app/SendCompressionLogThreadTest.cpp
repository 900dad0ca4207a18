#include "SendCompressionLogThread.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "Util.h"

namespace {

class SendCompressionLogThreadTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        std::filesystem::remove_all(server.stateFile("compression_logs"));
    }
    void send(const std::string& url, const std::string& sendId = "3A6F") {
        upload.setParameters(url, "usuario", "clave123", "345", logFile, sendId);
        upload.run();
    }
    std::string receivedLog(int number) const {
        return fileText(server.stateFile("compression_logs/" + std::to_string(number) + ".log"));
    }

    TempDir folder{"tarnel-log-upload"};
    const std::string logContent = "[2024-08-01 10:00:00] Comenzando...\r\nlinea 2\r\n";
    const std::string logFile = folder.write("preparacion_envio.log", logContent);
    SendCompressionLogThread upload;
};

TEST_F(SendCompressionLogThreadTest, TheLogArrivesWithItsFieldsInOrder) {
    EXPECT_EQ(0, upload.getResultCode());
    send(server.url("/log_compresion"));
    EXPECT_EQ(1, upload.getResultCode());
    EXPECT_EQ("Se envió el log de compresión", upload.getResponse());
    EXPECT_FALSE(upload.isRunning());
    EXPECT_EQ(logContent, receivedLog(1));

    const LoggedRequest sent = requests().back();
    EXPECT_EQ((std::vector<std::string>{"usuario", "clave", "id_periodo", "id_envio", "file"}),
              sent.fieldNames());
    EXPECT_EQ("clave123", Util::unscramble(sent.field("clave")));
    EXPECT_EQ("345", sent.field("id_periodo"));
    EXPECT_EQ("3A6F", sent.field("id_envio"));
    EXPECT_EQ("<file preparacion_envio.log " + std::to_string(logContent.size()) + ">",
              sent.field("file"));

    // Without a queued package the part still goes, empty.
    send(server.url("/log_compresion"), "");
    EXPECT_EQ(1, upload.getResultCode());
    EXPECT_EQ("", requests().back().field("id_envio"));
    EXPECT_EQ(logContent, receivedLog(2));
}

TEST_F(SendCompressionLogThreadTest, AnyCompletedTransferCounts) {
    server.setFaults(R"([{"path": "/log_compresion", "kind": "status", "status": 500,
                          "body": "<html>Error</html>"}])");
    send(server.url("/log_compresion"));
    EXPECT_EQ(1, upload.getResultCode());
    EXPECT_EQ("Se envió el log de compresión", upload.getResponse());
}

TEST_F(SendCompressionLogThreadTest, FailuresEndWithLibcurlsNumber) {
    const std::string prefix =
        "Error al establecer la conexión con el servidor para enviar el log de compresión "
        "(codigo error: ";
    struct Case {
        std::string url;
        std::string file;
        const char* code;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusedPort()) + "/log_compresion", logFile, "7"},
        {server.url("/log_compresion"), folder.file("no-existe.log"), "26"},
        // Credentials never travel in the clear to another machine.
        {"http://192.0.2.1/log_compresion", logFile, "1"},
        {"abc", logFile, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto started = std::chrono::steady_clock::now();
        upload.setParameters(c.url, "usuario", "clave123", "345", c.file, "");
        upload.run();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(0, upload.getResultCode());
        EXPECT_EQ(prefix + c.code + ")", upload.getResponse());
    }
    EXPECT_EQ(0u, requestsTo("/log_compresion"));
}

}  // namespace
