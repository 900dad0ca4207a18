// WinMain: the program's only main window ("winMain" of glade/main.glade).
// Gui fills it with the header, the current panel and the bottom bar; its
// close button asks the application to quit.

#ifndef TARNEL_GUI_WINMAIN_H
#define TARNEL_GUI_WINMAIN_H

#include <gtkmm/window.h>
#include <libglademm/xml.h>

#include "AppWindow.h"

class WinMain : public AppWindow, public Gtk::Window {
public:
    WinMain(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

private:
    // The window manager's close: Application::requestQuit decides; the
    // toolkit never closes the window itself.
    bool onDeleteEvent(GdkEventAny* event);
};

#endif
