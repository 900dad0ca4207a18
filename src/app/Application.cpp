#include "Application.h"

#include <iostream>

#include "FileUploader.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationOutput.h"

namespace {

const char* const kSettingsFile = "parametros.ini";

// The address with which a browser opens a local file: "file://" and the
// absolute path, each byte outside the plain ones percent-encoded.
std::string fileUrl(const std::string& absolutePath) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolutePath) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
                           c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

}  // namespace

Application::Application(const GuiFactory& makeGui)
    : iniFile(""),
      maxErrors(-1),
      loginRunning(false),
      rulesRequestRunning(false),
      validationRunning(false),
      dataFolderLock(startDirectory() + "/data") {
    gui = makeGui();
    if (gui) gui->setApplication(this);
}

Application::~Application() {
    // Workers first: a run still going uses its inputs and ends in a post.
    downloadFileThread.cancel();
    downloadFileThread.join();
    checkVersionThread.join();
    checkServerThread.join();
    authenticationThread.join();
    validationThread.join();
    fileSendingThread.join();
    // Handlers queued for this object must not run once it is gone.
    dropMainLoopPosts(this);
    validator.reset();
    gui.reset();
}

int Application::init() {
    iniFile.SetPath(startDirectory() + "/" + kSettingsFile);
    return iniFile.ReadFile() ? 0 : 1;
}

void Application::run() {
    // GLib sets its threads up by itself; nothing to initialise first.
    if (gui) gui->run();
}

void Application::login(const std::string& user, const std::string& password) {
    if (loginRunning || authenticationThread.isRunning()) return;
    loginRunning = true;
    authenticationThread.setup(
        [this] {
            std::cout << "Login done" << std::endl;
            postToMainLoop<Application, &Application::onLoginDone>(this);
        },
        user, password, iniFile.GetValue("login", "login_url", ""), Authentication::kListReports,
        startDirectory() + "/data/rinfo", {}, "");
    checkServerThread.setup(
        [this] { postToMainLoop<Application, &Application::onServerChecked>(this); },
        iniFile.GetValue("login", "test_url", ""));
    checkServerThread.start();
}

void Application::onServerChecked() {
    std::cout << "Check server done" << std::endl;
    if (checkServerThread.isOk()) {
        authenticationThread.start();
        return;
    }
    loginRunning = false;
    gui->showLogin(checkServerThread.getMessage(), authenticationThread.getUser(), true);
    if (!checkServerThread.hasUnexpectedReply()) return;
    if (gui->askYesNo("Error",
                      "No fue posible conectarse al servidor, se recomienda revisar la "
                      "configuración de su red (proxy, firewall). ¿Desea ver la respuesta "
                      "recibida al tratar de autenticarse?")) {
        Util::openUrl(fileUrl(CheckServerThread::replyFilePath()));
    }
}

void Application::onLoginDone() {
    if (!authenticationThread.isOk()) {
        loginRunning = false;
        gui->showLogin(authenticationThread.getMessage(), authenticationThread.getUser(), true);
        return;
    }
    userName = authenticationThread.getUser();
    gui->showLogin("Verificando versión...", userName, false);
    checkVersionThread.setup(
        [this] { postToMainLoop<Application, &Application::onVersionChecked>(this); },
        iniFile.GetValue("updates", "url", ""));
    checkVersionThread.start();
}

void Application::showMainMenu() {
    gui->showMenu(authenticationThread.hasReportingOptions());
}

void Application::loadLastResults() {
    ValidationOutput output;
    if (!output.savedValidatorExists()) {
        gui->showMessage("Error", "No hay datos de la última actualización",
                         GuiFacade::MESSAGE_WARNING, true);
        return;
    }
    validator = std::make_unique<Validator>();
    if (output.loadValidator(*validator)) {
        gui->showHistory(validator.get());
        return;
    }
    // A tree read only in part is never shown, nor kept for later use.
    validator.reset();
    gui->showMessage("Error", "No fue posible cargar los datos de la última actualización",
                     GuiFacade::MESSAGE_WARNING, true);
}

void Application::requestQuit() {
    if (fileSendingThread.isRunning() &&
        !gui->askYesNo("Salir", "Está preparando un archivo para su envío. ¿Desea salir?"))
        return;
    gui->hideAll();
}

void Application::showUploadStatus() {
    FileUploader uploader;
    gui->showUploadStatus(&uploader);
}

void Application::showResources() {
    gui->showResources();
}

void Application::updateResourcesWindow(ResourceCheckingThread* monitor) {
    gui->updateResourcesWindow(monitor);
}
