// HTTP helpers of Util over libcurl.

#include "Util.h"

#include <mutex>

void Util::initHttp() {
    // libcurl's global set-up is not thread-safe and must happen once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

size_t Util::curlWriteCallback(char* data, size_t size, size_t count, void* output) {
    const size_t bytes = size * count;
    if (bytes > 0) static_cast<std::string*>(output)->append(data, bytes);
    return bytes;
}

bool Util::httpGet(const std::string& url, std::string* output, long connectTimeoutMs,
                   long totalTimeoutMs, long* status, bool webOnly) {
    if (status != nullptr) *status = 0;
    if (output == nullptr) return false;
    initHttp();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    // An empty Expect header: never wait for an interim "100 Continue".
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Util::curlWriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(output));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs by signal would hit whatever thread is running; worker
    // threads call this.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (webOnly) {
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK && status != nullptr)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return result == CURLE_OK;
}
