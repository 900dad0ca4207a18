// Starts the central-server stand-in of tests/server for one test or fixture
// and stops it when the object goes. The server keeps its state (received
// uploads, the request log, scripted faults) in a folder the test can read.

#ifndef TARNEL_TESTS_COMMON_TESTSERVER_H
#define TARNEL_TESTS_COMMON_TESTSERVER_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

class TestServer {
public:
    // `extraArgs` go to server.py as they are (e.g. {"--tls", cert, key}).
    // port() is 0 when the server did not start.
    explicit TestServer(const std::vector<std::string>& extraArgs = {})
        : state_("tarnel-server") {
        std::vector<std::string> args = {"python3",
                                         std::string(TARNEL_SOURCE_DIR) + "/tests/server/server.py",
                                         "--state", state_.path()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string line;
        char c;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        port_ = std::atoi(line.c_str());
    }
    ~TestServer() { stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The server's state folder, and a file in it.
    const std::string& stateDir() const { return state_.path(); }
    std::string stateFile(const std::string& name) const { return state_.file(name); }

    // Replaces the scripted faults (a JSON list, see server.py); the file is
    // renamed into place so the server never reads half of it.
    void setFaults(const std::string& json) const {
        const std::string tmp = state_.file("faults.json.tmp");
        std::ofstream(tmp, std::ios::binary | std::ios::trunc) << json;
        std::rename(tmp.c_str(), state_.file("faults.json").c_str());
    }
    void clearFaults() const { setFaults("[]"); }

    // One JSON object a line, one line per request handled so far.
    std::vector<std::string> requestLog() const {
        std::vector<std::string> lines;
        std::ifstream in(state_.file("requests.jsonl"), std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    TempDir state_;
    pid_t pid_ = -1;
    int port_ = 0;
};

#endif
