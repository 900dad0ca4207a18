/*
 * Presents a finished validation and leads from it to sending, revalidating or exporting.
 * setValidator fills the texts and adds the notebook pages, but a file page gets its content only
 * when it comes to the front, through onFilePageSwitched. The file tabs report their inner page
 * through tabChanged, and subTab carries it to the next file shown. Because the tabs hold a
 * pointer to this screen, their listeners are removed before the screen is replaced or destroyed.
 */
#include "WinValidationResults.h"

#include <iostream>

#include "Application.h"
#include "AttachmentsValidator.h"
#include "ExportDialogs.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "GuiUtil.h"
#include "ResultsSummary.h"
#include "TabCuadrosEstadisticos.h"
#include "TabInformeFinanciero.h"
#include "TabValidationResults.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValResultTabLabel.h"
#include "ValidationOutput.h"
#include "Validator.h"

WinValidationResults::WinValidationResults(BaseObjectType* cobject,
                                           const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    xml->get_widget("notebookFiles", notebookFiles);
    xml->get_widget("buttonboxBottom", buttonboxBottom);
    xml->get_widget("buttonRevalidate", buttonRevalidate);
    xml->get_widget("buttonGetErrors", buttonGetErrors);
    xml->get_widget("buttonSend", buttonSend);
    xml->get_widget("labelInfo", labelInfo);
    xml->get_widget("eventboxResults", eventboxResults);
    xml->get_widget("labelResults", labelResults);
    xml->get_widget("labelStatus", labelStatus);

    notebookFiles->set_tab_pos(Gtk::POS_LEFT);
    buttonRevalidate->signal_clicked().connect(
        sigc::mem_fun(*this, &WinValidationResults::onRevalidateClicked));
    buttonGetErrors->signal_clicked().connect(
        sigc::mem_fun(*this, &WinValidationResults::onGetErrorsClicked));
    buttonSend->signal_clicked().connect(
        sigc::mem_fun(*this, &WinValidationResults::onSendClicked));
    // The connection is kept because the destructor has to cut it: a notebook being torn down
    // could otherwise still emit page switches into a half-destroyed screen.
    switchConnection = notebookFiles->signal_switch_page().connect(
        sigc::mem_fun(*this, &WinValidationResults::onFilePageSwitched));
    notebookFiles->signal_delete_event().connect([](GdkEventAny*) {
        std::cout << "Deleting files notebook" << std::endl;
        // True marks the event as handled, so GTK's default action for it does not follow.
        return true;
    });
    for (Gtk::Button* button : {buttonRevalidate, buttonGetErrors, buttonSend})
        GuiUtil::setBackgroundColor(*button, 0.32, 0.6, 0.8);
    GuiUtil::setStandardBackground(*notebookFiles);
}

WinValidationResults::~WinValidationResults() {
    std::cout << "~WinValidationResults ini" << std::endl;
    // The notebook and its tabs go after this body: nothing of theirs may
    // call back into the screen by then.
    switchConnection.disconnect();
    removeListenersFromTabs();
    // The validator is read here, so it must still exist when the screen goes. A screen that never
    // received one saves nothing.
    if (validator != nullptr && !historyMode) ValidationOutput().saveValidator(*validator);
    std::cout << "~WinValidationResults end" << std::endl;
}

// Needs the history mode and the application to be set already: the first decides the buttons and
// the sentence, the second gives the user name, which is left empty without an application. Pages
// are appended and none removed, so a second call would double them.
void WinValidationResults::setValidator(Validator* shown) {
    validator = shown;
    FileSetValidator* fileSet = validator->getFileSetValidator();
    labelResults->set_markup(ResultsSummary::title(fileSet != nullptr ? fileSet->getDirectory() : "",
                                                   validator->getValidationTime()));
    labelInfo->set_markup(
        ResultsSummary::info(application != nullptr ? application->getUserName() : "",
                             fileSet != nullptr ? fileSet->getPeriod() : Period()));
    labelInfo->set_alignment(1.0, 0.5);

    // Worked out once for both modes: history uses only the sentence, while a normal screen also
    // takes from it whether the send button is enabled.
    const ResultsSummary::Sending sending = ResultsSummary::sending(*validator, historyMode);
    if (historyMode) {
        for (Gtk::Button* button : {buttonSend, buttonGetErrors, buttonRevalidate})
            button->set_sensitive(false);
        // This button exists only in history mode, where the three others are insensitive; the
        // button box owns it.
        auto* close = Gtk::manage(new Gtk::Button("Cerrar", false));
        close->set_name("buttonClose");
        GuiUtil::setBackgroundColor(*close, 0.32, 0.6, 0.8);
        close->signal_clicked().connect(
            sigc::mem_fun(*this, &WinValidationResults::onCloseClicked));
        buttonboxBottom->pack_start(*close, false, false, 0);
    } else {
        buttonSend->set_sensitive(sending.allowed);
    }
    labelStatus->set_text(sending.sentence);
    // Without a file set the title, the user line and the status sentence are still shown, but the
    // notebook stays empty.
    if (fileSet == nullptr) return;

    // The tab label is the file code plus this deadline suffix: with anno_plazo 2024 and mes_plazo
    // 05, the code AB becomes AB_202405.
    const std::string suffix = fileSet->getProperty("anno_plazo") + fileSet->getProperty("mes_plazo");
    // Must be settled before the first file page is built, since that build opens on subTab.
    subTab = ResultsSummary::firstPage(*fileSet, subTab);
    for (FileValidator* file : fileSet->getFileValidators()) {
        // An optional file that was not delivered gets no page; a required one gets its page even
        // when it is missing.
        if (!file->isRequired() && !file->fileFound()) continue;
        const std::string code = file->getProperty("codigo_archivo");
        TabValidationResults* tab = TabValidationResults::create();
        if (tab == nullptr) continue;
        tab->setFileSetValidator(fileSet);
        tab->setFileCode(code);
        tab->addTabChangeListener(this);
        // The label's flags mean, in order: not run, errors or skipped checks, non-blocking errors
        // or warnings. A file page passes false for the first, while the report and the
        // attachments below work it out.
        notebookFiles->append_page(
            *tab, *Gtk::manage(new ValResultTabLabel(
                      code + "_" + suffix, false,
                      fileSet->fileHasErrors(code) || fileSet->fileHasSkippedValidations(code),
                      fileSet->fileHasNonBlockingErrors(code) || fileSet->fileHasWarnings(code))));
    }

    if (ValInformeFinanciero* report = fileSet->getInformeFinanciero()) {
        Gtk::ScrolledWindow* page = TabInformeFinanciero().build(*report);
        notebookFiles->append_page(
            *page, *Gtk::manage(new ValResultTabLabel(
                       "Informe Financiero", !report->wasExecuted(),
                       report->hasErrors() || report->hasSkippedValidations(),
                       report->hasNonBlockingErrors() || report->hasWarnings())));
        page->show_all();
    }

    const AttachmentsValidator& attachments = fileSet->getAttachmentsValidator();
    if (!attachments.empty()) {
        Gtk::ScrolledWindow* page = TabCuadrosEstadisticos(window()).build(attachments);
        notebookFiles->append_page(
            *page, *Gtk::manage(new ValResultTabLabel(
                       "Cuadros estadísticos", !attachments.wasValidated(),
                       attachments.hasErrors() || attachments.hasSkippedValidations(),
                       attachments.hasNonBlockingErrors() || attachments.hasWarnings())));
    }

    notebookFiles->show_all();
    // Builds page 0 without waiting for the user to switch. If there are no pages, or page 0 is
    // not a file tab, the cast in the handler gives null and nothing is built.
    onFilePageSwitched(nullptr, 0);
}

void WinValidationResults::tabChanged(int page) {
    subTab = page;
}

void WinValidationResults::removeListenersFromTabs() {
    std::cout << "[removeListenersFromTabs] called" << std::endl;
    // Sending and revalidating call this before the screen is replaced, and the destructor calls
    // it again; the flag makes the later call return at once.
    if (listenersRemoved) return;
    listenersRemoved = true;
    for (int number = 0; number < notebookFiles->get_n_pages(); ++number) {
        // The financial report and the statistical tables are pages of another type, added without
        // a listener, so the cast gives null for them and they end in the message branch.
        if (auto* tab = dynamic_cast<TabValidationResults*>(notebookFiles->get_nth_page(number)))
            tab->removeTabChangeListener(this);
        else
            std::cout << "Por que hay un tab NULL??" << std::endl;
    }
}

void WinValidationResults::showHelp() {
    openHelp("results");
}

void WinValidationResults::onFilePageSwitched(GtkNotebookPage*, guint number) {
    auto* tab = dynamic_cast<TabValidationResults*>(
        notebookFiles->get_nth_page(static_cast<int>(number)));
    if (tab == nullptr) {
        std::cout << "Bad cast (file tab) !!" << std::endl;
        return;
    }
    // Runs at each switch with the current subTab: if the user brings inner page 2 to the front in
    // one file, tabChanged stores 2 and the next file opens with build(2).
    if (validator != nullptr) tab->build(subTab);
}

void WinValidationResults::onSendClicked() {
    if (!confirm("La aplicación enviará los archivos al servidor central. ¿Desea continuar?"))
        return;
    removeListenersFromTabs();
    // The sending mark is set once the package is queued. The preparation
    // screen replaces (and deletes) this one: nothing of it is used after.
    if (application != nullptr) application->startSendPreparation();
}

void WinValidationResults::onRevalidateClicked() {
    if (!confirm("Se descartarán los resultados de la actual validación. ¿Desea continuar?"))
        return;
    removeListenersFromTabs();
    // As with sending, nothing of this object is used after the call.
    if (application != nullptr) application->showValidateFolder();
}

void WinValidationResults::onGetErrorsClicked() {
    // The dialogs of an export run their own main loop, so another click can arrive while one is
    // open; the flag drops it. exportErrors has an early return, and resetting the flag here
    // covers every way it returns.
    if (exportBusy || validator == nullptr) return;
    exportBusy = true;
    exportErrors();
    exportBusy = false;
}

void WinValidationResults::exportErrors() {
    const std::string target = ExportDialogs::chooseTarget(
        "errores.csv", {{"Archivo separado por comas", {"*.csv", "*.CSV"}}, {"All", {"*.*"}}},
        "xls");
    // An empty target ends the export without a message.
    if (target.empty()) return;
    std::cout << "Selected file=" << target << std::endl;
    FileSetValidator* fileSet = validator->getFileSetValidator();
    const std::string source = fileSet != nullptr ? fileSet->getErrorsCsvPath() : "";
    std::cout << "Origin file=" << source << std::endl;
    // Checked before copying, so a missing source gets its own message and the target is not
    // touched.
    if (source.empty() || !Util::fileExists(source)) {
        ExportDialogs::tell(window(), "Error",
                            "No fue posible obtener una copia de la planilla de datos. Repetir "
                            "la validación puede resolver el problema.",
                            Gtk::MESSAGE_ERROR);
    } else if (!ExportDialogs::copyOver(source, target)) {
        ExportDialogs::tell(window(), "Error", ExportDialogs::kNotReplaced, Gtk::MESSAGE_ERROR);
    } else {
        ExportDialogs::tell(window(), "Ok", "Listado de errores descargado exitosamente.",
                            Gtk::MESSAGE_INFO);
    }
}

void WinValidationResults::onCloseClicked() {
    // Only hides the window; deleting it is left to its owner.
    if (Gtk::Window* top = window()) top->hide();
}

bool WinValidationResults::confirm(const std::string& question) {
    std::unique_ptr<Gtk::MessageDialog> dialog =
        GuiUtil::messageDialog(window(), question, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_YES_NO);
    dialog->set_title("Confirmación");
    const int answer = dialog->run();
    dialog->hide();
    // Only an explicit Yes counts: closing the dialog gives another response and is taken as No.
    return answer == Gtk::RESPONSE_YES;
}

Gtk::Window* WinValidationResults::window() {
    // For a widget outside any window, get_toplevel returns the topmost container or the widget
    // itself, so the cast is what turns that case into null.
    return dynamic_cast<Gtk::Window*>(get_toplevel());
}
