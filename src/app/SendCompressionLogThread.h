// Uploads the log of a submission preparation ("data/preparacion_envio.log")
// to the central server, tagged with the user, the period and the queue id
// of the package, so the server side can follow each preparation. The
// submission worker calls run() on its own thread and waits for it; the
// outcome is a code and a text it shows as a warning line.

#ifndef TARNEL_APP_SENDCOMPRESSIONLOGTHREAD_H
#define TARNEL_APP_SENDCOMPRESSIONLOGTHREAD_H

#include <atomic>
#include <string>

class SendCompressionLogThread {
public:
    // Every text empty, result 0, not running.
    SendCompressionLogThread();
    virtual ~SendCompressionLogThread() = default;

    // Stores the inputs; the password is kept only in its scrambled form.
    // `sendId` may be empty (no package was queued).
    void setParameters(const std::string& url, const std::string& user,
                       const std::string& password, const std::string& periodId,
                       const std::string& filePath, const std::string& sendId);

    // Clears the outcome, then checkPeriod().
    void run();
    // The upload: "usuario", "clave", "id_periodo", "id_envio" and the file
    // as part "file", 10 s to connect and 10 s in all. Any completed
    // transfer is a success (the reply is not read); anything else, a
    // refused address or a missing log file included, is a failure whose
    // text ends with libcurl's result number.
    void checkPeriod();

    // 1 success, 0 failure (also before any run).
    int getResultCode() const { return resultCode; }
    std::string getResponse() const { return response; }
    bool isRunning() const { return running; }

private:
    std::string url;
    std::string user;
    std::string scrambledPassword;
    std::string periodId;
    std::string filePath;
    std::string sendId;
    int resultCode;
    std::string response;
    std::atomic<bool> running;
};

#endif
