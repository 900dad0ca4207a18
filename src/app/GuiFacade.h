// What the application controller needs of the user interface: the
// operations with which it places screens, opens windows and dialogs and
// passes on progress. The toolkit's Gui implements it (and so is the
// progress target of every validation); the application and its tests see
// only this, so the controller links no toolkit. Every operation runs on
// the GUI thread; workers reach it through posts to the main loop.

#ifndef TARNEL_APP_GUIFACADE_H
#define TARNEL_APP_GUIFACADE_H

#include <cstdint>
#include <string>
#include <vector>

#include "ValidationProgressTarget.h"

class Application;
class FileUploader;
class PartialValidationOptions;
class ReportingOption;
class ResourceCheckingThread;
class Validator;
class WinMain;

class GuiFacade : public ValidationProgressTarget {
public:
    // The kinds of message dialog, numbered as the toolkit numbers them.
    enum MessageType {
        MESSAGE_INFO = 0,
        MESSAGE_WARNING = 1,
        MESSAGE_QUESTION = 2,
        MESSAGE_ERROR = 3,
    };

    ~GuiFacade() override = default;

    // The controller hands itself over right after making the facade; every
    // screen made later gets it.
    virtual void setApplication(Application* application) = 0;
    // Shows the login panel and runs the main loop until the main window is
    // hidden (hideAll).
    virtual void run() = 0;

    // The login panel with the status text and the user name filled in; its
    // Enter button is usable when `sensitive`.
    virtual void showLogin(const std::string& status, const std::string& user,
                           bool sensitive) = 0;
    // The main menu; `showBack` when the login listed reporting options.
    virtual void showMenu(bool showBack) = 0;
    virtual void showModulesMenu(const std::vector<ReportingOption>& options,
                                 const std::string& status) = 0;
    virtual void showValidationOptions(const std::string& moduleId, const std::string& status,
                                       const std::vector<ReportingOption>& options) = 0;
    virtual void showValidateFolder(const std::string& folder, std::int32_t errorLimit,
                                    PartialValidationOptions* options) = 0;
    virtual void showValidating() = 0;
    virtual void showValidationResults(Validator* validator) = 0;
    virtual void showPrepareForSending() = 0;
    // `colour` is a colour name, empty for the default one.
    virtual void updatePrepareForSending(const std::string& text, double progress,
                                         const std::string& colour) = 0;
    virtual void enablePrepareForSending() = 0;

    // The update download window; returns only once it is hidden.
    virtual void showDownloading() = 0;
    virtual void hideDownloadWindow() = 0;
    // `total` is -1 while the size is unknown.
    virtual void updateDownloadProgress(std::int64_t downloaded, std::int64_t total) = 0;
    // The history window over `validator`; returns once it is closed.
    virtual void showHistory(Validator* validator) = 0;
    virtual void showResources() = 0;
    virtual void updateResourcesWindow(ResourceCheckingThread* monitor) = 0;
    // The transfer status window over `uploader`; returns once it is closed.
    virtual void showUploadStatus(FileUploader* uploader) = 0;

    // The bold red line under the banner.
    virtual void setMessage(const std::string& text) = 0;
    // The period line of the bottom bar, plain text.
    virtual void setPeriodLabel(const std::string& text) = 0;
    // A dialog with one Close button. `message` is markup: text from outside
    // the program goes through Util::escapeXml first.
    virtual void showMessage(const std::string& title, const std::string& message,
                             MessageType type, bool modal) = 0;
    // A modal Yes/No question (markup as above); true only for Yes.
    virtual bool askYesNo(const std::string& title, const std::string& message) = 0;
    // A modal dialog over the main window with `text` as plain text: one OK
    // button, or Yes and No when `yesNo`. True only for Yes.
    virtual bool showMainWindowDialog(const std::string& title, const std::string& text,
                                      MessageType type, bool yesNo) = 0;
    // The parent of the controller's own dialogs.
    virtual WinMain* getMainWindow() = 0;
    // Hides every window, which ends run().
    virtual void hideAll() = 0;
};

#endif
