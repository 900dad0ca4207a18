// Process helpers of the upload service: the path of its own executable,
// which fixes its working folder and goes into its systemd unit, and running
// systemctl as a child program with its output kept for the message.

#ifndef TARNEL_SERVICE_PROCESS_H
#define TARNEL_SERVICE_PROCESS_H

#include <string>
#include <vector>

// The full path of the running executable (from /proc/self/exe); false
// when it cannot be read.
bool executablePath(std::string& path);
// The folder of a path: the text before its last "/" ("/" for a file in
// the root), or empty when it has none.
std::string folderOf(const std::string& path);

// Runs `argv` (argv[0] looked up on PATH) without a shell, standard input
// from /dev/null and an empty signal mask, and waits for it. `output` gets
// what it wrote to standard output and standard error together, or why it
// could not start. Returns its exit code; -1 when it could not start or was
// ended by a signal.
int runCommand(const std::vector<std::string>& argv, std::string& output);

#endif  // TARNEL_SERVICE_PROCESS_H
