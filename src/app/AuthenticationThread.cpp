#include "AuthenticationThread.h"

#include <iostream>

namespace {

const std::string kDashes(73, '-');

}  // namespace

AuthenticationThread::AuthenticationThread()
    : running(false), ok(false), reportingOptions(false), resultCode(0) {}

AuthenticationThread::~AuthenticationThread() {
    join();
}

void AuthenticationThread::setup(const CompletionSlot& newDone, const std::string& newUser,
                                 const std::string& newPassword, const std::string& newUrl,
                                 const std::string& newAction, const std::string& newOutputFile,
                                 const std::map<std::string, std::string>& newParams,
                                 const std::string& newOrigin) {
    done = newDone;
    user = newUser;
    password = newPassword;
    url = newUrl;
    action = newAction;
    outputFile = newOutputFile;
    params = newParams;
    origin = newOrigin;
    ok = false;
}

void AuthenticationThread::run() {
    running = true;
    std::cout << kDashes << "\n[AuthenticationThread::run] Comenzando..." << std::endl;
    resultCode = authentication.login(user, password, url, action, outputFile, params);
    ok = resultCode == Authentication::kCatalogueReceived ||
         resultCode == Authentication::kRulesReceived;
    if (action == Authentication::kListReports)
        reportingOptions = resultCode == Authentication::kCatalogueReceived;
    complete(done);
    std::cout << "[AuthenticationThread::run] Terminando...\n" << kDashes << std::endl;
    running = false;
}
