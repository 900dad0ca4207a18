// A recording stand-in for xdg-open, first on PATH while the object lives:
// each call leaves its arguments behind, so a test sees which address the
// program would have opened in the browser, and no browser starts.

#ifndef TARNEL_TESTS_COMMON_XDGOPENSTUB_H
#define TARNEL_TESTS_COMMON_XDGOPENSTUB_H

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "TempDir.h"

class XdgOpenStub {
public:
    XdgOpenStub() : folder_("tarnel-xdg-open"), record_(folder_.file("args")) {
        const std::string script = folder_.file("xdg-open");
        {
            std::ofstream out(script, std::ios::binary | std::ios::trunc);
            // Written aside and renamed, so a reader never sees half of it.
            out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << record_ << ".tmp\"\nmv \""
                << record_ << ".tmp\" \"" << record_ << "\"\n";
        }
        ::chmod(script.c_str(), 0700);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (folder_.path() + ":" + savedPath_).c_str(), 1);
    }
    ~XdgOpenStub() { ::setenv("PATH", savedPath_.c_str(), 1); }
    XdgOpenStub(const XdgOpenStub&) = delete;
    XdgOpenStub& operator=(const XdgOpenStub&) = delete;

    // The arguments of the last call as "<count>|<arg>|...", waiting up to
    // `timeoutMs` for one; empty when none came. The record is consumed.
    std::string nextCall(int timeoutMs = 4000) const {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(timeoutMs);
        do {
            std::ifstream in(record_, std::ios::binary);
            if (in) {
                std::string text((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
                std::remove(record_.c_str());
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::string();
    }

private:
    TempDir folder_;
    std::string record_;
    std::string savedPath_;
};

#endif
