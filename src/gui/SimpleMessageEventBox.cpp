/*
 * Shows the cell's message in a modal dialog on each click; whether the message is empty settles
 * text, icon and title together, so the three cannot disagree.
 */
#include "SimpleMessageEventBox.h"

#include <gtkmm/messagedialog.h>

#include <memory>

SimpleMessageEventBox::SimpleMessageEventBox(Gtk::Window* parent, const std::string& message)
    : parent(parent), message(message) {}

bool SimpleMessageEventBox::onClicked(GdkEventButton*) {
    const bool none = message.empty();
    const Glib::ustring text = none ? "No hay errores" : message;
    const Gtk::MessageType type = none ? Gtk::MESSAGE_INFO : Gtk::MESSAGE_ERROR;
    // The parented constructor takes a reference, so a null parent needs the other one; the false
    // keeps any markup characters in the message literal.
    std::unique_ptr<Gtk::MessageDialog> dialog =
        parent != nullptr
            ? std::make_unique<Gtk::MessageDialog>(*parent, text, false, type, Gtk::BUTTONS_OK,
                                                   true)
            : std::make_unique<Gtk::MessageDialog>(text, false, type, Gtk::BUTTONS_OK, true);
    dialog->set_title(none ? "Información" : "Error");
    dialog->run();
    return true;
}
