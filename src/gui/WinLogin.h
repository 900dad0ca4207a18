// WinLogin: the login panel ("widgetLogin" of glade/login.glade): user name,
// password and the Enter button, which hands both to Application::login.
// Gui places a new one whenever the controller shows the login again.

#ifndef TARNEL_GUI_WINLOGIN_H
#define TARNEL_GUI_WINLOGIN_H

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <libglademm/xml.h>

#include <string>

#include "AppWindow.h"
#include "HelpProviderWindow.h"

class WinLogin : public AppWindow, public Gtk::VBox, public HelpProviderWindow {
public:
    WinLogin(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    void setStatus(const std::string& text);
    void setUser(const std::string& user);
    void setEnterSensitive(bool sensitive);

    // Help id "login".
    void showHelp() override;

private:
    // The Enter button or Return in either entry: "Espere por favor...",
    // Enter insensitive until the controller answers, then the login.
    void onEnter();
    // Runs after the entry's own handling and never consumes the key.
    bool onKeyRelease(GdkEventKey* event);

    Gtk::Button* buttonEnter = nullptr;
    Gtk::Entry* entryUser = nullptr;
    Gtk::Entry* entryPassword = nullptr;
    Gtk::Label* labelLogin = nullptr;
};

#endif
