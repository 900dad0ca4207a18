// Runs one Authentication request off the GUI thread: the login, and later
// the rules download of a chosen reporting option, which reuses the user
// and password the login stored. The application keeps one for the whole
// program; setup() before each run, then start().

#ifndef TARNEL_APP_AUTHENTICATIONTHREAD_H
#define TARNEL_APP_AUTHENTICATIONTHREAD_H

#include <atomic>
#include <map>
#include <string>

#include "Authentication.h"
#include "WorkerThread.h"

class AuthenticationThread : public WorkerThread {
public:
    AuthenticationThread();
    ~AuthenticationThread() override;

    // Stores the request and clears the ok flag. `origin` names the screen
    // that asked ("firstmenu", "secondmenu" or empty) for its handler. Not
    // to be called while a run is going.
    void setup(const CompletionSlot& done, const std::string& user, const std::string& password,
               const std::string& url, const std::string& action, const std::string& outputFile,
               const std::map<std::string, std::string>& params, const std::string& origin);

    // Authentication::login with the stored inputs, then the slot.
    void run() override;

    // True while run() executes (its slot is called before it ends).
    bool isRunning() const { return running; }
    // The last result code is 4 or 5.
    bool isOk() const { return ok; }
    // The last "listar_reportes" request gave 4; other actions leave it.
    bool hasReportingOptions() const { return reportingOptions; }
    int getResultCode() const { return resultCode; }
    std::string getMessage() const { return authentication.getMessage(); }
    std::string getUser() const { return user; }
    std::string getPassword() const { return password; }
    std::string getOrigin() const { return origin; }

private:
    Authentication authentication;
    CompletionSlot done;
    std::string user;
    // Kept as typed for the later requests of the session; never printed.
    std::string password;
    std::string url;
    std::string action;
    std::string outputFile;
    std::map<std::string, std::string> params;
    std::string origin;
    std::atomic<bool> running;
    bool ok;
    bool reportingOptions;
    int resultCode;
};

#endif
