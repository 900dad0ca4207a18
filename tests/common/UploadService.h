// The upload service (<build>/bin/tarnel-uploadsvc) run for a test: a copy
// of it in a run folder of the test's own (parametros.ini and logs/ beside
// it), started as the service manager starts it (TARNEL_UPLOADSVC_SERVICE=1)
// and stopped the way it is stopped (SIGTERM). Needs TARNEL_BINARY_DIR and
// the program built before the test (add_dependencies on tarnel-uploadsvc).

#ifndef TARNEL_TESTS_COMMON_UPLOADSERVICE_H
#define TARNEL_TESTS_COMMON_UPLOADSERVICE_H

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"

class UploadService {
public:
    // Copies the program into `folder` (replacing an earlier copy); its path.
    static std::string copyInto(const std::string& folder) {
        const std::string copy = folder + "/tarnel-uploadsvc";
        std::filesystem::copy_file(std::string(TARNEL_BINARY_DIR) + "/bin/tarnel-uploadsvc", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    // Starts the copy in `folder` under the service variable. It is started
    // from `workDir` (default: `folder`), where its standard output goes to
    // "service-output.txt"; it changes to its own folder itself. With
    // `copy` false the copy already there is started.
    explicit UploadService(const std::string& folder, std::string workDir = "", bool copy = true)
        : program(copy ? copyInto(folder) : folder + "/tarnel-uploadsvc") {
        if (workDir.empty()) workDir = folder;
        started = startProgramIn(workDir, {"/usr/bin/env", "TARNEL_UPLOADSVC_SERVICE=1", program},
                                 "service-output.txt");
    }
    // A service still running is killed.
    ~UploadService() {
        if (started.pid > 0) finishProgramWithin(started, std::chrono::milliseconds(0));
    }
    UploadService(const UploadService&) = delete;
    UploadService& operator=(const UploadService&) = delete;

    // Sends `signal` and waits at most `limit` for the end (then kills it:
    // exitCode -1). Once only.
    ProgramRun stop(std::chrono::milliseconds limit = std::chrono::milliseconds(5000),
                    int signal = SIGTERM) {
        if (started.pid > 0) kill(started.pid, signal);
        ProgramRun run = finishProgramWithin(started, limit);
        started.pid = -1;
        return run;
    }

    pid_t pid() const { return started.pid; }
    const std::string& path() const { return program; }

private:
    std::string program;
    StartedProgram started;
};

#endif  // TARNEL_TESTS_COMMON_UPLOADSERVICE_H
