/*
 * Gives the box a hand cursor as soon as it has a window, and a click handler for derived classes
 * to override.
 */
#include "ClickableEventBox.h"

#include <gdkmm/cursor.h>

ClickableEventBox::ClickableEventBox() {
    // The GDK window exists only from realization on, so the cursor waits for that signal.
    signal_realize().connect(sigc::mem_fun(*this, &ClickableEventBox::setHandCursor));
    // The call is virtual, so a derived class's onClicked runs.
    signal_button_release_event().connect(sigc::mem_fun(*this, &ClickableEventBox::onClicked));
}

ClickableEventBox::ClickableEventBox(BaseObjectType* cobject,
                                     const Glib::RefPtr<Gnome::Glade::Xml>&)
    : Gtk::EventBox(cobject) {
    // A box of a Glade file may already be realized when it is wrapped.
    if (get_realized()) setHandCursor();
    signal_realize().connect(sigc::mem_fun(*this, &ClickableEventBox::setHandCursor));
}

bool ClickableEventBox::onClicked(GdkEventButton*) {
    return false;
}

void ClickableEventBox::setHandCursor() {
    if (Glib::RefPtr<Gdk::Window> window = get_window()) window->set_cursor(Gdk::Cursor(Gdk::HAND1));
}
