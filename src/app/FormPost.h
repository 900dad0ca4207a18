// One multipart form posted to the central server. Every form the program
// posts carries the user's name and scrambled password (the login, the
// rules request, the compression-log upload), so it only goes to an address
// that ServerAddress accepts. Build the parts, then post once.

#ifndef TARNEL_APP_FORMPOST_H
#define TARNEL_APP_FORMPOST_H

#include <curl/curl.h>

#include <string>
#include <vector>

class FormPost {
public:
    FormPost() = default;
    virtual ~FormPost() = default;

    // A text part. The value travels with its length, so every byte of it
    // arrives, zero bytes included.
    void addField(const std::string& name, const std::string& value);
    // A file part with the content of `path`, read while posting; a file
    // that cannot be read fails the transfer.
    void addFile(const std::string& name, const std::string& path);

    // POSTs the parts in the order added, with the header "Expect:" empty
    // (no wait for an interim reply), the two time-outs and verified TLS
    // certificates, and appends the reply body to *reply. CURLE_OK when the
    // transfer completed, whatever the HTTP status. CURLE_FAILED_INIT when
    // libcurl cannot start. An address ServerAddress refuses gives
    // CURLE_UNSUPPORTED_PROTOCOL at once, with a line on standard output
    // saying why, and nothing is sent.
    CURLcode post(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
                  std::string* reply) const;

private:
    struct Part {
        std::string name;
        std::string value;  // the text, or the path of a file part
        bool isFile;
    };
    std::vector<Part> parts;
};

#endif
