#include "DownloadFileThread.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <mbedtls/sha1.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "GuiFacade.h"
#include "ServerAddress.h"
#include "Util.h"
#include "ValResultHandler.h"

namespace {

const long kConnectTimeoutMs = 10000;
// The size query has no body to wait for.
const long kHeadTimeoutMs = 10000;
// The installer may be large and the line slow, so the GET has no total
// time-out; a transfer in which nothing arrives for this long is given up.
const long kStallSeconds = 60;
const int kMaxRedirects = 500;

const char* const kConnectionFailed = "Error al establecer la conexión";
const char* const kDigestMismatch =
    "No fue posible descargar el instalador correctamente, inténtelo nuevamente más tarde";

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The Content-Length of one response's header lines, -1 when it has none
// or it is no number.
std::int64_t contentLength(const std::string& headers) {
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find('\n', start);
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos ||
            lowercase(Util::trim(line.substr(0, colon))) != "content-length")
            continue;
        const std::string value = Util::trim(line.substr(colon + 1));
        if (value.empty() || value.size() > 18 ||
            value.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stoll(value);
    }
    return -1;
}

// SHA-1 of what the descriptor holds from its start, as 40 upper-case hex
// digits; empty when it cannot be read.
std::string sha1OfFile(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return std::string();
    mbedtls_sha1_context context;
    mbedtls_sha1_init(&context);
    bool good = mbedtls_sha1_starts_ret(&context) == 0;
    unsigned char block[65536];
    while (good) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            good = n == 0;
            break;
        }
        good = mbedtls_sha1_update_ret(&context, block, static_cast<size_t>(n)) == 0;
    }
    unsigned char digest[20];
    good = good && mbedtls_sha1_finish_ret(&context, digest) == 0;
    mbedtls_sha1_free(&context);
    if (!good) return std::string();
    static const char* const kHex = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lowercase(a) == lowercase(b);
}

}  // namespace

struct DownloadFileThread::ProgressTarget {
    // Read and cleared on the GUI thread only.
    GuiFacade* gui;
};

namespace {

// One progress count on its way to the GUI thread.
struct ProgressRecord {
    std::shared_ptr<DownloadFileThread::ProgressTarget> target;
    std::int64_t downloaded;
    std::int64_t total;
};

gboolean deliverProgress(gpointer data) {
    std::unique_ptr<ProgressRecord> record(static_cast<ProgressRecord*>(data));
    if (record->target->gui == nullptr) return FALSE;
    // Nothing may unwind through GLib's frames.
    try {
        record->target->gui->updateDownloadProgress(record->downloaded, record->total);
    } catch (const std::exception& failure) {
        std::cout << "Error al mostrar el avance: " << failure.what() << std::endl;
    }
    return FALSE;  // once
}

}  // namespace

// What one request (HEAD or GET) keeps while its redirects are followed.
struct DownloadFileThread::Transfer {
    Transfer(DownloadFileThread* transferOwner, bool body)
        : owner(transferOwner), keepBody(body) {}

    DownloadFileThread* owner;
    bool keepBody;
    // Every response of the chain, in order, and the one arriving now.
    std::string headers;
    std::string lastHeaders;
    // The response arriving now is a redirect: its body is not the file.
    bool redirecting = false;

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        Transfer* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        const std::string line(data, bytes);
        if (line.compare(0, 5, "HTTP/") == 0) {
            transfer->lastHeaders.clear();
            const size_t space = line.find(' ');
            transfer->redirecting =
                space != std::string::npos && space + 1 < line.size() && line[space + 1] == '3';
        }
        transfer->headers += line;
        transfer->lastHeaders += line;
        return bytes;
    }
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        Transfer* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (transfer->redirecting || !transfer->keepBody || bytes == 0) return bytes;
        return transfer->owner->store(data, bytes) ? bytes : 0;
    }
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->owner->cancelled ? 1 : 0;
    }

    // The request to `url` and the redirects after it, each address checked
    // before anything is sent to it. CURLE_OK once a response that is no
    // redirect has arrived, whatever its status.
    CURLcode perform(CURL* curl, const std::string& url) {
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, static_cast<void*>(this));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(this));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(this));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Signals would hit whatever thread runs; this is a worker.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

        std::string address = url;
        for (int redirects = 0;; ++redirects) {
            if (owner->cancelled) return CURLE_ABORTED_BY_CALLBACK;
            if (!ServerAddress::allowsRequest(address)) return CURLE_UNSUPPORTED_PROTOCOL;
            curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
            const CURLcode result = curl_easy_perform(curl);
            if (result != CURLE_OK) return result;
            char* next = nullptr;
            curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
            if (!redirecting || next == nullptr) return CURLE_OK;
            if (redirects == kMaxRedirects) return CURLE_TOO_MANY_REDIRECTS;
            address = next;
        }
    }
};

DownloadFileThread::DownloadFileThread()
    : progress(std::make_shared<ProgressTarget>(ProgressTarget{nullptr})),
      installerFile(-1),
      downloaded(0),
      total(-1),
      ok(false),
      cancelled(false),
      running(false) {}

DownloadFileThread::~DownloadFileThread() {
    join();
    // Records still queued find no facade.
    progress->gui = nullptr;
}

std::string DownloadFileThread::installerPath() {
    return startDirectory() + "/updates/Actualizacion.TARNEL.exe";
}

void DownloadFileThread::setup(const CompletionSlot& newDone, GuiFacade* gui,
                               const std::string& newUrl, const std::string& newExpectedHash) {
    done = newDone;
    progress->gui = nullptr;
    progress = std::make_shared<ProgressTarget>(ProgressTarget{gui});
    url = newUrl;
    expectedHash = newExpectedHash;
    downloaded = 0;
    total = -1;
    ok = false;
    message.clear();
    cancelled = false;
}

void DownloadFileThread::cancel() {
    cancelled = true;
}

void DownloadFileThread::run() {
    running = true;
    ok = openInstaller() && queryTotal() && download() && digestMatches();
    closeInstaller();
    complete(done);
    running = false;
}

bool DownloadFileThread::openInstaller() {
    // A fresh file, so that an earlier installer's rights never carry over
    // and nothing it links to is written through.
    const std::string path = installerPath();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        std::cout << "No se pudo reemplazar " << path << std::endl;
    }
    installerFile = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (installerFile < 0 || ::fchmod(installerFile, 0600) != 0) {
        message = "No fue posible abrir archivo";
        return false;
    }
    return true;
}

void DownloadFileThread::closeInstaller() {
    if (installerFile >= 0) ::close(installerFile);
    installerFile = -1;
}

bool DownloadFileThread::queryTotal() {
    Util::initHttp();
    CurlHandle curl(curl_easy_init());
    Transfer transfer(this, false);
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kHeadTimeoutMs);
        result = transfer.perform(curl.get(), url);
    }
    std::cout << "Contents=" << transfer.headers << std::endl;
    if (result != CURLE_OK) {
        message = kConnectionFailed;
        return false;
    }
    total = contentLength(transfer.lastHeaders);
    return true;
}

bool DownloadFileThread::download() {
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        message = kConnectionFailed;
        return false;
    }
    // An empty Expect header: never wait for an interim "100 Continue".
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    Transfer transfer(this, true);
    const CURLcode result = transfer.perform(curl.get(), url);
    curl.reset();
    curl_slist_free_all(headers);
    if (result == CURLE_WRITE_ERROR) {
        std::cout << "No se pudo escribir " << installerPath() << std::endl;
        message = kDigestMismatch;
        return false;
    }
    if (result != CURLE_OK) {
        message = kConnectionFailed;
        return false;
    }
    return true;
}

bool DownloadFileThread::store(const char* data, size_t size) {
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(installerFile, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    downloaded += static_cast<std::int64_t>(size);
    g_idle_add(&deliverProgress, new ProgressRecord{progress, downloaded, total});
    return true;
}

bool DownloadFileThread::digestMatches() {
    const std::string digest = sha1OfFile(installerFile);
    std::cout << "strHash=" << digest << " expectedHash=" << expectedHash << std::endl;
    if (digest.empty() || !equalIgnoringCase(digest, expectedHash)) {
        message = kDigestMismatch;
        return false;
    }
    // Only now may the file be run.
    if (::fchmod(installerFile, 0700) != 0) {
        message = "No fue posible abrir archivo";
        return false;
    }
    return true;
}
