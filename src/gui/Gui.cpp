/*
 * Builds the main window, swaps screens in and out of it and runs the dialogs and secondary
 * windows. Each screen is loaded from Glade, handed to placePanel(), which deletes the one before
 * it, and only then filled with its data. run() has to come first, since the show methods use the
 * main window and the panel holder it creates. Progress updates go through typed pointers that are
 * null while their screen or window is absent. Secondary windows run nested main loops, each ended
 * by hiding its window.
 */
#include "Gui.h"

#include <gtkmm/messagedialog.h>
#include <libglademm/xml.h>

#include <algorithm>
#include <clocale>
#include <locale>

#include "Application.h"
#include "CallbackIcon.h"
#include "GuiUtil.h"
#include "HelpProviderWindow.h"
#include "ProgramVersion.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "WinDownload.h"
#include "WinFileTransferStatus.h"
#include "WinHistory.h"
#include "WinLogin.h"
#include "WinMain.h"
#include "WinMenu.h"
#include "WinModulesMenu.h"
#include "WinPrepareForSending.h"
#include "WinResources.h"
#include "WinValidateFolder.h"
#include "WinValidating.h"
#include "WinValidationOptions.h"
#include "WinValidationResults.h"

// The widgets are marked as managed but have no container yet, so nothing frees them until run()
// packs them or the destructor deletes them. The placeholder is held by a unique_ptr instead,
// because it is taken out of its table and put back many times and must survive each removal.
// `loginTitle` copies `title`, which works because `title` is declared before it.
Gui::Gui(int& argc, char**& argv)
    : mainBox(Gtk::manage(new Gtk::VBox(false, 0))),
      messageLabel(Gtk::manage(new Gtk::Label())),
      messageBox(Gtk::manage(new Gtk::EventBox())),
      periodLabel(Gtk::manage(new Gtk::Label())),
      periodBox(Gtk::manage(new Gtk::EventBox())),
      iconTable(Gtk::manage(new Gtk::Table(1, 1))),
      placeholder(std::make_unique<Gtk::DrawingArea>()),
      title(std::string("Tarnel v") + kProgramVersion),
      loginTitle(title) {
    // gtkmm starts once per process: a toolkit already running (a test
    // program's) is used as it is.
    if (Gtk::Main::instance() == nullptr) toolkit = std::make_unique<Gtk::Main>(argc, argv, true);
    // The toolkit took the machine's locale; numbers stay in the C one.
    if (std::locale() != std::locale::classic())
        std::locale::global(
            std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
    // Setting the C++ global locale need not change the C library's one when the combined locale
    // has no name, so the numeric part is set here as well. With a Spanish locale left in place,
    // printf would write 0.5 as "0,5" and strtod would stop at the point when reading "0.5".
    std::setlocale(LC_NUMERIC, "C");
    messageLabel->set_name("labelMessage");
    periodLabel->set_name("labelPeriod");
    // Kept above the document icon, also when attached again.
    placeholder->signal_map().connect([this] {
        // A drawing area has a window of its own only once realized, hence the test before raising
        // it.
        if (Glib::RefPtr<Gdk::Window> window = placeholder->get_window()) window->raise();
    });
}

// The body runs before the members are destroyed, so these widgets go while a toolkit started by
// this object is still alive. After a finished run() `currentPanel` is already null, and the
// resources window may still exist.
Gui::~Gui() {
    delete resourcesWindow;
    delete currentPanel;
    // Once run() has packed the widgets they belong to the main window and went with it; deleting
    // them here as well would free them twice.
    if (!packed) {
        delete messageLabel;
        delete messageBox;
        delete periodLabel;
        delete periodBox;
        delete iconTable;
        delete mainBox;
    }
}

void Gui::setApplication(Application* app) {
    application = app;
}

// T needs the constructor libglademm calls for derived widgets, taking the C object and the Glade
// XML. The callers use the result without testing it, so `root` must name a widget in that file.
// Being defined here, the template can be instantiated only in this source file.
template <class T>
T* Gui::load(const std::string& file, const std::string& root) {
    Glib::RefPtr<Gnome::Glade::Xml> xml = Gnome::Glade::Xml::create(GuiUtil::gladePath(file), root);
    T* screen = nullptr;
    xml->get_widget_derived(root, screen);
    return screen;
}

// Packs the waiting widgets from top to bottom: header, message line, the panel holder, which
// takes the spare height, and the bar at the bottom. The login screen is placed before the loop
// starts, and the window is centred afterwards because it has no meaningful earlier position to
// keep.
void Gui::run() {
    mainWindow = load<WinMain>("main.glade", "winMain");
    mainWindow->setApplication(application);
    mainWindow->add(*mainBox);
    mainWindow->set_resizable(false);
    // From here the window frees the packed widgets, and the destructor must leave them alone.
    packed = true;

    headerImage = Gtk::manage(new Gtk::Image(GuiUtil::gladePath("top_chico1.png")));
    headerImage->set_name("imageHeader");
    mainBox->pack_start(*headerImage, false, false, 0);

    messageLabel->set_text("");
    // The label is shown by itself because show_all() on the window stops at a box marked
    // no-show-all and does not reach its children.
    messageLabel->show();
    messageBox->add(*messageLabel);
    mainBox->pack_start(*messageBox, false, false, 0);
    // Hidden until the first message, also when the window shows all.
    messageBox->set_no_show_all(true);
    messageBox->hide();

    panelHolder = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 1.0, 1.0));
    panelHolder->set_name("alignmentPanel");
    mainBox->pack_start(*panelHolder, true, true, 0);

    periodLabel->set_text("");
    periodBox->add(*periodLabel);

    auto* helpIcon = Gtk::manage(new CallbackIcon(sigc::mem_fun(*this, &Gui::onHelpIconClicked)));
    helpIcon->set_name("iconHelp");
    helpIcon->add(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("help.png"))));
    documentIcon =
        Gtk::manage(new CallbackIcon(sigc::mem_fun(*this, &Gui::onDocumentIconClicked)));
    documentIcon->set_name("iconDocument");
    documentIcon->add(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("document.png"))));
    documentIcon->set_tooltip_text("Descargar resumen de validaciones aplicadas (XLS)");
    // Both widgets share the table's single cell, so covering the icon does not change the layout
    // of the bar.
    iconTable->attach(*placeholder, 0, 1, 0, 1);
    iconTable->attach(*documentIcon, 0, 1, 0, 1);
    documentIconCovered = true;

    auto* bar = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 1.0, 0.6));
    auto* barBox = Gtk::manage(new Gtk::HBox(false, 0));
    barBox->pack_start(*Gtk::manage(new Gtk::Label("       ")), false, false, 5);
    barBox->pack_start(*periodBox, true, true, 5);
    barBox->pack_start(*iconTable, false, false, 5);
    barBox->pack_start(*helpIcon, false, false, 5);
    bar->add(*barBox);
    mainBox->pack_end(*bar, false, false, 5);

    showLogin("", "", true);
    centreOnScreen(550, 440);
    Gtk::Main::run(*mainWindow);

    // The panel goes before the window that contains it. Clearing the pointers makes later
    // progress calls do nothing and makes showMainWindowDialog() fall back to a dialog without
    // parent.
    delete currentPanel;
    currentPanel = nullptr;
    validatingScreen = nullptr;
    prepareForSendingScreen = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
}

// The new screen is already loaded when the old one is deleted, so both exist for a moment. A
// handler of the old panel that leads here must not touch its own members afterwards, since its
// object is gone.
void Gui::placePanel(AppWindow* screen, Gtk::Widget* widget) {
    screen->setApplication(application);
    if (currentPanel != nullptr) {
        panelHolder->remove();
        // Restores the covered state for every new screen; those that offer the document uncover
        // it again after this call.
        if (!documentIconCovered) coverDocumentIcon();
        if (dynamic_cast<WinMenu*>(currentPanel) != nullptr ||
            dynamic_cast<WinValidateFolder*>(currentPanel) != nullptr)
            closeResourcesWindow();
        // The typed pointers are cleared before the delete, so that a progress update arriving
        // later is dropped and does not reach a freed screen. The cast to Gtk::Widget makes both
        // sides of the comparison the same kind of pointer.
        if (currentPanel == dynamic_cast<Gtk::Widget*>(validatingScreen)) validatingScreen = nullptr;
        if (currentPanel == dynamic_cast<Gtk::Widget*>(prepareForSendingScreen))
            prepareForSendingScreen = nullptr;
        delete currentPanel;
        currentPanel = nullptr;
    }
    panelHolder->add(*widget);
    currentPanel = widget;
}

// The message line is emptied here, as in the module and period choosers, so a message for one of
// these screens has to be set after showing it.
void Gui::showLogin(const std::string& status, const std::string& user, bool sensitive) {
    auto* login = load<WinLogin>("login.glade", "widgetLogin");
    placePanel(login, login);
    login->setStatus(status);
    login->setUser(user);
    login->setEnterSensitive(sensitive);
    messageLabel->set_text("");
    mainWindow->set_title(loginTitle);
    resizeKeepingCentre(550, 440);
}

void Gui::showValidating() {
    auto* screen = load<WinValidating>("validating.glade", "widgetValidating");
    placePanel(screen, screen);
    validatingScreen = screen;
    mainWindow->set_title(title);
    resizeKeepingCentre(550, 440);
}

void Gui::showPrepareForSending() {
    auto* screen = load<WinPrepareForSending>("prepare-for-sending.glade", "widgetPrepareForSending");
    placePanel(screen, screen);
    prepareForSendingScreen = screen;
    mainWindow->set_title(title);
    resizeKeepingCentre(1000, 700);
}

void Gui::updateValidatingStatus(const std::string& text, double fraction) {
    if (validatingScreen != nullptr) validatingScreen->update(text, fraction);
}

void Gui::updatePrepareForSending(const std::string& text, double progress,
                                  const std::string& colour) {
    if (prepareForSendingScreen != nullptr) prepareForSendingScreen->update(text, progress, colour);
}

void Gui::enablePrepareForSending() {
    if (prepareForSendingScreen != nullptr) prepareForSendingScreen->enableMenuButton();
}

// ---- Menus, validate-folder screen, transfer and resources windows --------

void Gui::showMenu(bool showBack) {
    auto* menu = load<WinMenu>("menu.glade", "widgetMenu");
    placePanel(menu, menu);
    setHeader("top_chico2.png");
    menu->showBackButton(showBack);
    mainWindow->set_title(title);
    // Must follow placePanel(), which guarantees that the placeholder is in the table. Going from
    // one menu to another covers the icon and then uncovers it, so remove() finds the placeholder
    // each time.
    uncoverDocumentIcon();
    resizeKeepingCentre(550, 440);
}

void Gui::showModulesMenu(const std::vector<ReportingOption>& options, const std::string& status) {
    auto* menu = load<WinModulesMenu>("menu-modulos.glade", "widgetModulesMenu");
    placePanel(menu, menu);
    menu->setReportingOptions(options);
    menu->setStatus(status);
    messageLabel->set_text("");
    mainWindow->set_title(title);
    resizeKeepingCentre(550, 465);
}

void Gui::showValidationOptions(const std::string& moduleId, const std::string& status,
                                const std::vector<ReportingOption>& options) {
    auto* screen = load<WinValidationOptions>("select-validation-mode.glade",
                                              "widgetValidationOptions");
    placePanel(screen, screen);
    screen->setStatus(status);
    screen->setReportingOptions(options, moduleId);
    messageLabel->set_text("");
    mainWindow->set_title(title);
    resizeKeepingCentre(550, 440);
}

// The window lives on the stack and the nested loop keeps this call from returning, so it is
// destroyed only after it has been hidden.
void Gui::showUploadStatus(FileUploader* uploader) {
    WinFileTransferStatus window(uploader);
    window.set_modal(true);
    window.setApplication(application);
    // Returns once the window is hidden.
    Gtk::Main::run(window);
}

void Gui::showValidateFolder(const std::string& folder, std::int32_t errorLimit,
                             PartialValidationOptions* options) {
    auto* screen = load<WinValidateFolder>("validate-folder.glade", "widgetValidateFolder");
    placePanel(screen, screen);
    setHeader("top_chico3.png");
    screen->setFolder(folder);
    screen->setErrorLimit(errorLimit);
    // The conditional makes a temporary copy in both cases, so the screen is not given a reference
    // to the caller's own options.
    screen->setPartialOptions(options != nullptr ? *options : PartialValidationOptions());
    mainWindow->set_title(title);
    uncoverDocumentIcon();
    resizeKeepingCentre(550, 440);
}

void Gui::showResources() {
    // Size and position are set only on creation; a later call just brings the window forward,
    // wherever the user has moved it.
    if (resourcesWindow == nullptr) {
        resourcesWindow = load<WinResources>("resources.glade", "winResources");
        resourcesWindow->set_title("Tarnel");
        centreOnScreen(*resourcesWindow, 800, 100);
    }
    resourcesWindow->present();
}

void Gui::updateResourcesWindow(ResourceCheckingThread* monitor) {
    if (resourcesWindow != nullptr) resourcesWindow->update(monitor);
}

// The pointer is reset so that updates are ignored from now on and the next showResources() builds
// a new window.
void Gui::closeResourcesWindow() {
    if (resourcesWindow == nullptr) return;
    resourcesWindow->hide();
    delete resourcesWindow;
    resourcesWindow = nullptr;
}

// ---------------------------------------------------------------------------

void Gui::showDownloading() {
    // Kept in a member, not a local, so that callbacks run by the nested loop can reach the window
    // through updateDownloadProgress() and hideDownloadWindow().
    downloadWindow = load<WinDownload>("downloading.glade", "windowDownloading");
    downloadWindow->setApplication(application);
    // The main window waits meanwhile: closing it would end the loop of
    // this window, not the program's.
    if (mainWindow != nullptr) downloadWindow->set_transient_for(*mainWindow);
    downloadWindow->set_modal(true);
    Gtk::Main::run(*downloadWindow);
    delete downloadWindow;
    downloadWindow = nullptr;
}

void Gui::hideDownloadWindow() {
    // Hiding is enough: it ends the loop in showDownloading(), which then deletes the window.
    // Deleting it here would leave that method with a freed pointer.
    if (downloadWindow != nullptr) downloadWindow->hide();
}

void Gui::updateDownloadProgress(std::int64_t downloaded, std::int64_t total) {
    if (downloadWindow != nullptr) downloadWindow->setProgress(downloaded, total);
}

// Without the escaping, a "&" or "<" in the text would make Pango reject the markup. Once shown,
// the box stays visible; screens that clear the message only empty the label.
void Gui::setMessage(const std::string& text) {
    messageLabel->set_markup("<span font_weight=\"bold\" color=\"#C60000\">" +
                             Util::escapeXml(text) + "</span>");
    messageBox->show();
}

void Gui::setPeriodLabel(const std::string& text) {
    periodLabel->set_text(text);
}

// The second argument turns markup on, so unlike in showMainWindowDialog() the message may carry
// tags and a literal "&" or "<" must come escaped. run() waits for an answer even when `modal` is
// false. The cast needs MessageType to have the same numeric values as Gtk::MessageType.
void Gui::showMessage(const std::string& dialogTitle, const std::string& message,
                      MessageType type, bool modal) {
    Gtk::MessageDialog dialog(message, true, static_cast<Gtk::MessageType>(type),
                              Gtk::BUTTONS_CLOSE, modal);
    dialog.set_title(dialogTitle);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.run();
}

// The message is read as markup here too.
bool Gui::askYesNo(const std::string& dialogTitle, const std::string& message) {
    Gtk::MessageDialog dialog(message, true, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
    dialog.set_title(dialogTitle);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.show_all_children();
    return dialog.run() == Gtk::RESPONSE_YES;
}

// The text is plain, with markup turned off in both constructors. With `yesNo` false the result is
// false whatever the user does, so it tells nothing about the OK button.
bool Gui::showMainWindowDialog(const std::string& dialogTitle, const std::string& text,
                               MessageType type, bool yesNo) {
    const Gtk::ButtonsType buttons = yesNo ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK;
    std::unique_ptr<Gtk::MessageDialog> dialog =
        mainWindow != nullptr
            ? std::make_unique<Gtk::MessageDialog>(*mainWindow, text, false,
                                                   static_cast<Gtk::MessageType>(type), buttons,
                                                   true)
            : std::make_unique<Gtk::MessageDialog>(text, false,
                                                   static_cast<Gtk::MessageType>(type), buttons,
                                                   true);
    dialog->set_title(dialogTitle);
    dialog->set_position(mainWindow != nullptr ? Gtk::WIN_POS_CENTER_ON_PARENT
                                               : Gtk::WIN_POS_CENTER);
    const int response = dialog->run();
    return yesNo && response == Gtk::RESPONSE_YES;
}

// Hiding the main window ends the loop in run(), which then deletes it. The resources window is
// only hidden and keeps its object.
void Gui::hideAll() {
    if (resourcesWindow != nullptr) resourcesWindow->hide();
    if (mainWindow != nullptr) mainWindow->hide();
}

// A 550x440 window at (300, 200) has its centre at (575, 420), so at 1000x700 it moves to (75,
// 70). From (100, 50) the same change would give (-125, -80), and the clamp puts it at (0, 0) to
// keep the title bar within reach.
void Gui::resizeKeepingCentre(int width, int height) {
    int x = 0, y = 0, oldWidth = 0, oldHeight = 0;
    mainWindow->get_position(x, y);
    mainWindow->get_size(oldWidth, oldHeight);
    const int centreX = x + oldWidth / 2;
    const int centreY = y + oldHeight / 2;
    // The main window is not resizable, so GTK takes its size from the size request; resize()
    // alone would not be enough.
    mainWindow->set_size_request(width, height);
    mainWindow->resize(width, height);
    mainWindow->move(std::max(0, centreX - width / 2), std::max(0, centreY - height / 2));
    mainWindow->show_all();
}

void Gui::centreOnScreen(int width, int height) {
    centreOnScreen(*mainWindow, width, height);
}

void Gui::centreOnScreen(Gtk::Window& window, int width, int height) {
    window.resize(width, height);
    Glib::RefPtr<Gdk::Screen> screen = window.get_screen();
    // On a 1920x1080 screen a 550x440 window goes to (685, 320).
    window.move((screen->get_width() - width) / 2, (screen->get_height() - height) / 2);
    window.show_all();
}

// For the screens that change the header or offer the document icon
// (menu, validate-folder and results screens).
void Gui::setHeader(const std::string& image) {
    // The picture stays until the next call, so a screen that sets no header shows the one left by
    // the screen before.
    headerImage->set(GuiUtil::gladePath(image));
}

void Gui::coverDocumentIcon() {
    iconTable->attach(*placeholder, 0, 1, 0, 1);
    documentIconCovered = true;
}

// Taking the placeholder out does not destroy it, as it is not managed, so coverDocumentIcon() can
// attach the same object again. The flag must follow the table's real content, because
// placePanel() relies on it to avoid attaching the placeholder twice.
void Gui::uncoverDocumentIcon() {
    iconTable->remove(*placeholder);
    documentIconCovered = false;
}

void Gui::onHelpIconClicked() {
    // The cast yields null both without a panel and for a panel that offers no help, and the click
    // then does nothing.
    if (auto* provider = dynamic_cast<HelpProviderWindow*>(currentPanel)) provider->showHelp();
}

void Gui::onDocumentIconClicked() {
    // The ini file's entry wins over the built-in address, which also serves while no application
    // is set. An empty result opens nothing.
    const std::string address =
        application != nullptr
            ? application->getIniFile().GetValue("help", "documento_validaciones",
                                                 AppWindow::makerWebSite())
            : AppWindow::makerWebSite();
    if (!address.empty()) Util::openUrl(address);
}

// ---- Results screen and history window -------------------------------------

void Gui::showValidationResults(Validator* validator) {
    auto* screen = load<WinValidationResults>("validate-results2.glade", "widgetValidationResults");
    placePanel(screen, screen);
    setHeader("top_grande1.png");
    mainWindow->set_title(title);
    resizeKeepingCentre(1000, 700);
    // Once inside the window: the first file page is built at once.
    screen->setValidator(validator);
}

void Gui::showHistory(Validator* validator) {
    WinHistory window(application, validator);
    // Returns once the window is hidden.
    Gtk::Main::run(window);
}
