/*
 * Offers the reporting periods of one module as radio buttons and hands the chosen one to the
 * Application. setReportingOptions fills the button box and, alongside it, a map from button to
 * option; onAccept walks that map to find the active button, so a button missing from it could
 * never be chosen.
 */
#include "WinValidationOptions.h"

#include <gtkmm/radiobutton.h>

#include <iostream>

#include "Application.h"
#include "GuiUtil.h"

WinValidationOptions::WinValidationOptions(BaseObjectType* cobject,
                                           const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    xml->get_widget("buttonAccept", buttonAccept);
    xml->get_widget("buttonboxOptions", buttonboxOptions);
    xml->get_widget("labelStatus", labelStatus);
    GuiUtil::setBackgroundColor(*buttonAccept, 0.32, 0.6, 0.8);
    buttonAccept->signal_clicked().connect(sigc::mem_fun(*this, &WinValidationOptions::onAccept));
}

void WinValidationOptions::setStatus(const std::string& text) {
    labelStatus->set_text(text);
}

void WinValidationOptions::setReportingOptions(const std::vector<ReportingOption>& catalogue,
                                               const std::string& moduleId) {
    std::cout << "setReportingOptions" << std::endl;
    Gtk::RadioButton::Group group;
    // The buttons share one group, so selecting one clears the others, and GTK makes the first of
    // a group active without a click.
    for (const ReportingOption& option : filterReportingOptions(catalogue, moduleId)) {
        auto* button = Gtk::manage(new Gtk::RadioButton(
            group, option.getPeriodDescription() + " " + option.getReadablePeriodDate()));
        options[button] = option;
        buttonboxOptions->pack_start(*button, false, false, 0);
    }
}

void WinValidationOptions::onAccept() {
    setStatus("Contactándose con servidor...");
    buttonAccept->set_sensitive(false);
    for (const auto& [button, option] : options)
        if (button->get_active()) {
            // A copy: the call may replace this panel.
            const ReportingOption chosen = option;
            if (application != nullptr) application->requestValidations(chosen, "secondmenu");
            // The request may have deleted this panel and the map with it, so the loop must not
            // step to another entry.
            return;
        }
}
