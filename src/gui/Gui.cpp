#include "Gui.h"

#include <gtkmm/messagedialog.h>
#include <libglademm/xml.h>

#include <algorithm>
#include <clocale>
#include <iostream>
#include <locale>

#include "Application.h"
#include "CallbackIcon.h"
#include "GuiUtil.h"
#include "HelpProviderWindow.h"
#include "ProgramVersion.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "WinLogin.h"
#include "WinMain.h"
#include "WinPrepareForSending.h"
#include "WinHistory.h"
#include "WinValidating.h"
#include "WinValidationResults.h"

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
    std::setlocale(LC_NUMERIC, "C");
    messageLabel->set_name("labelMessage");
    periodLabel->set_name("labelPeriod");
    // Kept above the document icon, also when attached again.
    placeholder->signal_map().connect([this] {
        if (Glib::RefPtr<Gdk::Window> window = placeholder->get_window()) window->raise();
    });
}

Gui::~Gui() {
    delete currentPanel;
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

template <class T>
T* Gui::load(const std::string& file, const std::string& root) {
    Glib::RefPtr<Gnome::Glade::Xml> xml = Gnome::Glade::Xml::create(GuiUtil::gladePath(file), root);
    T* screen = nullptr;
    xml->get_widget_derived(root, screen);
    return screen;
}

void Gui::run() {
    mainWindow = load<WinMain>("main.glade", "winMain");
    mainWindow->setApplication(application);
    mainWindow->add(*mainBox);
    mainWindow->set_resizable(false);
    packed = true;

    headerImage = Gtk::manage(new Gtk::Image(GuiUtil::gladePath("top_chico1.png")));
    headerImage->set_name("imageHeader");
    mainBox->pack_start(*headerImage, false, false, 0);

    messageLabel->set_text("");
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

    delete currentPanel;
    currentPanel = nullptr;
    validatingScreen = nullptr;
    prepareForSendingScreen = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
}

void Gui::placePanel(AppWindow* screen, Gtk::Widget* widget) {
    screen->setApplication(application);
    if (currentPanel != nullptr) {
        panelHolder->remove();
        if (!documentIconCovered) coverDocumentIcon();
        if (currentPanel == dynamic_cast<Gtk::Widget*>(validatingScreen)) validatingScreen = nullptr;
        if (currentPanel == dynamic_cast<Gtk::Widget*>(prepareForSendingScreen))
            prepareForSendingScreen = nullptr;
        delete currentPanel;
        currentPanel = nullptr;
    }
    panelHolder->add(*widget);
    currentPanel = widget;
}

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

void Gui::pendingScreen(const std::string& name) {
    std::cout << "[Gui] pantalla pendiente: " << name << std::endl;
}

void Gui::showMenu(bool) {
    pendingScreen("showMenu");
}

void Gui::showModulesMenu(const std::vector<ReportingOption>&, const std::string&) {
    pendingScreen("showModulesMenu");
}

void Gui::showValidationOptions(const std::string&, const std::string&,
                                const std::vector<ReportingOption>&) {
    pendingScreen("showValidationOptions");
}

void Gui::showValidateFolder(const std::string&, std::int32_t, PartialValidationOptions*) {
    pendingScreen("showValidateFolder");
}

void Gui::showDownloading() {
    pendingScreen("showDownloading");
}

void Gui::showResources() {
    pendingScreen("showResources");
}

void Gui::showUploadStatus(FileUploader*) {
    pendingScreen("showUploadStatus");
}

void Gui::hideDownloadWindow() {}

void Gui::updateDownloadProgress(std::int64_t, std::int64_t) {}

void Gui::updateResourcesWindow(ResourceCheckingThread*) {}

void Gui::setMessage(const std::string& text) {
    messageLabel->set_markup("<span font_weight=\"bold\" color=\"#C60000\">" +
                             Util::escapeXml(text) + "</span>");
    messageBox->show();
}

void Gui::setPeriodLabel(const std::string& text) {
    periodLabel->set_text(text);
}

void Gui::showMessage(const std::string& dialogTitle, const std::string& message,
                      MessageType type, bool modal) {
    Gtk::MessageDialog dialog(message, true, static_cast<Gtk::MessageType>(type),
                              Gtk::BUTTONS_CLOSE, modal);
    dialog.set_title(dialogTitle);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.run();
}

bool Gui::askYesNo(const std::string& dialogTitle, const std::string& message) {
    Gtk::MessageDialog dialog(message, true, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
    dialog.set_title(dialogTitle);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.show_all_children();
    return dialog.run() == Gtk::RESPONSE_YES;
}

void Gui::hideAll() {
    if (mainWindow != nullptr) mainWindow->hide();
}

void Gui::resizeKeepingCentre(int width, int height) {
    int x = 0, y = 0, oldWidth = 0, oldHeight = 0;
    mainWindow->get_position(x, y);
    mainWindow->get_size(oldWidth, oldHeight);
    const int centreX = x + oldWidth / 2;
    const int centreY = y + oldHeight / 2;
    mainWindow->set_size_request(width, height);
    mainWindow->resize(width, height);
    mainWindow->move(std::max(0, centreX - width / 2), std::max(0, centreY - height / 2));
    mainWindow->show_all();
}

void Gui::centreOnScreen(int width, int height) {
    mainWindow->resize(width, height);
    Glib::RefPtr<Gdk::Screen> screen = mainWindow->get_screen();
    mainWindow->move((screen->get_width() - width) / 2, (screen->get_height() - height) / 2);
    mainWindow->show_all();
}

// For the screens that change the header or offer the document icon
// (menu, validate-folder and results screens).
void Gui::setHeader(const std::string& image) {
    headerImage->set(GuiUtil::gladePath(image));
}

void Gui::coverDocumentIcon() {
    iconTable->attach(*placeholder, 0, 1, 0, 1);
    documentIconCovered = true;
}

void Gui::uncoverDocumentIcon() {
    iconTable->remove(*placeholder);
    documentIconCovered = false;
}

void Gui::onHelpIconClicked() {
    if (auto* provider = dynamic_cast<HelpProviderWindow*>(currentPanel)) provider->showHelp();
}

void Gui::onDocumentIconClicked() {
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
