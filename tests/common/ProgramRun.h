// Runs a program as a child process in a given folder and keeps what it
// printed; for the tests that drive the command-line tools end to end.

#ifndef TARNEL_TESTS_COMMON_PROGRAMRUN_H
#define TARNEL_TESTS_COMMON_PROGRAMRUN_H

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ProgramRun {
    int exitCode = -1;   // -1 when the child did not exit normally
    std::string output;  // standard output and standard error together
};

// A child started by startProgramIn(), to be waited for by finishProgram().
struct StartedProgram {
    pid_t pid = -1;
    std::string outputPath;
};

// `argv` starts with the program's path. The output goes through the file
// `outputName` in `workDir`, which is left there. Returns at once.
inline StartedProgram startProgramIn(const std::string& workDir, std::vector<std::string> argv,
                                     const std::string& outputName = "driver-output.txt") {
    StartedProgram started;
    started.outputPath = workDir + "/" + outputName;
    std::vector<char*> cargs;
    for (std::string& arg : argv) cargs.push_back(&arg[0]);
    cargs.push_back(nullptr);

    started.pid = fork();
    if (started.pid == 0) {
        const int out = open(started.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(workDir.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(out, 2);
        execv(cargs[0], cargs.data());
        _exit(127);
    }
    return started;
}

// What a child that ended with `status` (from waitpid) printed.
inline ProgramRun endedProgram(const StartedProgram& started, bool ended, int status) {
    ProgramRun run;
    if (ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(started.outputPath, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Waits for the child and reads what it printed.
inline ProgramRun finishProgram(const StartedProgram& started) {
    int status = 0;
    const bool ended = started.pid > 0 && waitpid(started.pid, &status, 0) == started.pid;
    return endedProgram(started, ended, status);
}

// Waits at most `limit` for the child, then kills it (exitCode -1 then), and
// reads what it printed.
inline ProgramRun finishProgramWithin(const StartedProgram& started,
                                      std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    while (started.pid > 0 && (ended = waitpid(started.pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (started.pid > 0 && ended == 0) {
        kill(started.pid, SIGKILL);
        waitpid(started.pid, &status, 0);
    }
    return endedProgram(started, ended == started.pid, status);
}

// Starts the program and waits for it.
inline ProgramRun runProgramIn(const std::string& workDir, std::vector<std::string> argv,
                               const std::string& outputName = "driver-output.txt") {
    return finishProgram(startProgramIn(workDir, std::move(argv), outputName));
}

#endif
