// The controller of the interactive program. It owns the settings, one
// object of every background worker and the GUI facade. Windows never talk
// to each other: they call these operations, and the controller answers by
// calling the facade. Every long operation runs on a worker whose slot
// posts the matching handler (on...) to the GUI main loop; every operation
// and handler here runs on the GUI thread.
//
// The login flow: login() sets up the login request and starts the server
// check; onServerChecked() starts the request or shows the failure;
// onLoginDone() shows the failure, or keeps the user name, shows
// "Verificando versión..." on a panel that cannot be used and starts the
// version check; onVersionChecked() shows its failure, or offers a newer
// version: the installer is downloaded (its window can cancel it), checked
// and started by onInstallerDownloaded(), and the program ends.

#ifndef TARNEL_APP_APPLICATION_H
#define TARNEL_APP_APPLICATION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AuthenticationThread.h"
#include "CheckServerThread.h"
#include "CheckVersionThread.h"
#include "DownloadFileThread.h"
#include "GuiFacade.h"
#include "IniFile.h"
#include "PartialValidationOptions.h"
#include "ReportingOption.h"
#include "UserNameSource.h"
#include "ValidationThread.h"
#include "Validator.h"

class Application : public UserNameSource {
public:
    // Makes the facade; called once, last in the constructor. The program
    // passes one that builds the toolkit's Gui from its command line.
    using GuiFactory = std::function<std::unique_ptr<GuiFacade>()>;

    // Settings not read yet, workers idle, no user, no validation; the
    // facade made last and handed this object.
    explicit Application(const GuiFactory& makeGui);
    // Waits for running workers, takes back their posts that have not run,
    // then deletes the validation tree and the facade.
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Reads "parametros.ini" in the start directory: 0, or 1 when it cannot
    // be read (the program then ends without a window).
    int init();
    // The facade's run: the login panel and the main loop, until hideAll.
    void run();

    // Starts the server check, after which the login request goes out.
    // Ignored while an earlier login (its server check or its request) or
    // another request of the login worker is under way.
    void login(const std::string& user, const std::string& password);
    // The main menu, with its back button when the login listed options.
    void showMainMenu();
    // The last saved validation in the history window, or a warning when
    // there is none or it cannot be read.
    void loadLastResults();
    // Hides every window, which ends the main loop; a running worker is not
    // waited for.
    void requestQuit();
    // The download window's cancel: the transfer stops, the login panel
    // says so.
    void cancelUpdate();

    const IniFile& getIniFile() const { return iniFile; }
    // The user of the last successful login; empty before one.
    std::string getUserName() const override { return userName; }
    GuiFacade* getGui() const { return gui.get(); }
    // The tree of the last validation started or loaded; null at first.
    Validator* getValidator() const { return validator.get(); }
    // A worker run is under way (the destructor would wait for it). Every
    // worker kind counts here.
    bool hasRunningWorker() const {
        return loginRunning || authenticationThread.isRunning() || downloadFileThread.isRunning();
    }

    // Completion handlers, posted by the workers' slots.
    void onServerChecked();
    void onLoginDone();
    void onVersionChecked();
    // Starts the checked installer and ends the program with 0; when it
    // cannot, the error and the login panel. Nothing after a cancel.
    void onInstallerDownloaded();

private:
    std::unique_ptr<GuiFacade> gui;
    IniFile iniFile;
    CheckServerThread checkServerThread;
    AuthenticationThread authenticationThread;
    CheckVersionThread checkVersionThread;
    ValidationThread validationThread;
    // fileSendingThread comes here with the submission preparation.
    DownloadFileThread downloadFileThread;
    std::string userName;
    std::string periodState;
    ReportingOption currentOption;
    std::string lastFolder;
    std::int32_t maxErrors;
    PartialValidationOptions partialOptions;
    std::unique_ptr<Validator> validator;
    // From login() until its flow (server check, login, version check)
    // ends in a handler.
    bool loginRunning;
};

#endif
