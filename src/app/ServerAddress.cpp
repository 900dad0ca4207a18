#include "ServerAddress.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <iostream>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// A part of the parsed address, empty when it has none.
std::string urlPart(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return std::string();
    std::string copy(text);
    curl_free(text);
    return copy;
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isLoopbackHost(std::string host) {
    if (host == "localhost") return true;
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) == 1) return address[0] == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        in6_addr v6;
        if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

}  // namespace

bool ServerAddress::isSecure(const std::string& url, std::string* reason) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        if (reason) *reason = "la dirección del servidor no es válida";
        return false;
    }
    const std::string scheme = lowercase(urlPart(parsed.get(), CURLUPART_SCHEME));
    const std::string host = lowercase(urlPart(parsed.get(), CURLUPART_HOST));
    if (scheme == "https" && !host.empty()) return true;
    if (scheme == "http" && isLoopbackHost(host)) return true;
    if (reason) {
        *reason = "la dirección " + scheme + "://" + host +
                  " no es segura: se exige https fuera de este equipo";
    }
    return false;
}

bool ServerAddress::allowsRequest(const std::string& url) {
    std::string reason;
    if (isSecure(url, &reason)) return true;
    std::cout << "No se envió la solicitud: " << reason << std::endl;
    return false;
}
