// The program as its main() runs it, inside a GUI test program: the real
// Application and Gui over the parametros.ini of the start directory, with
// a GuiDriver script on the driver's thread once the main window is up.
// Only for test programs that link tarnel_gui.

#ifndef TARNEL_TESTS_GUI_INPROCESSPROGRAM_H
#define TARNEL_TESTS_GUI_INPROCESSPROGRAM_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Application.h"
#include "Gui.h"
#include "GuiDriver.h"

inline const std::string kMainTitle = "Tarnel v1.857";

// `script` gets the driver and the program's Application (its Gui is
// application.getGui()); it is not called when the main window does not
// appear within `windowMs`.
inline void runProgramInProcess(const std::function<void(GuiDriver&, Application&)>& script,
                                int windowMs = 5000) {
    int argc = 1;
    char name[] = "tarnel";
    char* args[] = {name, nullptr};
    char** argv = args;
    Application application(
        [&]() -> std::unique_ptr<GuiFacade> { return std::make_unique<Gui>(argc, argv); });
    ASSERT_EQ(application.init(), 0);
    GuiDriver::run([&] { application.run(); },
                   [&](GuiDriver& ui) {
                       if (ui.waitForWindow(kMainTitle, windowMs)) script(ui, application);
                   });
}

#endif
