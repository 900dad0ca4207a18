/*
 * Logs in through an Application built over a recording GUI and a loopback test server, then
 * compares the GUI's call lines, the server's request log and the files left behind. Settings must
 * be written before makeApplication, whose init reads them. A login's outcome arrives through the
 * main loop, so the tests pump it until the expected call or request shows up. Later tests cover
 * the stored results, quitting, and destroying the application while a request is still open.
 */
#include "Application.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Util.h"
#include "ValidationOutput.h"
#include "Validator.h"
#include "XdgOpenStub.h"

namespace {

const char* const kQuestion =
    "No fue posible conectarse al servidor, se recomienda revisar la configuración de su red "
    "(proxy, firewall). ¿Desea ver la respuesta recibida al tratar de autenticarse?";

// The settings are written after the base SetUp because that one deletes parametros.ini.
class ApplicationTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        writeSettings();
    }

    // An application whose login (tried `attempts` times at once) waits for
    // a reply the server sends a second late, pumped until the request is
    // under way.
    std::unique_ptr<Application> loginAnsweredLate(int attempts) {
        // Holds back the reply to /login alone; the server check before it is answered at once,
        // which leaves a second in which the login request is open.
        server.setFaults(R"([{"path": "/login", "kind": "delay", "seconds": 1}])");
        auto app = makeApplication();
        // The main loop does not run between these calls, so a second attempt falls within the
        // first one's server check.
        for (int i = 0; i < attempts; ++i) app->login("usuario", "clave123");
        EXPECT_TRUE(pumpMainLoopUntil([&] { return requestsTo("/prueba_servidor") == 1; }));
        // A condition that never holds turns the pump into a fixed wait. 0.3 s lets the check's
        // outcome be handled and the login request go out, well inside the one-second delay.
        pumpMainLoopUntil([] { return false; }, 0.3);
        return app;
    }
    // Pumps until the GUI has been asked for the login panel `count` times.
    bool waitForLogin(size_t count = 1) {
        return pumpMainLoopUntil([&] { return gui->callsTo("showLogin").size() >= count; });
    }

    XdgOpenStub xdgOpen;
};

TEST_F(ApplicationTest, ConstructionHandsItselfToTheGui) {
    auto app = makeApplication();
    EXPECT_EQ(app.get(), gui->application);
    EXPECT_EQ(gui, app->getGui());
    // The whole list is compared, so this also shows that init calls nothing on the GUI.
    EXPECT_EQ((std::vector<std::string>{"setApplication"}), gui->calls);
    EXPECT_EQ("", app->getUserName());
    EXPECT_EQ(nullptr, app->getValidator());
    EXPECT_EQ(server.url("/login"), app->getIniFile().GetValue("login", "login_url", ""));
}

TEST_F(ApplicationTest, MissingSettingsFailInit) {
    std::remove((startDirectory() + "/parametros.ini").c_str());
    // Built by hand because makeApplication expects init to return 0.
    Application app([] { return std::make_unique<FakeGui>(); });
    EXPECT_EQ(1, app.init());
}

TEST_F(ApplicationTest, GoodLoginKeepsTheUserAndWaitsForTheVersionCheck) {
    auto app = makeApplication();
    testing::internal::CaptureStdout();
    app->login("usuario", "clave123");
    ASSERT_TRUE(waitForLogin());
    const std::string printed = testing::internal::GetCapturedStdout();
    // The fields are status, user and the sensitive flag; 0 means the panel is locked while the
    // version check runs. The pump stops at the first showLogin, before that check's outcome can
    // add another.
    EXPECT_EQ("showLogin|Verificando versión...|usuario|0", gui->calls.back());
    EXPECT_EQ("usuario", app->getUserName());
    EXPECT_NE(std::string::npos, printed.find("Check server done")) << printed;
    EXPECT_NE(std::string::npos, printed.find("Login done")) << printed;
    // Standard output was captured from before the login so that a printed password would be
    // caught here.
    EXPECT_EQ(std::string::npos, printed.find("clave123"));

    const auto sent = requests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("/prueba_servidor", sent[0].path);
    EXPECT_EQ("/login", sent[1].path);
    EXPECT_EQ("listar_reportes", sent[1].field("accion"));

    // With a user logged in the menu gets its back flag, 1; after a failed login it is 0.
    app->showMainMenu();
    EXPECT_EQ("showMenu|1", gui->calls.back());
}

TEST_F(ApplicationTest, FailedLoginShowsTheMessageAndKeepsTheUser) {
    struct Case {
        const char* password;
        const char* message;
        size_t loginRequests;
    };
    // The empty password is turned down before a login request is made, hence its count of 0.
    const Case cases[] = {
        {"mala", "Nombre de usuario inexistente o contraseña inválida.", 1},
        {"", "Por favor ingrese su contraseña", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // The request log is emptied in SetUp and not between cases, so each case counts from
        // where the last one ended.
        const size_t before = requestsTo("/login");
        auto app = makeApplication();
        app->login("usuario", c.password);
        ASSERT_TRUE(waitForLogin());
        EXPECT_EQ(std::string("showLogin|") + c.message + "|usuario|1", gui->calls.back());
        // The typed name goes back to the panel, but the application itself holds no user until a
        // login succeeds.
        EXPECT_EQ("", app->getUserName());
        EXPECT_EQ(c.loginRequests, requestsTo("/login") - before);
        app->showMainMenu();
        EXPECT_EQ("showMenu|0", gui->calls.back());
    }
}

TEST_F(ApplicationTest, SecondLoginDuringOneSendsNothing) {
    // Again during the server check, and during the request.
    auto app = loginAnsweredLate(2);
    app->login("usuario", "otra");
    ASSERT_TRUE(waitForLogin());
    // Leaves time for a stray second request or panel to turn up before the counts are taken.
    pumpMainLoopUntil([] { return false; }, 0.3);
    // callsTo matches its argument followed by "|", so a name with the status attached picks out
    // the line "showLogin|Verificando versión...|usuario|0".
    EXPECT_EQ(1u, gui->callsTo("showLogin|Verificando versión...").size());
    EXPECT_EQ(1u, requestsTo("/prueba_servidor"));
    EXPECT_EQ(1u, requestsTo("/login"));
    EXPECT_EQ("usuario", app->getUserName());
}

TEST_F(ApplicationTest, NoConnectionForTheCheckShowsTheLoginAgain) {
    // The extra text names test_url a second time, and the check must go to this later value, a
    // port that refuses connections.
    writeSettings("[login]\ntest_url=http://127.0.0.1:" + std::to_string(refusedPort()) + "/\n");
    auto app = makeApplication();
    app->login("usuario", "clave123");
    ASSERT_TRUE(waitForLogin());
    EXPECT_EQ(
        "showLogin|Error al establecer la conexión con el servidor. Inténtelo más tarde."
        "|usuario|1",
        gui->calls.back());
    EXPECT_TRUE(gui->callsTo("askYesNo").empty());
    EXPECT_EQ(0u, requestsTo("/login"));
    // The flow is over: a new login goes out.
    writeSettings();
    // A new application is needed for the restored settings to be read. It also points `gui` at a
    // new fake with an empty record, so waitForLogin cannot be met by the first one's panel.
    auto second = makeApplication();
    second->login("usuario", "clave123");
    ASSERT_TRUE(waitForLogin());
    EXPECT_EQ("usuario", second->getUserName());
}

TEST_F(ApplicationTest, UnexpectedTestPageOffersTheSavedReply) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        server.setFaults(
            R"([{"path": "/prueba_servidor", "kind": "text", "body": "<html>proxy</html>"}])");
        auto app = makeApplication();
        // Can be set only now, since makeApplication creates the fake GUI.
        gui->answer = yes;
        app->login("usuario", "clave123");
        ASSERT_TRUE(pumpMainLoopUntil([&] { return !gui->callsTo("askYesNo").empty(); }));
        // Guards the size() - 2 below: setApplication, showLogin and askYesNo make three calls.
        // The panel is given back before the question is asked.
        ASSERT_GE(gui->calls.size(), 3u);
        EXPECT_EQ("showLogin|Existen problemas con la configuración de red.|usuario|1",
                  gui->calls[gui->calls.size() - 2]);
        EXPECT_EQ(std::string("askYesNo|Error|") + kQuestion, gui->calls.back());
        EXPECT_EQ("<html>proxy</html>", fileText(dataFile("test_server_response.html")));
        if (yes) {
            EXPECT_EQ("1|file://" + dataFile("test_server_response.html") + "|",
                      xdgOpen.nextCall());
        } else {
            EXPECT_EQ("", xdgOpen.nextCall(200));
        }
        EXPECT_EQ(0u, requestsTo("/login"));
    }
}

TEST_F(ApplicationTest, LastResultsAreShownOrTheirAbsenceSaid) {
    auto app = makeApplication();
    app->loadLastResults();
    EXPECT_EQ("showMessage|Error|No hay datos de la última actualización|1|1", gui->calls.back());
    EXPECT_EQ(nullptr, app->getValidator());

    Validator saved;
    ASSERT_TRUE(ValidationOutput().saveValidator(saved));
    app->loadLastResults();
    EXPECT_EQ("showHistory", gui->calls.back());
    Validator* shown = app->getValidator();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(shown, gui->historyShown);

    // Gone again: the tree already loaded stays.
    std::remove(ValidationOutput::savedValidatorPath().c_str());
    // A missing file leaves the loaded tree alone, whereas the damaged one further down drops it
    // and leaves null.
    app->loadLastResults();
    EXPECT_EQ("showMessage|Error|No hay datos de la última actualización|1|1", gui->calls.back());
    EXPECT_EQ(shown, app->getValidator());

    // A damaged file is reported and nothing half-read is kept.
    Util::writeFile(ValidationOutput::savedValidatorPath(), "22 serialization::archive 19 x");
    testing::internal::CaptureStdout();
    app->loadLastResults();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("showMessage|Error|No fue posible cargar los datos de la última actualización|1|1",
              gui->calls.back());
    EXPECT_EQ(nullptr, app->getValidator());
}

TEST_F(ApplicationTest, QuitHidesEverything) {
    auto app = makeApplication();
    app->requestQuit();
    EXPECT_EQ("hideAll", gui->calls.back());
    // Returns at once because the fake's run merely records the call.
    app->run();
    EXPECT_EQ("run", gui->calls.back());
}

TEST_F(ApplicationTest, GoingAwayDuringALoginWaitsAndRunsNoHandler) {
    auto app = loginAnsweredLate(1);
    // The request is being answered late; its handler is not queued yet.
    ASSERT_EQ(0u, requestsTo("/login"));
    // The destructor has to wait for the open request: its log entry is absent before this line
    // and present right after. The fake GUI may be gone too, so `gui` is not used from here on.
    app.reset();
    EXPECT_EQ(1u, requestsTo("/login"));
    // Whatever was queued for the object is gone with it (the sanitizer
    // build would see a handler run on freed memory).
    pumpMainLoopUntil([] { return false; }, 0.3);
}

}  // namespace
