// Before every login, fetches the central server's test page and compares
// it with the sentence the server is known to send. That tells a missing
// connection from one where something in between (a proxy, a firewall)
// answers instead of the server; that answer is kept in
// "data/test_server_response.html" under the start directory for the user
// to look at. The application keeps one; setup() before each run.

#ifndef TARNEL_APP_CHECKSERVERTHREAD_H
#define TARNEL_APP_CHECKSERVERTHREAD_H

#include <string>

#include "WorkerThread.h"

class CheckServerThread : public WorkerThread {
public:
    // The page the central server sends, exactly.
    static const char* const kExpectedReply;

    CheckServerThread();
    ~CheckServerThread() override;

    // Stores both and clears the results of the previous run.
    void setup(const CompletionSlot& done, const std::string& url);
    // ok = check(), then the slot.
    void run() override;
    // Deletes the old reply file, GETs the address (10 s to connect, 10 s
    // in all), stores a received body as it came and compares it.
    bool check();

    bool isOk() const { return ok; }
    // A reply arrived and was not the expected page.
    bool hasUnexpectedReply() const { return unexpectedReply; }
    std::string getMessage() const { return message; }

    // The reply file under the start directory.
    static std::string replyFilePath();

private:
    std::string url;
    CompletionSlot done;
    bool ok;
    bool unexpectedReply;
    std::string message;
};

#endif
