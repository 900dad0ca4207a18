/*
 * Checks a login exchange against a local test server, and the worker that runs the same exchange
 * in the background. The fixture sends user, password and action and has the reply stored in the
 * data folder; the tests then compare the result code, the message for the user, the stored file
 * and the fields the server logged. The code alone is not enough, since one code can have several
 * causes.
 */
#include "Authentication.h"

#include <chrono>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AuthenticationThread.h"
#include "Base64.h"
#include "Util.h"

namespace {

const char* const kConnection =
    "Error al establecer la conexión con el servidor. Inténtelo más tarde.";
const char* const kWrong = "Nombre de usuario inexistente o contraseña inválida.";

class AuthenticationTest : public ServerTest {
protected:
    // The result is 1 for a failed connection, 2 for a missing user or password, 3 for refused
    // credentials, 4 for a catalogue, 5 for rules and 6 for a reply that cannot be accepted.
    int login(const std::string& user, const std::string& password,
              const std::string& action = Authentication::kListReports,
              const std::map<std::string, std::string>& params = {}) {
        return authentication.login(user, password, server.url("/login"), action,
                                    outputFor(action), params);
    }
    // Catalogue and rules replies go to separate files, so one does not overwrite the other.
    // Anything but kListReports gets the rules file.
    static std::string outputFor(const std::string& action) {
        return dataFile(action == Authentication::kListReports ? "rinfo" : "vinfo");
    }
    // The XML a stored reply holds.
    static std::string decoded(const std::string& stored) {
        // The order matters: base64 comes off first, and the bytes beneath start with the key
        // needed to undo the XOR.
        return Util::unscramble(base64Decode(stored));
    }
    static std::string fixture(const std::string& relative) {
        return fileText(std::string(TARNEL_TEST_DATA) + "/" + relative);
    }

    Authentication authentication;
};

TEST_F(AuthenticationTest, MissingUserOrPasswordSendsNothing) {
    EXPECT_EQ(2, login("", "clave123"));
    EXPECT_EQ("Por favor ingrese su nombre de usuario", authentication.getMessage());
    EXPECT_EQ(2, login("usuario", ""));
    EXPECT_EQ("Por favor ingrese su contraseña", authentication.getMessage());
    // No key can hide a password holding every byte value.
    std::string everyByte;
    // The loop starts at 1, so zero is the one value left out. A zero key would leave the password
    // in the clear, and any other key meets its own value somewhere in it, where XOR gives a zero
    // byte: 65 with an A (65) gives 0.
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    EXPECT_EQ(3, login("usuario", everyByte));
    EXPECT_EQ(kWrong, authentication.getMessage());
    EXPECT_TRUE(server.requestLog().empty());
}

TEST_F(AuthenticationTest, WrongPasswordIsRefusedAndTheZeroIsStored) {
    EXPECT_EQ(3, login("usuario", "clave124"));
    EXPECT_EQ(kWrong, authentication.getMessage());
    // The zero is stored as plain text, not in base64 like the XML replies, so it is read without
    // decoding.
    EXPECT_EQ("0", fileText(dataFile("rinfo")));
    // "0" comes first for the rules request as well.
    EXPECT_EQ(3, login("usuario", "otra", Authentication::kGetValidations));
    EXPECT_EQ("0", fileText(dataFile("vinfo")));
}

TEST_F(AuthenticationTest, GoodLoginStoresTheCatalogueAsServed) {
    for (const auto& [user, password] :
         {std::pair<std::string, std::string>{"usuario", "clave123"},
          {"ñandú", "contraseña segura"}}) {
        SCOPED_TRACE(user);
        testing::internal::CaptureStdout();
        EXPECT_EQ(4, login(user, password));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ("No hay errores", authentication.getMessage());
        EXPECT_EQ(fixture("login/catalogo.xml"), decoded(fileText(dataFile("rinfo"))));
        EXPECT_EQ(std::string::npos, printed.find(password));

        const LoggedRequest sent = requests().back();
        EXPECT_EQ("/login", sent.path);
        EXPECT_EQ((std::vector<std::string>{"usuario", "clave", "accion"}), sent.fieldNames());
        EXPECT_EQ(user, sent.field("usuario"));
        EXPECT_EQ("listar_reportes", sent.field("accion"));
        // A key byte, then the password XOR the key: never in the clear.
        const std::string clave = sent.field("clave");
        // For clave123 that is 8 bytes plus the key, 9 in all. Unscrambling takes the key from the
        // field itself, so the check holds for whichever key was picked.
        EXPECT_EQ(password.size() + 1, clave.size());
        EXPECT_EQ(password, Util::unscramble(clave));
        EXPECT_EQ(std::string::npos, clave.find(password));
    }
}

TEST_F(AuthenticationTest, RulesRequestSendsItsFieldsInKeyOrder) {
    testing::internal::CaptureStdout();
    // The parameters are given with id_periodo first, but std::map sorts them, so id_modulo is
    // printed and sent ahead of it.
    EXPECT_EQ(5, login("usuario", "clave123", Authentication::kGetValidations,
                       {{"id_periodo", "345"}, {"id_modulo", "1"}}));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("Num extra params 2\n"
                                              "Extra param for request id_modulo=1\n"
                                              "Extra param for request id_periodo=345\n"));
    EXPECT_EQ(fixture("rules/completo.xml"), decoded(fileText(dataFile("vinfo"))));
    const LoggedRequest sent = requests().back();
    EXPECT_EQ((std::vector<std::string>{"usuario", "clave", "accion", "id_modulo", "id_periodo"}),
              sent.fieldNames());
    EXPECT_EQ("1", sent.field("id_modulo"));
    EXPECT_EQ("345", sent.field("id_periodo"));
}

TEST_F(AuthenticationTest, EmptyActionSendsNoActionPartAndIsNotAccepted) {
    EXPECT_EQ(6, authentication.login("usuario", "clave123", server.url("/login"), "",
                                      dataFile("vinfo"), {}));
    EXPECT_EQ("Archivo XML de validaciones es inválido. Notifique al administrador del sistema.",
              authentication.getMessage());
    EXPECT_EQ((std::vector<std::string>{"usuario", "clave"}), requests().back().fieldNames());
}

TEST_F(AuthenticationTest, ServerFaults) {
    struct Case {
        const char* faults;
        int expected;
        const char* message;
    };
    const char* const kCatalogueInvalid =
        "Listado de reportes inválido. Notifique al administrador del sistema.";
    // A 500 is a completed transfer with an unusable body, hence 6, while a connection cut or
    // dropped gives 1.
    const Case cases[] = {
        {R"([{"path": "/login", "kind": "status", "status": 500,
              "body": "<html><body>Error interno</body></html>"}])",
         6, kCatalogueInvalid},
        {R"([{"path": "/login", "kind": "cut"}])", 1, kConnection},
        {R"([{"path": "/login", "kind": "drop"}])", 1, kConnection},
        {R"([{"path": "/login", "kind": "text", "body": "<reportes><reporte/></reportes>"}])", 6,
         kCatalogueInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        // A good catalogue from an earlier login must not pass for this one.
        ASSERT_EQ(4, login("usuario", "clave123"));
        server.setFaults(c.faults);
        EXPECT_EQ(c.expected, login("usuario", "clave123"));
        EXPECT_EQ(c.message, authentication.getMessage());
        server.clearFaults();
    }
    // The HTML page of a 500 is kept as it came.
    server.setFaults(cases[0].faults);
    login("usuario", "clave123");
    EXPECT_EQ("<html><body>Error interno</body></html>", fileText(dataFile("rinfo")));
}

TEST_F(AuthenticationTest, FailedTransferLeavesNoEarlierReply) {
    ASSERT_EQ(4, login("usuario", "clave123"));
    ASSERT_TRUE(Util::fileExists(dataFile("rinfo")));
    // A local port that refuses connections: no reply comes at all, so nothing new is written and
    // the earlier file has to be removed by the login itself.
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusedPort()) + "/login";
    EXPECT_EQ(1, authentication.login("usuario", "clave123", refused,
                                      Authentication::kListReports, dataFile("rinfo"), {}));
    EXPECT_EQ(kConnection, authentication.getMessage());
    EXPECT_FALSE(Util::fileExists(dataFile("rinfo")));
}

TEST_F(AuthenticationTest, CredentialsGoOnlyToSecureAddresses) {
    testing::internal::CaptureStdout();
    const auto started = std::chrono::steady_clock::now();
    // The address lies in a range reserved for documentation, where connecting would normally hang
    // until the time limit. Ending within 2 seconds shows that it was turned down before that. The
    // user gets the general connection message; the reason is printed.
    EXPECT_EQ(1, authentication.login("usuario", "clave123", "http://192.0.2.1/login",
                                      Authentication::kListReports, dataFile("rinfo"), {}));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    EXPECT_EQ(kConnection, authentication.getMessage());
    EXPECT_NE(std::string::npos, printed.find("http://192.0.2.1 no es segura")) << printed;
    EXPECT_FALSE(Util::fileExists(dataFile("rinfo")));
}

TEST_F(AuthenticationTest, ReplyLaterThanTenSecondsIsAConnectionFailure) {
    // A server of its own: the late reply is still going when the test ends.
    TestServer late;
    // 11 seconds is just past the limit of ten. The lower bound of 9 rules out a failure that came
    // at once, and the upper one of 12 leaves room for slow timers.
    late.setFaults(R"([{"path": "/login", "kind": "delay", "seconds": 11}])");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(1, authentication.login("usuario", "clave123", late.url("/login"),
                                      Authentication::kListReports, dataFile("rinfo"), {}));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(kConnection, authentication.getMessage());
    EXPECT_GE(elapsed, std::chrono::seconds(9));
    EXPECT_LT(elapsed, std::chrono::seconds(12));
}

// The worker keeps the outcome; only a catalogue request decides whether the
// login listed reporting options.
TEST_F(AuthenticationTest, WorkerKeepsTheOutcomeOfEachRun) {
    AuthenticationThread worker;
    int slotCalls = 0;
    // Each run needs setup() before start(), and join() before its results are read, so that the
    // worker has finished with them. The module parameter goes along with both actions.
    auto request = [&](const std::string& password, const std::string& action) {
        worker.setup([&slotCalls] { ++slotCalls; }, "usuario", password, server.url("/login"),
                     action, outputFor(action), {{"id_modulo", "1"}}, "secondmenu");
        worker.start();
        worker.join();
    };
    EXPECT_FALSE(worker.hasReportingOptions());
    request("clave123", Authentication::kListReports);
    EXPECT_TRUE(worker.isOk());
    EXPECT_EQ(4, worker.getResultCode());
    EXPECT_TRUE(worker.hasReportingOptions());
    EXPECT_FALSE(worker.isRunning());

    request("clave123", Authentication::kGetValidations);
    EXPECT_EQ(5, worker.getResultCode());
    request("mala", Authentication::kGetValidations);
    EXPECT_FALSE(worker.isOk());
    EXPECT_EQ(3, worker.getResultCode());
    EXPECT_EQ(kWrong, worker.getMessage());
    // Two rules requests have gone by, the second one refused, and the answer from the catalogue
    // request still stands. The failed catalogue request below is what turns it to false.
    EXPECT_TRUE(worker.hasReportingOptions());

    request("mala", Authentication::kListReports);
    EXPECT_FALSE(worker.hasReportingOptions());
    EXPECT_EQ("usuario", worker.getUser());
    EXPECT_EQ("mala", worker.getPassword());
    EXPECT_EQ("secondmenu", worker.getOrigin());
    // One call for each of the four runs, the two refused ones included.
    EXPECT_EQ(4, slotCalls);
}

}  // namespace
