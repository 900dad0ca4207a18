#include "WinMenu.h"

#include <iostream>

#include "Application.h"
#include "FileUploader.h"
#include "GuiUtil.h"
#include "ValidationOutput.h"

WinMenu::WinMenu(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    xml->get_widget("alignmentButtonBack", alignmentButtonBack);
    xml->get_widget("buttonValidate", buttonValidate);
    xml->get_widget("buttonHistory", buttonHistory);
    xml->get_widget("buttonClose", buttonClose);
    xml->get_widget("buttonFileTransfers", buttonFileTransfers);
    xml->get_widget("buttonBack", buttonBack);
    GuiUtil::decorateFlowButton(*buttonValidate, "boton_1_c.png");
    GuiUtil::decorateFlowButton(*buttonHistory, "boton_2_c.png");
    GuiUtil::decorateFlowButton(*buttonClose, "boton_4_c.png");
    GuiUtil::decorateFlowButton(*buttonFileTransfers, "boton_3_c.png");
    GuiUtil::decorateFlowButton(*buttonBack, "left-icon.png");

    if (!ValidationOutput().savedValidatorExists()) buttonHistory->set_sensitive(false);
    FILE_MAP pending;
    FileUploader().get_pending_uploads(pending);
    if (pending.empty()) {
        buttonFileTransfers->set_sensitive(false);
        buttonFileTransfers->set_tooltip_text("No hay archivos pendientes");
    }

    buttonValidate->signal_clicked().connect(sigc::mem_fun(*this, &WinMenu::onValidate));
    buttonHistory->signal_clicked().connect(sigc::mem_fun(*this, &WinMenu::onHistory));
    buttonFileTransfers->signal_clicked().connect(
        sigc::mem_fun(*this, &WinMenu::onFileTransfers));
    buttonClose->signal_clicked().connect(sigc::mem_fun(*this, &WinMenu::onClose));
    buttonBack->signal_clicked().connect(sigc::mem_fun(*this, &WinMenu::onBack));
}

void WinMenu::showBackButton(bool show) {
    if (show || buttonBack == nullptr) return;
    // Its only holder lets it go, which destroys it.
    alignmentButtonBack->remove();
    buttonBack = nullptr;
}

void WinMenu::showHelp() {
    openHelp("menu");
}

void WinMenu::onValidate() {
    if (application != nullptr) application->showValidateFolder();
}

void WinMenu::onHistory() {
    if (application != nullptr) application->loadLastResults();
}

void WinMenu::onFileTransfers() {
    if (application != nullptr) application->showUploadStatus();
}

void WinMenu::onClose() {
    if (application != nullptr) application->requestQuit();
}

void WinMenu::onBack() {
    std::cout << "back" << std::endl;
    if (application != nullptr) application->returnToReportingOptions();
}
