/*
 * Follows a login into the version check, the offer to update, the download and the start of the
 * installer. The query in the version address picks the version and digest the server reports, and
 * `gui->answer` accepts or refuses the offer. Flows that may end the program run in a child
 * process, which tells its story through its exit code and a file of GUI calls that the parent
 * reads back. An installer that really ran is known by the marker file it writes.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Application.h"
#include "UpdateTestSupport.h"

namespace {

// The last two fields are the message type and the yes/no flag. As that flag is 1, the fake
// replies with `answer`.
const char* const kOffer =
    "showMainWindowDialog|Actualización disponible|Ha sido publicada una nueva versión de la "
    "aplicación. ¿Desea actualizarla ahora?|1|1";
// Marks where the login's own calls end and those of the update begin; callsAfterLogin cuts the
// record here.
const char* const kWaiting = "showLogin|Verificando versión...|usuario|0";
const char* const kNotUpdated = "showLogin|No fue posible actualizar la aplicación||1";

// Writes a file that the installer the tests serve leaves behind.
const char* const kMarkingInstaller = "#!/bin/sh\necho instalado > instalador.marca\n";

// The marker and the call file are removed before and after each test, so one left by another run
// cannot pass for this test's result. A child that leaves through _exit skips TearDown, which
// keeps its call file for the parent.
class ApplicationUpdateTest : public UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        std::remove(markerPath().c_str());
        std::remove(callsPath().c_str());
    }
    void TearDown() override {
        std::remove(markerPath().c_str());
        std::remove(callsPath().c_str());
        UpdateTest::TearDown();
    }

    // Settings whose version address is the server's with `query`.
    std::unique_ptr<Application> makeApplication(const std::string& query) {
        // The settings must be on disk before the base makeApplication runs init. The qualified
        // call is needed because this overload hides the inherited one.
        writeSettings("[updates]\nurl=" + versionUrl(query) + "\n");
        return ServerTest::makeApplication();
    }
    // Logs in and pumps until the GUI got `call` (the whole line).
    bool loginUntil(Application& app, const std::string& call) {
        app.login("usuario", "clave123");
        return waitFor(call);
    }
    // Searches the whole record, old calls included, so a test that waits for the same line twice
    // must clear `calls` in between.
    bool waitFor(const std::string& call, double seconds = 15) {
        return pumpMainLoopUntil(
            [&] {
                for (const std::string& made : gui->calls) {
                    if (made == call) return true;
                }
                return false;
            },
            seconds);
    }
    // The calls after the login's "Verificando versión...", progress left out.
    std::vector<std::string> callsAfterLogin() const {
        std::vector<std::string> after;
        bool seen = false;
        for (const std::string& call : gui->calls) {
            // `seen` is updated after this test, so the waiting line itself is left out. For
            // example, setApplication, kWaiting, kOffer, a progress line and showDownloading give
            // {kOffer, showDownloading}. Progress is dropped because the number of such calls
            // depends on how the data arrives.
            if (seen && call.rfind("updateDownloadProgress|", 0) != 0) after.push_back(call);
            seen = seen || call == kWaiting;
        }
        return after;
    }

    // For flows in which the program may end (a death test's child): runs
    // `flow`, writes the calls after the login to callsPath() and ends with
    // 3, so that the parent tells "came back" from "ended". The flow's
    // application lives until then.
    void runInChild(const std::function<std::unique_ptr<Application>()>& flow) {
        // Held here because `gui` points at the fake this application was given, and
        // callsAfterLogin still reads it.
        const std::unique_ptr<Application> app = flow();
        std::ofstream out(callsPath(), std::ios::binary | std::ios::trunc);
        for (const std::string& call : callsAfterLogin()) out << call << "\n";
        // _exit runs no destructors and flushes no streams, so the file is closed and stdio
        // flushed by hand.
        out.close();
        std::fflush(nullptr);
        _exit(3);
    }
    // One call per line, so it suits calls without line breaks; a file that was not written gives
    // an empty list.
    static std::vector<std::string> childCalls() {
        std::vector<std::string> calls;
        std::ifstream in(callsPath(), std::ios::binary);
        for (std::string line; std::getline(in, line);) calls.push_back(line);
        return calls;
    }
    static std::string callsPath() { return startDirectory() + "/llamadas-del-hijo.txt"; }
    static std::string markerPath() { return startDirectory() + "/instalador.marca"; }
};

TEST_F(ApplicationUpdateTest, AFailedCheckReturnsToTheLogin) {
    struct Case {
        const char* what;
        const char* faults;
        const char* message;
    };
    const Case cases[] = {
        {"sin respuesta", R"([{"path": "/actualizacion/version", "kind": "drop"}])",
         "Error al establecer la conexión con el servidor. Inténtelo más tarde."},
        {"ilegible", R"([{"path": "/actualizacion/version", "kind": "text", "body": "1.8a|u|h"}])",
         "No fue posible revisar si hay una versión más actual de la aplicación. Inténtelo de "
         "nuevo más tarde."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setFaults(c.faults);
        auto app = makeApplication("");
        const std::string back = std::string("showLogin|") + c.message + "||1";
        ASSERT_TRUE(loginUntil(*app, back));
        // The dialog comes first, with its yes/no flag 0 since there is nothing to choose, then
        // the unlocked panel with an empty user.
        EXPECT_EQ((std::vector<std::string>{
                      std::string("showMainWindowDialog||") + c.message + "|1|0", back}),
                  callsAfterLogin());
        // The login flow is over: a new one goes out.
        server.clearFaults();
        // Counted from here because the failed check may already be in the log.
        const size_t checks = requestsTo("/actualizacion/version");
        app->login("usuario", "clave123");
        EXPECT_TRUE(pumpMainLoopUntil(
            [&] { return requestsTo("/actualizacion/version") == checks + 1; }));
    }
}

TEST_F(ApplicationUpdateTest, UpToDateOffersNothing) {
    // 1.857 counts as up to date and 1.858, used in the tests below, as newer, so the pair sits on
    // either side of the boundary.
    auto app = makeApplication("version=1.857");
    testing::internal::CaptureStdout();
    app->login("usuario", "clave123");
    // Kept in a variable and asserted later: an ASSERT here would leave the test with standard
    // output still captured.
    const bool checked =
        pumpMainLoopUntil([&] { return requestsTo("/actualizacion/version") == 1; });
    // The request is logged before its reply has been handled, so the loop needs some more time to
    // print the result and go on.
    pumpMainLoopUntil([] { return false; }, 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(checked);
    EXPECT_NE(std::string::npos, printed.find("Version request success\n")) << printed;
    EXPECT_NE(std::string::npos, printed.find("Version up to date\n")) << printed;
    // No dialog: the login goes on to the reporting options (two modules).
    EXPECT_EQ("showModulesMenu|", gui->calls.back());
    EXPECT_EQ(0u, requestsTo("/actualizacion/instalador"));
}

TEST_F(ApplicationUpdateTest, RefusingTheUpdateKeepsTheLogin) {
    auto app = makeApplication("version=1.858");
    gui->answer = false;
    ASSERT_TRUE(loginUntil(*app, "showLogin|Debe actualizar la aplicación||1"));
    EXPECT_EQ((std::vector<std::string>{kOffer, "showLogin|Debe actualizar la aplicación||1"}),
              callsAfterLogin());
    EXPECT_EQ(0u, requestsTo("/actualizacion/instalador"));
}

TEST_F(ApplicationUpdateTest, AFailedDownloadIsShownAndTheProgramGoesOn) {
    // The digest does not match the file, so the download completes and fails at the check that
    // follows.
    auto app = makeApplication("version=2.0&digest=wrong");
    gui->answer = true;
    ASSERT_TRUE(loginUntil(*app, kNotUpdated));
    EXPECT_EQ((std::vector<std::string>{
                  kOffer, "showDownloading",
                  "showMessage|Error|No fue posible descargar el instalador correctamente, "
                  "inténtelo nuevamente más tarde|3|1",
                  "hideDownloadWindow", kNotUpdated}),
              callsAfterLogin());
    // The progress came before the outcome, ending on the whole file.
    EXPECT_EQ("updateDownloadProgress|20480|20480",
              gui->callsTo("updateDownloadProgress").back());
    // The file stays without its execute bit when the check fails; one that passes gets 0700.
    EXPECT_EQ(0600, installerMode());
}

TEST_F(ApplicationUpdateTest, TheCheckedInstallerStartsAndTheProgramEnds) {
    // This style runs the test afresh in a new process instead of forking in the middle of one
    // that may have threads. SetUp and the lines before EXPECT_EXIT therefore run in the child as
    // well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    serveInstaller(kMarkingInstaller);
    EXPECT_EXIT(runInChild([&] {
                    auto app = makeApplication("version=1.858&digest=lower");
                    gui->answer = true;
                    // Waits for a line that should not come: the program is expected to end with 0
                    // during this pump. Were it to go on, runInChild would end with 3 and the test
                    // would fail.
                    loginUntil(*app, kNotUpdated);
                    return app;
                }),
                testing::ExitedWithCode(0), "");
    // The installer is a process of its own and may write its marker after the child has ended.
    EXPECT_TRUE(pumpMainLoopUntil([&] { return Util::fileExists(markerPath()); }, 5));
    EXPECT_EQ("instalado\n", fileText(markerPath()));
    EXPECT_EQ(0700, installerMode());
}

TEST_F(ApplicationUpdateTest, AnInstallerThatCannotStartLeavesTheLogin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two ways to fail at the start: a file that is no program at all, and a script whose
    // interpreter does not exist.
    for (const char* installer : {"esto no es un programa\n", "#!/no/existe/sh\n"}) {
        SCOPED_TRACE(installer);
        serveInstaller(installer);
        EXPECT_EXIT(runInChild([&] {
                        auto app = makeApplication("version=1.858");
                        gui->answer = true;
                        loginUntil(*app, kNotUpdated);
                        return app;
                    }),
                    testing::ExitedWithCode(3), "");
        // The child's GUI calls were made in another process, so they are read from its file and
        // not from `gui`.
        EXPECT_EQ((std::vector<std::string>{
                      kOffer, "showDownloading",
                      "showMessage|Error|No fue posible iniciar el instalador de la "
                      "actualización|3|1",
                      "hideDownloadWindow", kNotUpdated}),
                  childCalls());
        EXPECT_EQ(0700, installerMode());  // it passed its check
    }
}

TEST_F(ApplicationUpdateTest, CancelReturnsToTheLoginAndANewDownloadMayFollow) {
    serveInstaller(std::string(400000, 'x'));
    // Slows the download so that the cancel lands in the middle of it.
    server.setFaults(R"([{"path": "/actualizacion/instalador", "method": "GET",
                          "kind": "throttle", "rate": 40000}])");
    // The wrong digest matters for the second download, which runs to its end: with a matching one
    // the installer would be started from the test process itself.
    auto app = makeApplication("version=1.858&digest=wrong");
    gui->answer = true;
    app->login("usuario", "clave123");
    // Two progress calls show that data is flowing before the cancel.
    ASSERT_TRUE(
        pumpMainLoopUntil([&] { return gui->callsTo("updateDownloadProgress").size() >= 2; }));
    app->cancelUpdate();
    // Checked without pumping, so cancelUpdate has to show the panel before it returns.
    EXPECT_EQ("showLogin|Actualización cancelada||1", gui->calls.back());
    // Gives the cancelled download time to report, which it must not do: the list below ends with
    // the cancel's own panel.
    pumpMainLoopUntil([] { return false; }, 1.5);
    EXPECT_EQ((std::vector<std::string>{kOffer, "showDownloading",
                                        "showLogin|Actualización cancelada||1"}),
              callsAfterLogin());

    // Logging in again offers the update again; this download runs to its end.
    server.clearFaults();
    gui->calls.clear();
    app->login("usuario", "clave123");
    ASSERT_TRUE(waitFor(kNotUpdated));
    // The single message belongs to the second download; the cancelled one adds none.
    EXPECT_EQ(1u, gui->callsTo("showMessage").size());
    EXPECT_EQ("updateDownloadProgress|400000|400000",
              gui->callsTo("updateDownloadProgress").back());
}

TEST_F(ApplicationUpdateTest, ACancelBeforeTheOutcomeIsHandledStartsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    serveInstaller(kMarkingInstaller);
    EXPECT_EXIT(runInChild([&] {
                    auto app = makeApplication("version=1.858");
                    gui->answer = true;
                    app->login("usuario", "clave123");
                    // The pump stops as soon as the download window is asked for. From here to the
                    // cancel the main loop stands still, so the outcome cannot be handled.
                    waitFor("showDownloading");
                    // The download ends and its outcome waits in the main loop.
                    const auto deadline =
                        std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    // Mode 0700 tells that the file has arrived and passed its check. Plain
                    // sleeping is essential, as pumping would let the installer start.
                    while (installerMode() != 0700 &&
                           std::chrono::steady_clock::now() < deadline)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    // The mode changes before the outcome is queued, so a little more time lets it
                    // reach the main loop.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    app->cancelUpdate();
                    // Now the queued outcome gets its turn and has to be ignored. Exit code 3 and
                    // the absent marker show that no installer was started.
                    pumpMainLoopUntil([] { return false; }, 0.5);
                    return app;
                }),
                testing::ExitedWithCode(3), "");
    EXPECT_EQ((std::vector<std::string>{kOffer, "showDownloading",
                                        "showLogin|Actualización cancelada||1"}),
              childCalls());
    EXPECT_FALSE(Util::fileExists(markerPath()));
}

}  // namespace
