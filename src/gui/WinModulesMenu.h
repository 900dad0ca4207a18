// WinModulesMenu: the module chooser ("widgetModulesMenu" of
// glade/menu-modulos.glade) shown after the login when the catalogue holds
// several modules. Its one module button, VARSA (module id "1"), asks the
// controller for that module's reporting options.

#ifndef TARNEL_GUI_WINMODULESMENU_H
#define TARNEL_GUI_WINMODULESMENU_H

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <libglademm/xml.h>

#include <string>
#include <vector>

#include "AppWindow.h"
#include "HelpProviderWindow.h"
#include "ReportingOption.h"

class WinModulesMenu : public AppWindow, public Gtk::VBox, public HelpProviderWindow {
public:
    WinModulesMenu(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    void setStatus(const std::string& text);
    // Keeps a copy of the catalogue; the module button is usable only when
    // it holds an option of module "1".
    void setReportingOptions(const std::vector<ReportingOption>& options);

    // Help id "modules-menu".
    void showHelp() override;

private:
    void onVarsa();

    Gtk::Label* labelStatus = nullptr;
    Gtk::Button* buttonVARSA = nullptr;
    std::vector<ReportingOption> options;
};

#endif
