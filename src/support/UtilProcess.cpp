// Running external programs and opening addresses in the browser.
// Programs start from an argument vector (never through a shell), so no
// part of an argument can change what runs.

#include "Util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

extern char** environ;

namespace {

void message(const std::string& line) {
    std::cout << line << std::endl;
}

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// waitpid that survives signals; returns the raw status or -1.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Owns the copy of the address that the background opener works on.
struct UrlOpener {
    explicit UrlOpener(const std::string& address) : url(address) {}
    ~UrlOpener() { message("destructor"); }
    void operator()() const { Util::openUrl(url); }
    std::string url;
};

}  // namespace

bool Util::execute(const std::vector<std::string>& args, bool wait, std::string* output,
                   std::uint32_t* exitCode, const std::vector<std::string>* environment) {
    // Close-on-exec on both ends: children started meanwhile by other
    // threads must not inherit the write end, or the read below never ends.
    int fds[2] = {-1, -1};
    if (wait && ::pipe2(fds, O_CLOEXEC) != 0) {
        message("Fallo CreatePipe");
        return false;
    }
    const int readEnd = fds[0];
    const int writeEnd = fds[1];

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        closeQuietly(readEnd);
        closeQuietly(writeEnd);
        message("Fallo CreatePipe");
        return false;
    }
    int rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0 && wait) {
        rc = posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
        if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, writeEnd, STDERR_FILENO);
    } else if (rc == 0) {
        // Nobody reads a program that runs on its own: its output is dropped.
        rc = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }

    pid_t pid = -1;
    if (rc == 0 && !args.empty()) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        if (environment != nullptr) {
            envp.reserve(environment->size() + 1);
            for (const std::string& entry : *environment) {
                envp.push_back(const_cast<char*>(entry.c_str()));
            }
            envp.push_back(nullptr);
        }
        rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                          environment != nullptr ? envp.data() : environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0 || args.empty()) {
        closeQuietly(readEnd);
        closeQuietly(writeEnd);
        message("Fallo CreateProcessA");
        return false;
    }

    if (!wait) {
        std::thread([pid] { waitFor(pid); }).detach();
        return true;
    }

    if (::close(writeEnd) != 0) {
        message("Fallo CloseHandle");
        closeQuietly(readEnd);
        waitFor(pid);
        return false;
    }
    std::string buffer;
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(readEnd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buffer.append(block, static_cast<size_t>(n));
    }
    ::close(readEnd);
    const int status = waitFor(pid);
    if (output != nullptr) output->swap(buffer);

    if (exitCode == nullptr) return true;
    if (status < 0) {
        message("Fallo GetExitCodeProcess");
        return false;
    }
    std::uint32_t code = 0;
    if (WIFEXITED(status)) {
        code = static_cast<std::uint32_t>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        code = 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    }
    *exitCode = code;
    message("GetExitCodeProcess retorna codigo " + toString(code));
    return true;
}

bool Util::openUrl(const std::string& url) {
    const std::string lower = lowercase(url);
    const bool allowed = lower.compare(0, 7, "http://") == 0 ||
                         lower.compare(0, 8, "https://") == 0 ||
                         lower.compare(0, 5, "file:") == 0;
    if (!allowed) return false;
    std::string scratch;
    return execute({"xdg-open", url}, false, &scratch, nullptr);
}

bool Util::openUrlInThread(const std::string& url) {
    // One opener object for the thread's lifetime: it owns the address.
    std::thread([opener = std::make_unique<UrlOpener>(url)] { (*opener)(); }).detach();
    return true;
}
