#include "WinModulesMenu.h"

#include "Application.h"
#include "GuiUtil.h"

namespace {

const char* const kVarsaModule = "1";

}  // namespace

WinModulesMenu::WinModulesMenu(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    xml->get_widget("labelStatus", labelStatus);
    xml->get_widget("buttonVARSA", buttonVARSA);
    GuiUtil::setBackgroundColor(*buttonVARSA, 0.32, 0.6, 0.8);
    buttonVARSA->set_image(
        *Gtk::manage(GuiUtil::createScaledImage(GuiUtil::gladePath("modulos/varsa.png"), 22, 22)));
    buttonVARSA->signal_clicked().connect(sigc::mem_fun(*this, &WinModulesMenu::onVarsa));
}

void WinModulesMenu::setStatus(const std::string& text) {
    labelStatus->set_text(text);
}

void WinModulesMenu::setReportingOptions(const std::vector<ReportingOption>& catalogue) {
    options = catalogue;
    buttonVARSA->set_sensitive(countReportingOptions(options, kVarsaModule) > 0);
}

void WinModulesMenu::showHelp() {
    openHelp("modules-menu");
}

void WinModulesMenu::onVarsa() {
    setStatus("Ingresando a VARSA...");
    if (application != nullptr) application->showReportingOptions(kVarsaModule, true);
}
