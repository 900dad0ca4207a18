// After each login, asks the central server which version of the program
// is published, where its installer is and what SHA-1 digest the installer
// has. The reply is "version|address|digest", the version being integers
// joined by "."; the application compares it with its own and offers the
// update. The application keeps one; setup() before each run.

#ifndef TARNEL_APP_CHECKVERSIONTHREAD_H
#define TARNEL_APP_CHECKVERSIONTHREAD_H

#include <cstdint>
#include <string>
#include <vector>

#include "WorkerThread.h"

class CheckVersionThread : public WorkerThread {
public:
    CheckVersionThread();
    ~CheckVersionThread() override;

    // Stores both and clears the results of the previous run.
    void setup(const CompletionSlot& done, const std::string& url);
    // GETs the address (10 s to connect, 10 s in all; https unless on this
    // machine), reads the reply, then the slot.
    void run() override;

    // A reply came and had the three parts and a version of integers.
    bool isOk() const { return ok; }
    std::string getMessage() const { return message; }
    std::string getDownloadUrl() const { return downloadUrl; }
    std::string getHash() const { return hash; }
    // The published version, one number per piece; empty unless ok.
    const std::vector<std::uint32_t>& getVersion() const { return version; }

    // Whether `localVersion` is not older than the published one, piece by
    // piece as unsigned numbers. Versions with different numbers of pieces
    // never count as up to date.
    bool isUpToDate(const std::string& localVersion) const;

private:
    // Splits at "." into *pieces; false (and *pieces empty) when a piece is
    // no integer. Each piece is read as strtoul reads it into 32 bits.
    static bool parseVersion(const std::string& text, std::vector<std::uint32_t>* pieces);

    CompletionSlot done;
    std::string url;
    std::string reply;
    std::vector<std::uint32_t> version;
    std::string downloadUrl;
    std::string hash;
    bool ok;
    std::string message;
};

#endif
