/*
 * Shows a running validation: update puts the text in a buffer of 100 lines tied to the status
 * view and moves the bar.
 */
#include "WinValidating.h"

#include <algorithm>

WinValidating::WinValidating(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject), lineBuffer(100) {
    xml->get_widget("textviewStatus", textviewStatus);
    xml->get_widget("scrolledwindowStatus", scrolledwindowStatus);
    xml->get_widget("progressbarStatus", progressbarStatus);
    lineBuffer.setWidgets(textviewStatus, scrolledwindowStatus);
}

void WinValidating::update(const std::string& text, double fraction) {
    lineBuffer.addLine(text);
    // A fraction past the end is capped, so 1.02 shows a full bar.
    if (fraction >= 0) progressbarStatus->set_fraction(std::min(fraction, 1.0));
}

void WinValidating::showHelp() {
    openHelp("validating");
}
