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
#include "InProcessProgram.h"
#include "TestServer.h"
#include "Util.h"
#include "ValResultHandler.h"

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

    // The version address of the test server, answering 1.857: with it a
    // login goes on past the version check to the menus.
    std::string upToDate() const {
        return "[updates]\nurl=" + server.url("/actualizacion/version") + "\n";
    }

    // The program as main() runs it, with `script` on the driver's thread
    // once the main window is up; `gui` and `app` are the program's Gui and
    // Application meanwhile.
    void runProgram(const std::function<void(GuiDriver&)>& script) {
        runProgramInProcess([&](GuiDriver& ui, Application& application) {
            app = &application;
            gui = static_cast<Gui*>(application.getGui());
            script(ui);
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
