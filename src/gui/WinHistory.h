// WinHistory: the last saved validation in a window of its own ("Última
// validación realizada", 1000x700), over a results screen in history mode:
// the results as after a validation, but nothing can be sent, validated
// again or exported, and nothing is saved when the window goes. Gui runs it
// until it is hidden (its "Cerrar" button or the window's close button).

#ifndef TARNEL_GUI_WINHISTORY_H
#define TARNEL_GUI_WINHISTORY_H

#include <gtkmm/window.h>

#include <memory>

#include "AppWindow.h"

class Validator;
class WinValidationResults;

class WinHistory : public Gtk::Window, public AppWindow {
public:
    // `validator` is not owned and must outlive the window.
    WinHistory(Application* application, Validator* validator);
    ~WinHistory() override;

    // Help id "history".
    void showHelp();

private:
    // Goes before the window's widgets, which it reads while it goes.
    std::unique_ptr<WinValidationResults> results;
};

#endif
