// WinValidationOptions: the reporting-period chooser
// ("widgetValidationOptions" of glade/select-validation-mode.glade): one
// radio button per period of a module, the first one selected, and Accept,
// which asks the controller for the rules of the chosen period.

#ifndef TARNEL_GUI_WINVALIDATIONOPTIONS_H
#define TARNEL_GUI_WINVALIDATIONOPTIONS_H

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>
#include <libglademm/xml.h>

#include <map>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "ReportingOption.h"

class WinValidationOptions : public AppWindow, public Gtk::VBox {
public:
    WinValidationOptions(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    void setStatus(const std::string& text);
    // One radio button per option of module `moduleId`, in catalogue order,
    // labelled with the period's description and date; the options are
    // copied.
    void setReportingOptions(const std::vector<ReportingOption>& options,
                             const std::string& moduleId);

private:
    // "Contactándose con servidor...", Accept insensitive, then the rules
    // of the selected period are requested (origin "secondmenu").
    void onAccept();

    Gtk::Button* buttonAccept = nullptr;
    Gtk::VButtonBox* buttonboxOptions = nullptr;
    Gtk::Label* labelStatus = nullptr;
    // The buttons belong to the option box.
    std::map<Gtk::ToggleButton*, ReportingOption> options;
};

#endif
