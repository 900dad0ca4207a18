#include "CheckServerThread.h"

#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Util.h"

namespace {

class CheckServerThreadTest : public ServerTest {
protected:
    bool check(const std::string& url) {
        worker.setup([this] { ++slotCalls; }, url);
        worker.run();
        return worker.isOk();
    }
    static std::string replyFile() { return dataFile("test_server_response.html"); }

    CheckServerThread worker;
    int slotCalls = 0;
};

TEST_F(CheckServerThreadTest, TheExpectedSentencePasses) {
    EXPECT_TRUE(check(server.url("/prueba_servidor")));
    EXPECT_FALSE(worker.hasUnexpectedReply());
    EXPECT_EQ("No hay errores", worker.getMessage());
    EXPECT_EQ(CheckServerThread::kExpectedReply, fileText(replyFile()));
    EXPECT_EQ(1, slotCalls);
}

TEST_F(CheckServerThreadTest, AnyOtherPageIsKeptAndFlagged) {
    const std::string sentence = CheckServerThread::kExpectedReply;
    for (const std::string& body :
         {sentence + "\n", std::string("<html>Acceso bloqueado por el proxy</html>")}) {
        SCOPED_TRACE(body);
        server.setFaults(R"([{"path": "/prueba_servidor", "kind": "text", "body": ")" +
                         Util::replaceAllCopy(body, "\n", "\\n") + "\"}]");
        EXPECT_FALSE(check(server.url("/prueba_servidor")));
        EXPECT_TRUE(worker.hasUnexpectedReply());
        EXPECT_EQ("Existen problemas con la configuración de red.", worker.getMessage());
        EXPECT_EQ(body, fileText(replyFile()));
    }
    // The next setup forgets the earlier outcome.
    server.clearFaults();
    EXPECT_TRUE(check(server.url("/prueba_servidor")));
    EXPECT_FALSE(worker.hasUnexpectedReply());
}

TEST_F(CheckServerThreadTest, NoConnectionLeavesNoReplyFile) {
    ASSERT_TRUE(check(server.url("/prueba_servidor")));
    ASSERT_TRUE(Util::fileExists(replyFile()));
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(refusedPort()) + "/prueba_servidor",
          std::string()}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(check(url));
        EXPECT_FALSE(worker.hasUnexpectedReply());
        EXPECT_EQ("Error al establecer la conexión con el servidor. Inténtelo más tarde.",
                  worker.getMessage());
        EXPECT_FALSE(Util::fileExists(replyFile()));
    }
}

}  // namespace
