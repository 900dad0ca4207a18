// WinMenu: the main menu ("widgetMenu" of glade/menu.glade): validate, the
// last validation, the file transfers, exit and, when the login listed
// reporting options, back to them. Gui builds a new one each time it shows
// the menu, so the history and transfer buttons tell the state of the
// saved validation and of the upload queue at that moment.

#ifndef TARNEL_GUI_WINMENU_H
#define TARNEL_GUI_WINMENU_H

#include <gtkmm/alignment.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <libglademm/xml.h>

#include "AppWindow.h"
#include "HelpProviderWindow.h"

class WinMenu : public AppWindow, public Gtk::VBox, public HelpProviderWindow {
public:
    // The history button is usable only when a saved validation exists, the
    // transfer button only when the queue holds an entry (an unreadable
    // queue counts as empty).
    WinMenu(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    // false takes the back button out of the panel; true leaves it.
    void showBackButton(bool show);

    // Help id "menu".
    void showHelp() override;

private:
    void onValidate();
    void onHistory();
    void onFileTransfers();
    void onClose();
    void onBack();

    Gtk::Alignment* alignmentButtonBack = nullptr;
    Gtk::Button* buttonValidate = nullptr;
    Gtk::Button* buttonHistory = nullptr;
    Gtk::Button* buttonClose = nullptr;
    Gtk::Button* buttonFileTransfers = nullptr;
    Gtk::Button* buttonBack = nullptr;
};

#endif
