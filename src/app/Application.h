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
// With the program up to date, onVersionUpToDate() goes on to the reporting
// options: a module and a period are chosen, their rules downloaded into
// "data/vinfo" and checked against the period asked for; validations then
// run with those rules, and the last one can be prepared for sending.

#ifndef TARNEL_APP_APPLICATION_H
#define TARNEL_APP_APPLICATION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AuthenticationThread.h"
#include "CheckServerThread.h"
#include "CheckVersionThread.h"
#include "DataFolderLock.h"
#include "DownloadFileThread.h"
#include "FileSendingThread.h"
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
    // waited for. During a submission preparation the user is asked first.
    void requestQuit();
    // The download window's cancel: the transfer stops, the login panel
    // says so.
    void cancelUpdate();
    // The transfer window over a queue read from the settings now; returns
    // once it is closed.
    void showUploadStatus();
    // The resources window, and each new sample of the validate-folder
    // screen's monitor for it while it is open.
    void showResources();
    void updateResourcesWindow(ResourceCheckingThread* monitor);

    const IniFile& getIniFile() const { return iniFile; }
    // The user of the last successful login; empty before one.
    std::string getUserName() const override { return userName; }
    GuiFacade* getGui() const { return gui.get(); }
    // The tree of the last validation started or loaded; null at first.
    Validator* getValidator() const { return validator.get(); }
    // A worker run is under way (the destructor would wait for it). Every
    // worker kind counts here.
    bool hasRunningWorker() const {
        return loginRunning || rulesRequestRunning || validationRunning ||
               authenticationThread.isRunning() || downloadFileThread.isRunning() ||
               fileSendingThread.isRunning();
    }

    // Completion handlers, posted by the workers' slots.
    void onServerChecked();
    void onLoginDone();
    void onVersionChecked();
    // Starts the checked installer and ends the program with 0; when it
    // cannot, the error and the login panel. Nothing after a cancel.
    void onInstallerDownloaded();

    // ---- Reporting options, rules download, validations ----------------
    // The version check's way on when the program is up to date: the
    // options of the catalogue the login stored, or the main menu when the
    // login listed none.
    void onVersionUpToDate();
    // The options of module `moduleId` from the stored catalogue: one is
    // requested at once when `firstMenu`; none gives the login panel with
    // "No hay opciones de reporteo..."; several, the period screen.
    void showReportingOptions(const std::string& moduleId, bool firstMenu);
    // showReportingOptions for the module of the last option requested.
    void returnToReportingOptions();
    // Downloads the rules of `option` into "data/vinfo" with the login's
    // user and password. `origin` ("firstmenu", "secondmenu") names the
    // screen a failure returns to. Ignored during a login or another rules
    // request (they share one worker).
    void requestValidations(const ReportingOption& option, const std::string& origin);
    void onValidationsReceived();
    // The period of the stored rules in the header: active or not, and the
    // rules' version in the bottom bar.
    void showPeriodState();
    // The validate-folder screen with the last folder, error limit and
    // options; the limit comes from [error_handling] max_errors the first
    // time (50 when it is no integer).
    void showValidateFolder();
    // Reads the stored rules for `folder`, cleans the data folder's outputs
    // and runs the validation on its worker, the progress going to the GUI.
    // The data folder is locked from here until the results are saved: a
    // folder busy with another run (this program's or another's) is refused
    // with DataFolderLock::kBusyMessage. The arguments are kept for the
    // next validate-folder screen in every case.
    void startValidation(const std::string& folder, std::int32_t errorLimit, bool headerLine,
                         const PartialValidationOptions& options);
    // Deletes the outputs of an earlier run and submission from the data
    // folder and empties its "tmp"; a file that cannot be deleted is
    // reported on standard output and the rest goes on.
    void cleanDataDirectory();
    // Saves the validation (data/ser_valid), then shows its results.
    void onValidationDone();
    // The root of the start directory's drive, for the disk the resource
    // monitor watches: "/" here (a start directory "C:\x" would give "C:\").
    static std::string getInitialDriveRoot();

    // ---- Submission preparation ------------------------------------------
    // Writes the summary files of the last validation (they replace those
    // of an earlier preparation, as integrity records too) and starts
    // packing and queueing its files on the sending worker, the preparation
    // screen showing its progress. A summary that cannot be written stops
    // it there with an error dialog. The data folder is locked until the
    // end (a busy folder is refused as for a validation). Ignored without a
    // validation.
    void startSendPreparation();
    // A queued package marks the validation as being sent and saves it
    // again; then the outcome in a dialog and the preparation screen's menu
    // enabled.
    void onSendPreparationDone();

private:
    std::unique_ptr<GuiFacade> gui;
    IniFile iniFile;
    CheckServerThread checkServerThread;
    AuthenticationThread authenticationThread;
    CheckVersionThread checkVersionThread;
    ValidationThread validationThread;
    FileSendingThread fileSendingThread;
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
    // From requestValidations() until onValidationsReceived().
    bool rulesRequestRunning;
    // From the validation thread's start until its end is handled.
    bool validationRunning;
    // Held from startValidation() until its results are saved, and from
    // startSendPreparation() until its end.
    DataFolderLock dataFolderLock;

    // Takes the data folder's lock; false, with the reason in an error
    // dialog, when it is busy or cannot be taken.
    bool takeDataFolder();
    // The stored catalogue; empty (with a line on standard output) when it
    // cannot be read.
    static std::vector<ReportingOption> readCatalogue();
    // Back to the screen that asked for the rules, with `message`.
    void returnToOrigin(const std::vector<ReportingOption>& catalogue,
                        const std::string& message);
};

#endif
