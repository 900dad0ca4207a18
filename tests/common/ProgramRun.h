// Runs a program as a child process in a given folder and keeps what it
// printed; for the tests that drive the command-line tools end to end.

#ifndef TARNEL_TESTS_COMMON_PROGRAMRUN_H
#define TARNEL_TESTS_COMMON_PROGRAMRUN_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;   // -1 when the child did not exit normally
    std::string output;  // standard output and standard error together
};

// `argv` starts with the program's path. The output goes through the file
// `outputName` in `workDir`, which is left there.
inline ProgramRun runProgramIn(const std::string& workDir, std::vector<std::string> argv,
                               const std::string& outputName = "driver-output.txt") {
    const std::string outputPath = workDir + "/" + outputName;
    std::vector<char*> cargs;
    for (std::string& arg : argv) cargs.push_back(&arg[0]);
    cargs.push_back(nullptr);

    ProgramRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(workDir.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(out, 2);
        execv(cargs[0], cargs.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    std::ifstream in(outputPath, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

#endif
