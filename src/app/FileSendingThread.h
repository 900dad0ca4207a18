// The submission preparation's worker: checks that no validated file changed
// since the validation, packs the data files and the summaries into one 7-Zip
// package with the external packer, lists it, checks the files again, hands
// the package to the upload queue, removes it, and uploads its own log to
// the server. Every step goes to "data/preparacion_envio.log" (this run) and
// "data/preparacion_archivos.log" (all runs) and as a progress line to the
// prepare-for-sending screen. The application keeps one; setup() before each
// run, then start().

#ifndef TARNEL_APP_FILESENDINGTHREAD_H
#define TARNEL_APP_FILESENDINGTHREAD_H

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "FileSendingStatus.h"
#include "FileUploader.h"
#include "Period.h"
#include "WorkerThread.h"

class GuiFacade;
class IntegrityChecker;

// What one preparation works on; copied by value.
struct FileSendingParameters {
    std::string entityId;  // the rules' "id_ccaf"
    Period period;         // the rules' period
    std::string folder;    // the validated folder
    // The last path component of every integrity checker, in their order.
    std::vector<std::string> fileNames;
    // Owned by the validator, which outlives the run.
    std::vector<IntegrityChecker*> integrityCheckers;
    std::string compressionLogUrl;
    std::string user;
    std::string password;

    void set(const std::string& entityId, const Period& period, const std::string& folder,
             const std::vector<std::string>& fileNames,
             const std::vector<IntegrityChecker*>& integrityCheckers,
             const std::string& compressionLogUrl, const std::string& user,
             const std::string& password);
};

class FileSendingThread : public WorkerThread, public FileUploader::FileAddReporter {
public:
    // Outcome before any run: 1, "No se ha ejecutado el envío de archivos".
    FileSendingThread();
    ~FileSendingThread() override;

    // Copies the parameters; `gui` receives the progress. Not to be called
    // while a run is going.
    void setup(const CompletionSlot& done, const FileSendingParameters& parameters,
               GuiFacade* gui);
    // The preparation; the slot is called last, whatever happened.
    void run() override;
    // The upload queue's steps as progress: 0.2, 0.5, 0.9 and 1.0 for
    // generating the id, copying, writing the description and the end.
    void report(FileUploader::FileAddStatus step, const std::string& text) override;

    // True while run() executes (its slot is called before it ends).
    bool isRunning() const { return running; }
    std::string getStatusMessage() const { return statusMessage; }
    // 0 when the package was queued, 1 otherwise.
    int getErrorCode() const { return errorCode; }

    // The package of `parameters` under the start directory:
    // "data/<entityId>_7z_<original period, else end date>.7z", the part
    // after the start directory at most 259 characters. Empty when the
    // entity or the period is no plain file name.
    static std::string packagePath(const FileSendingParameters& parameters);
    // The packer: "lib/7z/7zr" under the start directory when it is there,
    // else "7zr" looked up on PATH.
    static std::string packerPath();

private:
    // Steps 2 to 11 of a run; false when one failed (status set).
    bool prepare(std::string& package, std::string& sendId);
    // Asks every checker again; false at the first file that changed.
    bool checkIntegrity();
    // The packer run on `args` (waiting), its output and exit code logged.
    // False when it could not be run.
    bool runPacker(const std::vector<std::string>& args, std::string& output,
                   std::uint32_t& exitCode);
    // A listing of `archive`, logged after `heading` + the command.
    void listArchive(const std::string& archive, const std::string& heading);
    void setStatus(int code, const std::string& message);
    // One line, time-stamped, into both logs (CR LF line ends).
    void log(const std::string& text);
    // Deletes the package, a failure only logged.
    void removePackage(const std::string& package);

    CompletionSlot done;
    FileSendingParameters parameters;
    GuiFacade* gui;
    FileSendingStatus status;
    std::string statusMessage;
    int errorCode;
    std::atomic<bool> running;
    std::ofstream preparationLog;
    std::ofstream sendingLog;
};

#endif
