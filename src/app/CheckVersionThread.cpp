#include "CheckVersionThread.h"

#include <iostream>
#include <limits>

#include "Authentication.h"
#include "ServerAddress.h"
#include "Util.h"

namespace {

const long kTimeoutMs = 10000;

const char* const kUnreadableReply =
    "No fue posible revisar si hay una versión más actual de la aplicación. Inténtelo de "
    "nuevo más tarde.";

// An integer text (Util::isInteger) as a 32-bit strtoul gives it: a value
// too large for 32 bits becomes the largest one, a "-" negates modulo 2^32.
std::uint32_t toUnsigned32(const std::string& text) {
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    size_t at = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        at = 1;
    }
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (value > limit) return static_cast<std::uint32_t>(limit);
    }
    const std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - magnitude) : magnitude;
}

}  // namespace

CheckVersionThread::CheckVersionThread() : ok(false) {}

CheckVersionThread::~CheckVersionThread() {
    join();
}

void CheckVersionThread::setup(const CompletionSlot& newDone, const std::string& newUrl) {
    done = newDone;
    url = newUrl;
    reply.clear();
    version.clear();
    downloadUrl.clear();
    hash.clear();
    ok = false;
    message.clear();
}

void CheckVersionThread::run() {
    std::cout << "Checking with: " << url << std::endl;
    std::string body;
    // The reply names the code the program will run; only a channel that
    // cannot be tampered with may carry it.
    if (!ServerAddress::allowsRequest(url) ||
        !Util::httpGet(url, &body, kTimeoutMs, kTimeoutMs, nullptr, true)) {
        message = Authentication::kConnectionMessage;
        ok = false;
        complete(done);
        return;
    }
    reply = body;
    std::cout << "Received response " << reply << std::endl;
    std::vector<std::string> parts;
    Util::split(reply, "|", parts);
    ok = parts.size() == 3 && parseVersion(parts[0], &version);
    if (ok) {
        downloadUrl = parts[1];
        hash = parts[2];
    } else {
        message = kUnreadableReply;
    }
    complete(done);
}

bool CheckVersionThread::parseVersion(const std::string& text,
                                      std::vector<std::uint32_t>* pieces) {
    pieces->clear();
    std::vector<std::string> texts;
    Util::split(text, ".", texts);
    for (const std::string& piece : texts) {
        if (!Util::isInteger(piece)) {
            pieces->clear();
            return false;
        }
        pieces->push_back(toUnsigned32(piece));
    }
    return true;
}

bool CheckVersionThread::isUpToDate(const std::string& localVersion) const {
    std::vector<std::uint32_t> local;
    parseVersion(localVersion, &local);
    std::cout << "Checking versions..." << std::endl;
    if (local.size() != version.size()) return false;
    for (size_t i = 0; i < local.size(); ++i) {
        std::cout << "version[" << i << "]=" << local[i] << "," << version[i] << std::endl;
        if (local[i] < version[i]) return false;
        if (local[i] > version[i]) return true;
    }
    return true;
}
