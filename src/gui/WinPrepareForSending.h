// WinPrepareForSending: the panel shown while a submission is checked,
// packed and queued ("widgetPrepareForSending" of
// glade/prepare-for-sending.glade): the last 100 status lines, a bar the
// preparation may colour, and the button back to the menu, usable only once
// the preparation has ended.

#ifndef TARNEL_GUI_WINPREPAREFORSENDING_H
#define TARNEL_GUI_WINPREPAREFORSENDING_H

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <libglademm/xml.h>

#include <string>

#include "AppWindow.h"
#include "HelpProviderWindow.h"
#include "LineBuffer.h"

class WinPrepareForSending : public AppWindow, public Gtk::VBox, public HelpProviderWindow {
public:
    WinPrepareForSending(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    // Adds `text` as a line; a non-empty `colour` (a colour name or
    // "#rrggbb") colours the bar (one that does not parse changes nothing);
    // a fraction above 0 moves the bar, 0 and below leave it.
    void update(const std::string& text, double fraction, const std::string& colour);
    // Makes the button back to the menu usable.
    void enableMenuButton();

    // Help id "prepare-sending".
    void showHelp() override;

private:
    void onGoToMenu();

    Gtk::Button* buttonGoToMenu = nullptr;
    Gtk::ProgressBar* progressbarStatus = nullptr;
    Gtk::TextView* textviewStatus = nullptr;
    Gtk::ScrolledWindow* scrolledwindowStatus = nullptr;
    LineBuffer lineBuffer;
};

#endif
