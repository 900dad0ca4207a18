// SimpleMessageEventBox: a clickable cell that shows one message in a dialog
// (the statistical-tables tab's findings), or "No hay errores" without one.

#ifndef TARNEL_GUI_SIMPLEMESSAGEEVENTBOX_H
#define TARNEL_GUI_SIMPLEMESSAGEEVENTBOX_H

#include <gtkmm/window.h>

#include <string>

#include "ClickableEventBox.h"

class SimpleMessageEventBox : public ClickableEventBox {
public:
    // The window is not owned and outlives the box.
    SimpleMessageEventBox(Gtk::Window* parent, const std::string& message);

    // A modal dialog on the parent, run until closed; handled.
    bool onClicked(GdkEventButton* event) override;

private:
    Gtk::Window* parent;
    std::string message;
};

#endif
