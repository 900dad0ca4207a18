// XdgOpenStub: a recording stand-in for xdg-open, first on PATH while the
// object lives, so tests see which addresses the program opens in the
// browser. Make it before the GUI threads start (it changes PATH).

#ifndef TARNEL_TESTS_GUI_XDGOPENSTUB_H
#define TARNEL_TESTS_GUI_XDGOPENSTUB_H

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

class XdgOpenStub {
public:
    XdgOpenStub() : dir("tarnel-xdg-open") {
        const std::string script = dir.write(
            "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir.file("calls.txt") + "'\n");
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        ::setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    }
    ~XdgOpenStub() { ::setenv("PATH", oldPath.c_str(), 1); }
    XdgOpenStub(const XdgOpenStub&) = delete;
    XdgOpenStub& operator=(const XdgOpenStub&) = delete;

    // The argument of every call so far, in order.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream in(dir.file("calls.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Waits until at least `count` calls were made; false on time-out.
    bool waitForCalls(size_t count, int timeoutMs = 5000) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (calls().size() < count) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    TempDir dir;
    std::string oldPath;
};

#endif
