#include "WinMain.h"

#include "Application.h"

WinMain::WinMain(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>&)
    : Gtk::Window(cobject) {
    signal_delete_event().connect(sigc::mem_fun(*this, &WinMain::onDeleteEvent), false);
}

bool WinMain::onDeleteEvent(GdkEventAny*) {
    if (application != nullptr) application->requestQuit();
    return true;
}
