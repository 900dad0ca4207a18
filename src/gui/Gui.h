// Gui: the toolkit side of the program, the one object through which the
// Application drives the user interface. It owns the toolkit's main loop,
// builds the main window with its header, message line and bottom bar,
// loads each screen from its Glade file under glade/, keeps exactly one
// screen (panel) in the main window and replaces it on request, shows the
// message and question dialogs and forwards progress to the screen that
// shows it. Everything here runs on the GUI thread; workers reach it only
// through callbacks posted to the main loop.

#ifndef TARNEL_GUI_GUI_H
#define TARNEL_GUI_GUI_H

#include <gtkmm/alignment.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/table.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFacade.h"

class AppWindow;
class CallbackIcon;
class WinDownload;
class WinMain;
class WinPrepareForSending;
class WinResources;
class WinValidating;

class Gui : public GuiFacade {
public:
    // Starts the toolkit with the program's arguments (it may take its own
    // options out of them) and the machine's locale, numbers kept in the C
    // locale. Builds the header and bar widgets; no window yet.
    Gui(int& argc, char**& argv);
    ~Gui() override;

    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void setApplication(Application* application) override;
    // Builds the main window from glade/main.glade, shows the login panel
    // in it at 550x440 centred on the screen, and runs the main loop until
    // the window is hidden; the window is deleted on the way out.
    void run() override;

    void showLogin(const std::string& status, const std::string& user, bool sensitive) override;
    void showValidating() override;
    void showPrepareForSending() override;
    // Only while their screen is in place; later calls are dropped.
    void updateValidatingStatus(const std::string& text, double fraction) override;
    void updatePrepareForSending(const std::string& text, double progress,
                                 const std::string& colour) override;
    void enablePrepareForSending() override;

    // ---- Menus, validate-folder screen, transfer and resources windows ----
    // The menu (header top_chico2, document icon offered), the module
    // chooser (550x465) and the period chooser, each built anew.
    void showMenu(bool showBack) override;
    void showModulesMenu(const std::vector<ReportingOption>& options,
                         const std::string& status) override;
    void showValidationOptions(const std::string& moduleId, const std::string& status,
                               const std::vector<ReportingOption>& options) override;
    // The transfer window over `uploader`, modal, until it is closed.
    void showUploadStatus(FileUploader* uploader) override;
    // The validate-folder screen (header top_chico3, document icon offered)
    // with the folder, limit and options of the last start; null options
    // are a full validation.
    void showValidateFolder(const std::string& folder, std::int32_t errorLimit,
                            PartialValidationOptions* options) override;
    // The resources window at 800x100, made on first use and kept until the
    // menu or validate-folder screen is replaced (or hideAll).
    void showResources() override;
    // Ignored while there is no resources window.
    void updateResourcesWindow(ResourceCheckingThread* monitor) override;

    // The update download window from glade/downloading.glade, modal over
    // the main window, with a loop of its own until it is hidden; deleted
    // before this returns.
    void showDownloading() override;
    // Both only while that window exists.
    void hideDownloadWindow() override;
    void updateDownloadProgress(std::int64_t downloaded, std::int64_t total) override;

    // ---- Results screen and history window -----------------------------
    // The results screen of `validator` (header top_grande1.png, 1000x700).
    void showValidationResults(Validator* validator) override;
    // The history window over `validator`, until it is hidden.
    void showHistory(Validator* validator) override;
    // -----------------------------------------------------------------------

    // The red bold line under the header; `text` is plain (escaped here).
    void setMessage(const std::string& text) override;
    void setPeriodLabel(const std::string& text) override;
    // Dialogs without parent, centred on the screen, run until answered.
    void showMessage(const std::string& title, const std::string& message, MessageType type,
                     bool modal) override;
    // False also when the dialog is closed without an answer.
    bool askYesNo(const std::string& title, const std::string& message) override;
    // Centred on the main window (on the screen when there is none).
    bool showMainWindowDialog(const std::string& title, const std::string& text,
                              MessageType type, bool yesNo) override;
    WinMain* getMainWindow() override { return mainWindow; }
    void hideAll() override;

private:
    // Loads `root` of glade/<file> as a T, owned by the caller.
    template <class T>
    T* load(const std::string& file, const std::string& root);
    // Replaces the current panel by `screen` (whose widget part is
    // `widget`), which the Gui then owns.
    void placePanel(AppWindow* screen, Gtk::Widget* widget);
    void resizeKeepingCentre(int width, int height);
    void centreOnScreen(int width, int height);
    void centreOnScreen(Gtk::Window& window, int width, int height);
    void closeResourcesWindow();
    void setHeader(const std::string& image);
    void coverDocumentIcon();
    void uncoverDocumentIcon();
    void onHelpIconClicked();
    void onDocumentIconClicked();

    std::unique_ptr<Gtk::Main> toolkit;  // null when the toolkit was running already
    Application* application = nullptr;
    WinMain* mainWindow = nullptr;
    Gtk::VBox* mainBox;
    Gtk::Image* headerImage = nullptr;
    Gtk::Label* messageLabel;
    Gtk::EventBox* messageBox;
    Gtk::Alignment* panelHolder = nullptr;
    Gtk::Widget* currentPanel = nullptr;
    Gtk::Label* periodLabel;
    Gtk::EventBox* periodBox;
    Gtk::Table* iconTable;
    // Covers the document icon on the screens that do not offer it.
    std::unique_ptr<Gtk::DrawingArea> placeholder;
    CallbackIcon* documentIcon = nullptr;
    bool documentIconCovered = true;
    // The widgets above wait unparented until run() packs them.
    bool packed = false;
    std::string title;
    std::string loginTitle;
    WinValidating* validatingScreen = nullptr;
    WinPrepareForSending* prepareForSendingScreen = nullptr;
    WinDownload* downloadWindow = nullptr;
    // Owned; null when there is none.
    WinResources* resourcesWindow = nullptr;
};

#endif
