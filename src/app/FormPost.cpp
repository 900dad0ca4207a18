#include "FormPost.h"

#include "ServerAddress.h"
#include "Util.h"

void FormPost::addField(const std::string& name, const std::string& value) {
    parts.push_back(Part{name, value, false});
}

void FormPost::addFile(const std::string& name, const std::string& path) {
    parts.push_back(Part{name, path, true});
}

CURLcode FormPost::post(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
                        std::string* reply) const {
    if (!ServerAddress::allowsRequest(url)) return CURLE_UNSUPPORTED_PROTOCOL;
    Util::initHttp();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return CURLE_FAILED_INIT;

    curl_mime* form = curl_mime_init(curl);
    CURLcode result = CURLE_OK;
    for (const Part& part : parts) {
        curl_mimepart* field = curl_mime_addpart(form);
        result = curl_mime_name(field, part.name.c_str());
        if (result == CURLE_OK) {
            result = part.isFile ? curl_mime_filedata(field, part.value.c_str())
                                 : curl_mime_data(field, part.value.data(), part.value.size());
        }
        if (result != CURLE_OK) break;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    std::string body;
    if (result == CURLE_OK) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Util::curlWriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(&body));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Signals would hit whatever thread runs; workers post.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        result = curl_easy_perform(curl);
    }
    curl_slist_free_all(headers);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    if (reply != nullptr) reply->append(body);
    return result;
}
