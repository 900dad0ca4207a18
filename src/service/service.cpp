// tarnel-uploadsvc: the upload service. "install" and "uninstall" manage its
// systemd unit; otherwise, started by the service manager (the unit sets
// TARNEL_UPLOADSVC_SERVICE=1), it runs the upload loop from its own folder,
// where parametros.ini and logs/ are, until SIGTERM or SIGINT. Its start,
// stop and status lines go to logs/tarnel-uploadsvc.log, the loop's own to
// logs/file-uploader.log.

#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "FileUploader.h"
#include "Process.h"
#include "ServiceInstall.h"
#include "ServiceLog.h"

namespace {

enum ServiceState { SERVICE_STOPPED, SERVICE_START_PENDING, SERVICE_STOP_PENDING, SERVICE_RUNNING };

const char* stateName(ServiceState state) {
    switch (state) {
        case SERVICE_STOPPED: return "SERVICE_STOPPED";
        case SERVICE_START_PENDING: return "SERVICE_START_PENDING";
        case SERVICE_STOP_PENDING: return "SERVICE_STOP_PENDING";
        case SERVICE_RUNNING: return "SERVICE_RUNNING";
    }
    return "?";
}

// The state last reported, shared by the service thread and the thread
// that takes the stop signal.
struct {
    std::mutex lock;
    ServiceState currentState = SERVICE_STOPPED;
} gStatus;

// A manual-reset event, not signalled at first. It exists before the
// service thread starts, so a stop that comes early is never lost.
class StopEvent {
public:
    void set() {
        std::lock_guard<std::mutex> guard(lock);
        signalled = true;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return signalled; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
};

StopEvent ghStopEvent;

// Built before main and kept to the end of the process.
FileUploader f;

// The status report: with no service manager to tell, a log line.
void MySetServiceStatus(ServiceState state) {
    std::lock_guard<std::mutex> guard(gStatus.lock);
    gStatus.currentState = state;
    WriteToLog(std::string("Status ") + stateName(state));
}

void reportCurrentState() {
    std::lock_guard<std::mutex> guard(gStatus.lock);
    WriteToLog(std::string("Status ") + stateName(gStatus.currentState));
}

// The service thread: runs the loop, then waits for the stop. A loop that
// ended early (a start check failed) leaves the service idle until then.
void InitService() {
    MySetServiceStatus(SERVICE_START_PENDING);
    MySetServiceStatus(SERVICE_RUNNING);
    WriteToLog("Before f.loop()");
    f.loop();
    WriteToLog("After f.loop()");
    ghStopEvent.wait();
    MySetServiceStatus(SERVICE_STOPPED);
}

// The stop control, on the thread that took the signal. The state is
// reported again before the event is set, so that the final
// SERVICE_STOPPED is always the last status line.
void CtrlHandler() {
    MySetServiceStatus(SERVICE_STOP_PENDING);
    WriteToLog("Attempting to stop FileUploader");
    f.stop();
    reportCurrentState();
    ghStopEvent.set();
}

// In place of the service dispatcher: the stop signals are blocked before
// any thread starts (every thread inherits that) and taken by this one.
int runService() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::puts("StartServiceCtrlDispatcher failed");
        return 0;
    }
    std::thread service;
    try {
        service = std::thread(InitService);
    } catch (const std::system_error&) {
        std::puts("StartServiceCtrlDispatcher failed");
        return 0;
    }
    int taken = 0;
    while (sigwait(&stopSignals, &taken) != 0) {
    }
    CtrlHandler();
    service.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::puts("Usage: servicio [ install | uninstall ]");
        return 1;
    }
    if (argc == 2 && strcasecmp(argv[1], "install") == 0) {
        InstallService();
        return 0;
    }
    if (argc == 2 && strcasecmp(argv[1], "uninstall") == 0) {
        UninstallService();
        return 0;
    }

    // parametros.ini and logs/ are taken relative to the program's folder.
    std::string exe;
    if (!executablePath(exe)) return 2;
    const std::string folder = folderOf(exe);
    if (folder.empty()) return 4;
    std::printf("pBuf=%s\n", folder.c_str());
    std::fflush(stdout);
    if (::chdir(folder.c_str()) != 0) return 3;

    // Only the service manager (or a test standing in for it) sets this.
    const char* manager = std::getenv("TARNEL_UPLOADSVC_SERVICE");
    if (manager == nullptr || std::strcmp(manager, "1") != 0) {
        std::puts("StartServiceCtrlDispatcher failed");
        return 0;
    }
    return runService();
}
