// What the tests of the main window share: the settings written into the
// program's start directory (this test program's own folder, which holds
// glade/), the test server that answers the login, and a run of the real
// Application and Gui driven by a GuiDriver script.

#ifndef TARNEL_TESTS_GUI_SHELL_SHELLSUPPORT_H
#define TARNEL_TESTS_GUI_SHELL_SHELLSUPPORT_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Application.h"
#include "Gui.h"
#include "GuiDriver.h"
#include "TestServer.h"
#include "Util.h"
#include "ValResultHandler.h"

inline const std::string kMainTitle = "Tarnel v1.857";

class ShellTest : public ::testing::Test {
protected:
    // One toolkit for the whole program: gtkmm cannot start twice.
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }

    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        std::error_code ignored;
        std::filesystem::remove_all(startDirectory() + "/data", ignored);
        std::filesystem::create_directories(startDirectory() + "/data");
        writeSettings();
    }

    // parametros.ini with the login pointing at the test server, and
    // `extra` lines at the end.
    void writeSettings(const std::string& extra = "") {
        ASSERT_TRUE(Util::writeFile(startDirectory() + "/parametros.ini",
                                    "[login]\nlogin_url=" + server.url("/login") +
                                        "\ntest_url=" + server.url("/prueba_servidor") + "\n" +
                                        extra));
    }

    // The program as main() runs it, with `script` on the driver's thread
    // once the main window is up; `gui` and `app` are the program's Gui and
    // Application meanwhile.
    void runProgram(const std::function<void(GuiDriver&)>& script) {
        int argc = 1;
        char name[] = "tarnel";
        char* args[] = {name, nullptr};
        char** argv = args;
        Application application(
            [&]() -> std::unique_ptr<GuiFacade> { return std::make_unique<Gui>(argc, argv); });
        ASSERT_EQ(application.init(), 0);
        gui = static_cast<Gui*>(application.getGui());
        app = &application;
        GuiDriver::run([&] { application.run(); },
                       [&](GuiDriver& ui) {
                           if (ui.waitForWindow(kMainTitle)) script(ui);
                       });
        gui = nullptr;
        app = nullptr;
    }

    TestServer server;
    Gui* gui = nullptr;
    // The program's controller while runProgram runs (GUI thread only).
    Application* app = nullptr;
};

#endif
