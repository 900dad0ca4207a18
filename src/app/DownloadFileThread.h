// Downloads the installer of a published update into
// "updates/Actualizacion.TARNEL.exe" under the start directory (the folder
// comes with the installation) and checks its SHA-1 digest against the one
// the version reply gave. The program runs the file only when it passed:
// it is written readable by its owner alone and made executable after the
// check. Progress goes to the GUI's download window through the main loop.
// The application keeps one; setup() before each run.

#ifndef TARNEL_APP_DOWNLOADFILETHREAD_H
#define TARNEL_APP_DOWNLOADFILETHREAD_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "WorkerThread.h"

class GuiFacade;

class DownloadFileThread : public WorkerThread {
public:
    DownloadFileThread();
    // Waits for a run under way; call cancel() first not to wait for the
    // whole transfer.
    ~DownloadFileThread() override;

    // Stores the inputs and resets the counts (total unknown, -1) and the
    // results. `gui` gets the progress, on the GUI thread, until this object
    // goes. Not to be called while a run is going (join() first).
    void setup(const CompletionSlot& done, GuiFacade* gui, const std::string& url,
               const std::string& expectedHash);
    // A HEAD of the address for the size, then the GET into the file, each
    // following up to 500 redirects, every address of the chain https unless
    // on this machine; then the digest, compared ignoring case. Then the
    // slot, also after a cancel.
    void run() override;
    // Callable from any thread: the transfer stops within about a second
    // and the run ends without success; its slot still runs.
    void cancel();

    // True while run() executes.
    bool isRunning() const { return running; }
    bool wasCancelled() const { return cancelled; }
    bool isOk() const { return ok; }
    std::string getMessage() const { return message; }
    // Bytes of the installer received, and its announced size (-1 when the
    // server did not say); read them once the run has ended.
    std::int64_t getDownloaded() const { return downloaded; }
    std::int64_t getTotal() const { return total; }

    // The installer's path under the start directory.
    static std::string installerPath();

    // Where the progress of a run goes; shared with the records on their
    // way to the GUI thread, which therefore never reach a facade that is
    // gone.
    struct ProgressTarget;

private:
    struct Transfer;

    bool openInstaller();
    void closeInstaller();
    // The HEAD: `total` from the last response of the chain.
    bool queryTotal();
    bool download();
    bool digestMatches();
    // A received block of the installer: into the file, and its progress
    // posted. False when the file cannot take it.
    bool store(const char* data, size_t size);

    CompletionSlot done;
    std::shared_ptr<ProgressTarget> progress;
    std::string url;
    std::string expectedHash;
    int installerFile;
    std::int64_t downloaded;
    std::int64_t total;
    bool ok;
    std::string message;
    std::atomic<bool> cancelled;
    std::atomic<bool> running;
};

#endif
