#include "CheckServerThread.h"

#include "Authentication.h"
#include "ReplyFile.h"
#include "Util.h"
#include "ValResultHandler.h"

const char* const CheckServerThread::kExpectedReply =
    "Este mensaje indica que se ha conectado con el servidor central.";

namespace {

const long kTimeoutMs = 10000;

}  // namespace

CheckServerThread::CheckServerThread() : ok(false), unexpectedReply(false) {}

CheckServerThread::~CheckServerThread() {
    join();
}

std::string CheckServerThread::replyFilePath() {
    return startDirectory() + "/data/test_server_response.html";
}

void CheckServerThread::setup(const CompletionSlot& newDone, const std::string& newUrl) {
    done = newDone;
    url = newUrl;
    ok = false;
    unexpectedReply = false;
    message.clear();
}

void CheckServerThread::run() {
    ok = check();
    complete(done);
}

bool CheckServerThread::check() {
    const std::string replyPath = replyFilePath();
    ReplyFile::discard(replyPath);
    std::string body;
    if (!Util::httpGet(url, &body, kTimeoutMs, kTimeoutMs)) {
        message = Authentication::kConnectionMessage;
        return false;
    }
    ReplyFile::store(replyPath, body);
    if (body != kExpectedReply) {
        message = "Existen problemas con la configuración de red.";
        unexpectedReply = true;
        return false;
    }
    message = Authentication::kNoErrors;
    return true;
}
