// The login panel in the real main window, logging in against the test
// server the way a user does: typing, clicking, pressing Return.

#include <gdk/gdkkeysyms.h>

#include "ShellSupport.h"
#include "XdgOpenStub.h"

#include <chrono>
#include <thread>

namespace {

// Plays a user at the login panel through GuiDriver while the test server answers, delays or
// refuses the login. Each test passes its steps to runProgram, which gives them the driver for the
// running main window; what the steps see comes from widget texts, the server's request log and
// the browser stub. Server faults, settings and the stub are set up before runProgram starts. This
// text is the refusal that two of the tests wait for.
const std::string kWrong = "Nombre de usuario inexistente o contraseña inválida.";

class LoginTest : public ShellTest {};

TEST_F(LoginTest, StartsWithTheLoginPanelCentredAt550x440) {
    runProgram([&](GuiDriver& ui) {
        const GuiDriver::Geometry g = ui.windowGeometry(kMainTitle);
        EXPECT_EQ(g.width, 550);
        EXPECT_EQ(g.height, 440);
        // The GDK screen calls go through onGui so that they run where GTK is being used, and the
        // pair carries plain numbers back.
        const auto screen = ui.onGui([] {
            return std::make_pair(gdk_screen_width(), gdk_screen_height());
        });
        EXPECT_EQ(g.x, (screen.first - 550) / 2);
        EXPECT_EQ(g.y, (screen.second - 440) / 2);
        EXPECT_TRUE(ui.isShown("entryUser"));
        EXPECT_EQ(ui.labelText("labelLogin"), "");
        EXPECT_TRUE(ui.isSensitive("buttonEnter"));
        // The password is never shown.
        EXPECT_FALSE(ui.onGui([] {
            return static_cast<Gtk::Entry*>(GuiDriver::findWidget("entryPassword"))->get_visibility();
        }));
        EXPECT_FALSE(ui.isShown("labelMessage"));
        ui.screenshot("login");
    });
}

TEST_F(LoginTest, AWrongPasswordWaitsThenBringsThePanelBackWithTheUserKept) {
    // Holding the answer for 3 s leaves time to look at the waiting state twice before the refusal
    // comes.
    server.setFaults(R"([{"path": "/login", "kind": "delay", "seconds": 3}])");
    runProgram([&](GuiDriver& ui) {
        ui.typeText("entryUser", "usuario");
        ui.typeText("entryPassword", "equivocada");
        EXPECT_EQ(ui.entryText("entryUser"), "usuario");
        ui.click("buttonEnter");
        // Read with no wait in between, so the panel must already be in its waiting state when
        // click returns.
        EXPECT_EQ(ui.labelText("labelLogin"), "Espere por favor...");
        EXPECT_FALSE(ui.isSensitive("buttonEnter"));
        ui.screenshot("espera");
        // The server takes 3 s; the window stays responsive all along.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(ui.labelText("labelLogin"), "Espere por favor...");
        EXPECT_FALSE(ui.isSensitive("buttonEnter"));
        // The limit of 10 s leaves ample room beyond the 3 s delay.
        ASSERT_TRUE(ui.waitUntil([&] { return ui.labelText("labelLogin") == kWrong; },
                                 "el aviso de contraseña inválida", 10000));
        EXPECT_EQ(ui.entryText("entryUser"), "usuario");
        // The password is emptied after a refusal while the user name stays, so only the password
        // has to be typed again.
        EXPECT_EQ(ui.entryText("entryPassword"), "");
        EXPECT_TRUE(ui.isSensitive("buttonEnter"));
        // A main loop held up for the whole 3 s request would go well past this limit.
        EXPECT_LT(ui.longestStall().count(), 1000);
        ui.screenshot("rechazo");
    });
}

TEST_F(LoginTest, ReturnInEitherEntryLogsInAndOtherKeysDoNot) {
    runProgram([&](GuiDriver& ui) {
        ui.typeText("entryUser", "usuario");
        ui.typeText("entryPassword", "clave123");
        ui.pressKey("entryPassword", GDK_Tab);
        // Lets the key be handled first; otherwise the two checks below could pass simply because
        // nothing had happened yet.
        ui.settle();
        EXPECT_EQ(ui.labelText("labelLogin"), "");
        EXPECT_TRUE(server.requestLog().empty());

        // Tab moves the focus on, so the entry is clicked again before Return is pressed in it.
        ui.click("entryPassword");
        ui.pressKey("entryPassword", GDK_Return);
        ASSERT_TRUE(ui.waitUntil(
            [&] { return ui.labelText("labelLogin") == "Verificando versión..."; },
            "el ingreso aceptado", 10000));
        EXPECT_EQ(ui.entryText("entryUser"), "usuario");
        // Still off after the login is accepted, because the version check has begun and a second
        // login must not start.
        EXPECT_FALSE(ui.isSensitive("buttonEnter"));
        ui.screenshot("aceptado");
    });

    // A second run begins with a new panel and tries the other entry. A wrong password is enough
    // here: the waiting text already proves that Return sent the login.
    runProgram([&](GuiDriver& ui) {
        ui.typeText("entryUser", "usuario");
        ui.typeText("entryPassword", "otra");
        ui.click("entryUser");
        ui.pressKey("entryUser", GDK_Return);
        EXPECT_EQ(ui.labelText("labelLogin"), "Espere por favor...");
        EXPECT_TRUE(ui.waitUntil([&] { return ui.labelText("labelLogin") == kWrong; },
                                 "el aviso de contraseña inválida", 10000));
    });
}

TEST_F(LoginTest, TheHelpIconOpensTheLoginHelpAndTheDocumentIconIsCovered) {
    XdgOpenStub browser;
    // [help-id] stands twice in the address and both places are filled in: with "login" it becomes
    // /login/index.html?p=login.
    writeSettings("[help]\nurl_quick_help=https://ayuda.example/[help-id]/index.html?p=[help-id]\n"
                  "documento_validaciones=https://ayuda.example/resumen.xls\n");
    runProgram([&](GuiDriver& ui) {
        ui.click("iconDocument");  // under its cover: nothing opens
        // An empty answer means no call came within the 300 ms.
        EXPECT_EQ(browser.nextCall(300), "");
        ui.click("iconHelp");
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/login/index.html?p=login|");
    });
}

TEST_F(LoginTest, WithoutAQuickHelpAddressNothingOpens) {
    XdgOpenStub browser;
    runProgram([&](GuiDriver& ui) {
        ui.click("iconHelp");
        // The wait has to run its full 500 ms, as only time passing can show that nothing opens.
        EXPECT_EQ(browser.nextCall(500), "");
    });
}

TEST_F(LoginTest, ClosingTheWindowEndsTheMainLoop) {
    runProgram([&](GuiDriver& ui) {
        ui.closeWindow(kMainTitle);
        EXPECT_TRUE(ui.waitForWindowGone(kMainTitle));
    });
}

}  // namespace
