#include "WinValidateFolder.h"

#include <gtkmm/button.h>
#include <gtkmm/filechooserbutton.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/stock.h>

#include <filesystem>
#include <iostream>

#include "Application.h"
#include "GuiFacade.h"
#include "GuiUtil.h"
#include "ResourceCheckingThread.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "WorkerThread.h"

namespace {

const Gtk::AttachOptions kGrow = Gtk::EXPAND | Gtk::FILL;

SystemResources& machineResources() {
    static SystemResources resources;
    return resources;
}

// A blank widget that hides what lies under it in its table cell; kept on
// top of the cell's other widgets whenever it is mapped.
std::unique_ptr<Gtk::DrawingArea> makePlaceholder() {
    auto placeholder = std::make_unique<Gtk::DrawingArea>();
    Gtk::DrawingArea* area = placeholder.get();
    area->signal_map().connect([area] {
        if (Glib::RefPtr<Gdk::Window> window = area->get_window()) window->raise();
    });
    return placeholder;
}

}  // namespace

void WinValidateFolder::setSystemResources(const SystemResources& resources) {
    machineResources() = resources;
}

WinValidateFolder::WinValidateFolder(BaseObjectType* cobject,
                                     const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    // The folder row: an entry and a button in place of the Glade chooser.
    xml->get_widget("tableParams", tableParams);
    Gtk::Label* labelSelectFolder = nullptr;
    xml->get_widget("labelSelectFolder", labelSelectFolder);
    Gtk::FileChooserButton* chooser = nullptr;
    xml->get_widget("filechooserValidateFolder", chooser);
    tableParams->remove(*chooser);  // its only holder: this destroys it

    folderEntry = Gtk::manage(new Gtk::Entry());
    folderEntry->set_name("entryFolder");
    tableParams->attach(*folderEntry, 1, 3, 0, 1, kGrow, kGrow, 0, 0);
    auto* selectButton = Gtk::manage(new Gtk::Button("Seleccionar...", false));
    selectButton->set_name("buttonSelectFolder");
    GuiUtil::setBackgroundColor(*selectButton, 0.32, 0.6, 0.8);
    selectButton->signal_clicked().connect(
        sigc::mem_fun(*this, &WinValidateFolder::onSelectFolderClicked));
    auto* selectAlignment = Gtk::manage(new Gtk::Alignment(0.8, 0.8, 0.4, 0.4));
    selectAlignment->add(*selectButton);
    tableParams->attach(*selectAlignment, 3, 4, 0, 1);

    Gtk::Button* buttonValidateAndSend = nullptr;
    Gtk::Button* buttonMenu = nullptr;
    Gtk::Button* buttonClose = nullptr;
    xml->get_widget("buttonValidateAndSend", buttonValidateAndSend);
    xml->get_widget("buttonMenu", buttonMenu);
    xml->get_widget("buttonClose", buttonClose);
    buttonValidateAndSend->signal_clicked().connect(
        sigc::mem_fun(*this, &WinValidateFolder::onValidateClicked));
    buttonMenu->signal_clicked().connect(sigc::mem_fun(*this, &WinValidateFolder::onMenuClicked));
    buttonClose->signal_clicked().connect(
        sigc::mem_fun(*this, &WinValidateFolder::onCloseClicked));

    const std::string driveRoot = Application::getInitialDriveRoot();
    std::cout << "Root folder " << driveRoot << std::endl;
    // Without drive letters the root says nothing of where the data goes:
    // the disk watched is the start directory's own file system.
    resourceThread = std::make_unique<ResourceCheckingThread>(
        [this](ResourceCheckingThread*) { postResourceUpdate(); }, startDirectory(),
        machineResources());
    resourceThread->start();

    xml->get_widget("alignmentResources", alignmentResources);
    xml->get_widget("boxResources", boxResources);
    xml->get_widget_derived("eventboxResourceDetails", eventboxResourceDetails);
    xml->get_widget("labelResources", labelResources);
    xml->get_widget("tableResources", tableResources);
    xml->get_widget("imageResources", imageResources);
    imageResources->set(GuiUtil::gladePath("warn.png"));
    resourcePlaceholder = makePlaceholder();
    resourcePlaceholder->set_name("placeholderResources");
    tableResources->attach(*resourcePlaceholder, 0, 1, 0, 1);
    resourcePlaceholderAttached = true;
    eventboxResourceDetails->signal_button_release_event().connect(
        sigc::mem_fun(*this, &WinValidateFolder::onResourceDetailsReleased));

    GuiUtil::decorateFlowButton(*buttonValidateAndSend, "boton_5_c.png");
    GuiUtil::decorateFlowButton(*buttonMenu, "boton_6_c.png");
    GuiUtil::decorateFlowButton(*buttonClose, "boton_7_c.png");

    xml->get_widget("checkbuttonEnableErrorLimit", checkbuttonEnableErrorLimit);
    checkbuttonEnableErrorLimit->signal_toggled().connect(
        sigc::mem_fun(*this, &WinValidateFolder::onEnableErrorLimitToggled));
    xml->get_widget("spinbuttonErrorLimit", spinbuttonErrorLimit);
    xml->get_widget("alignmentSpinButton", alignmentSpinButton);
    // Kept alive while it is out of its alignment.
    spinbuttonErrorLimit->reference();
    if (!checkbuttonEnableErrorLimit->get_active()) alignmentSpinButton->remove();

    xml->get_widget("checkbuttonSelectedValidations", checkbuttonSelectedValidations);
    checkbuttonSelectedValidations->signal_toggled().connect(
        sigc::mem_fun(*this, &WinValidateFolder::onSelectedValidationsToggled));
    xml->get_widget("checkbuttonRequiredPercentages", checkbuttonRequiredPercentages);
    xml->get_widget("checkbuttonReferences", checkbuttonReferences);
    xml->get_widget("checkbuttonXmlSummary", checkbuttonXmlSummary);
    xml->get_widget("checkbuttonRulesAndFormat", checkbuttonRulesAndFormat);
    kindsPlaceholder = makePlaceholder();
    kindsPlaceholder->set_name("placeholderKinds");
    if (!checkbuttonSelectedValidations->get_active())
        tableParams->attach(*kindsPlaceholder, 2, 4, 2, 4, kGrow, kGrow, 0, 0);
}

WinValidateFolder::~WinValidateFolder() {
    resourceThread->stop();
    resourceThread->join();
    resourceThread.reset();
    // Samples posted before the monitor ended must not reach this panel.
    dropMainLoopPosts(this);
    spinbuttonErrorLimit->unreference();
}

void WinValidateFolder::setApplication(Application* app) {
    AppWindow::setApplication(app);
    if (app == nullptr) return;
    const IniFile& settings = app->getIniFile();
    resourceThread->setMaxCpuPercent(settings.GetValueI("resources", "cpu", 100));
    resourceThread->setMinFreeMemoryMb(settings.GetValueI("resources", "ram", 100));
    resourceThread->setMinFreeDiskMb(settings.GetValueI("resources", "disk", 1));
}

void WinValidateFolder::setFolder(const std::string& path) {
    // Bound to this panel: the toolkit drops the call when the panel goes
    // before the main loop runs it.
    Glib::signal_idle().connect_once(
        sigc::bind(sigc::mem_fun(*this, &WinValidateFolder::updateFileEntry), path));
}

void WinValidateFolder::updateFileEntry(const std::string& path) {
    folderEntry->set_text(path);
}

void WinValidateFolder::setErrorLimit(int limit) {
    std::cout << "Set spin button to " << limit << std::endl;
    spinbuttonErrorLimit->set_value(limit);
}

void WinValidateFolder::setPartialOptions(const PartialValidationOptions& options) {
    checkbuttonSelectedValidations->set_active(options.isPartial());
    checkbuttonRulesAndFormat->set_active(options.shouldValidateFormat() &&
                                          options.shouldValidateRules());
    checkbuttonReferences->set_active(options.shouldValidateReferences());
    checkbuttonRequiredPercentages->set_active(options.shouldValidateRequiredPercentages());
    checkbuttonXmlSummary->set_active(options.shouldValidateXmlSummary());
}

void WinValidateFolder::showHelp() {
    openHelp("select-folder");
}

void WinValidateFolder::onSelectFolderClicked() {
    Gtk::FileChooserDialog dialog("Please select a folder.", Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) dialog.set_transient_for(*window);
    dialog.set_modal(true);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_ACCEPT);
    const std::string current = folderEntry->get_text();
    std::error_code error;
    if (!current.empty() && std::filesystem::is_directory(current, error))
        dialog.set_current_folder(current);
    std::string chosen;
    if (dialog.run() == Gtk::RESPONSE_ACCEPT) chosen = dialog.get_filename();
    dialog.hide();
    if (chosen.empty()) {
        std::cout << "Failed to select a folder." << std::endl;
        return;
    }
    std::cout << "The folder selected was " << chosen << std::endl;
    setFolder(Glib::ustring(chosen).validate() ? chosen : Glib::filename_display_name(chosen).raw());
}

bool WinValidateFolder::warn(const std::string& title, const std::string& message, bool question) {
    Gtk::MessageDialog dialog(message, true, Gtk::MESSAGE_WARNING,
                              question ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK, true);
    dialog.set_title(title);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    return dialog.run() == Gtk::RESPONSE_YES;
}

void WinValidateFolder::onValidateClicked() {
    const std::string folder = folderEntry->get_text();
    std::cout << "folder=" << folder << std::endl;
    if (application == nullptr) return;
    if (!Util::fileExists(folder)) {
        application->getGui()->showMessage(
            "Error",
            folder.empty()
                ? "Por favor ingrese el nombre de la carpeta donde se encuentran los archivos"
                : "La ruta especificada no existe: " + Util::escapeXml(folder),
            GuiFacade::MESSAGE_ERROR, true);
        return;
    }
    const bool partial = checkbuttonSelectedValidations->get_active();
    const bool rulesAndFormat = checkbuttonRulesAndFormat->get_active();
    const bool requiredPercentages = checkbuttonRequiredPercentages->get_active();
    const bool references = checkbuttonReferences->get_active();
    const bool xmlSummary = checkbuttonXmlSummary->get_active();
    PartialValidationOptions options;
    if (partial && !(rulesAndFormat && requiredPercentages && references && xmlSummary)) {
        if (!(rulesAndFormat || requiredPercentages || references || xmlSummary)) {
            warn("Error", "Seleccione al menos una opción para la validacion parcial.", false);
            return;
        }
        if (!warn("Confirmación",
                  "Los archivos validados parcialmente no pueden ser enviados a la "
                  "Superintendencia. ¿Desea continuar?",
                  true))
            return;
        options = PartialValidationOptions(true, rulesAndFormat, rulesAndFormat,
                                           requiredPercentages, references, xmlSummary);
    }
    const int limit =
        checkbuttonEnableErrorLimit->get_active() ? spinbuttonErrorLimit->get_value_as_int() : 0;
    application->startValidation(folder, limit, false, options);
}

void WinValidateFolder::onMenuClicked() {
    if (application != nullptr) application->showMainMenu();
}

void WinValidateFolder::onCloseClicked() {
    if (application != nullptr) application->requestQuit();
}

void WinValidateFolder::onEnableErrorLimitToggled() {
    if (checkbuttonEnableErrorLimit->get_active()) {
        if (alignmentSpinButton->get_child() == nullptr) alignmentSpinButton->add(*spinbuttonErrorLimit);
    } else {
        alignmentSpinButton->remove();
    }
}

void WinValidateFolder::onSelectedValidationsToggled() {
    if (checkbuttonSelectedValidations->get_active()) {
        if (kindsPlaceholder->get_parent() != nullptr) tableParams->remove(*kindsPlaceholder);
    } else if (kindsPlaceholder->get_parent() == nullptr) {
        tableParams->attach(*kindsPlaceholder, 2, 4, 2, 4, kGrow, kGrow, 0, 0);
    }
    show_all();
}

bool WinValidateFolder::onResourceDetailsReleased(GdkEventButton*) {
    if (application != nullptr) application->showResources();
    return false;
}

void WinValidateFolder::postResourceUpdate() {
    postToMainLoop<WinValidateFolder, &WinValidateFolder::onResourceSample>(this);
}

void WinValidateFolder::onResourceSample() {
    if (resourceThread->isLowOnResources()) {
        imageResources->set(GuiUtil::gladePath("warn.png"));
        labelResources->set_alignment(0.1, 0.5);
        labelResources->set_markup(
            "Los recursos disponibles de su computador pueden no ser suficientes para un óptimo "
            "comportamiento de la aplicación. <span color=\"blue\">Ver detalles...</span>");
        if (resourcePlaceholderAttached) {
            tableResources->remove(*resourcePlaceholder);
            resourcePlaceholderAttached = false;
        }
    } else {
        imageResources->clear();
        labelResources->set_text("");
        if (!resourcePlaceholderAttached) {
            tableResources->attach(*resourcePlaceholder, 0, 1, 0, 1);
            resourcePlaceholder->show();
            resourcePlaceholderAttached = true;
        }
    }
    if (application != nullptr) application->updateResourcesWindow(resourceThread.get());
}
