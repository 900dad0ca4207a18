// WinValidating: the panel shown while a validation runs ("widgetValidating"
// of glade/validating.glade): the last 100 progress lines and a bar. Gui
// forwards the validation's progress to it while it is in place.

#ifndef TARNEL_GUI_WINVALIDATING_H
#define TARNEL_GUI_WINVALIDATING_H

#include <gtkmm/box.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <libglademm/xml.h>

#include <string>

#include "AppWindow.h"
#include "HelpProviderWindow.h"
#include "LineBuffer.h"

class WinValidating : public AppWindow, public Gtk::VBox, public HelpProviderWindow {
public:
    WinValidating(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    // Adds `text` as a line; a fraction of 0 or more moves the bar there
    // (0 empties it), a negative one leaves it.
    void update(const std::string& text, double fraction);

    // Help id "validating".
    void showHelp() override;

private:
    Gtk::TextView* textviewStatus = nullptr;
    Gtk::ScrolledWindow* scrolledwindowStatus = nullptr;
    Gtk::ProgressBar* progressbarStatus = nullptr;
    LineBuffer lineBuffer;
};

#endif
