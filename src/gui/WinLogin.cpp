#include "WinLogin.h"

#include <gdk/gdkkeysyms.h>

#include "Application.h"
#include "GuiUtil.h"

WinLogin::WinLogin(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    xml->get_widget("buttonEnter", buttonEnter);
    xml->get_widget("entryUser", entryUser);
    xml->get_widget("entryPassword", entryPassword);
    xml->get_widget("labelLogin", labelLogin);
    Gtk::Label* label = nullptr;
    xml->get_widget("labelUser", label);
    label->set_alignment(0.0, 0.5);
    xml->get_widget("labelPassword", label);
    label->set_alignment(0.0, 0.5);

    buttonEnter->signal_clicked().connect(sigc::mem_fun(*this, &WinLogin::onEnter));
    entryUser->signal_key_release_event().connect(sigc::mem_fun(*this, &WinLogin::onKeyRelease));
    entryPassword->signal_key_release_event().connect(
        sigc::mem_fun(*this, &WinLogin::onKeyRelease));
    GuiUtil::setBackgroundColor(*buttonEnter, 0.32, 0.6, 0.8);
}

void WinLogin::setStatus(const std::string& text) {
    labelLogin->set_text(text);
}

void WinLogin::setUser(const std::string& user) {
    entryUser->set_text(user);
}

void WinLogin::setEnterSensitive(bool sensitive) {
    buttonEnter->set_sensitive(sensitive);
}

void WinLogin::showHelp() {
    openHelp("login");
}

void WinLogin::onEnter() {
    setStatus("Espere por favor...");
    buttonEnter->set_sensitive(false);
    const std::string password = entryPassword->get_text();
    const std::string user = entryUser->get_text();
    if (application != nullptr) application->login(user, password);
}

bool WinLogin::onKeyRelease(GdkEventKey* event) {
    if (event->keyval == GDK_Return) onEnter();
    return false;
}
