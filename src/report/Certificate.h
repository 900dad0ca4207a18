// One certificate that the signature check trusts, known by the address it
// is fetched from. The file is fetched lazily, the first time its local path
// is asked for, into the folder the rules reader gives it.

#ifndef TARNEL_REPORT_CERTIFICATE_H
#define TARNEL_REPORT_CERTIFICATE_H

#include <string>

class Certificate {
public:
    // Nothing to fetch: empty address, not downloaded.
    Certificate();
    virtual ~Certificate() = default;

    Certificate(const Certificate&) = default;
    Certificate& operator=(const Certificate&) = default;

    // A certificate to be fetched from `url`; nothing is fetched yet.
    static Certificate fromUrl(const std::string& url);

    // The folder that receives the downloaded file.
    void setDirectory(const std::string& folder) { directory = folder; }
    const std::string& getDirectory() const { return directory; }

    std::string getUrl() const { return url; }
    bool isDownloaded() const { return downloaded; }

    // The downloaded file. Fetches the address first while nothing has been
    // downloaded; a failed fetch is silent and returns the path as it was
    // (empty the first time), and the next call tries again. Only http and
    // https addresses are fetched, and an HTTP status of 400 or more is a
    // failed fetch: the address comes from the rules document, and must
    // not read local files or store an error page as a certificate.
    // The file goes into the folder (created when missing) under the
    // address with every character outside a-z, A-Z, 0-9, "-" and "_"
    // turned into "_", cut to 100 characters, then "_", the MD5 of the
    // address and ".pem": addresses that differ only in such characters
    // get files of their own. It is written whole to a temporary file that
    // then replaces it, so a reader never sees half a certificate.
    std::string getLocalPath();

    // Certificates are the same when their addresses are.
    bool operator<(const Certificate& other) const { return url < other.url; }

private:
    // Stored state keeps these in this order.
    std::string url;
    std::string localPath;
    std::string directory;
    bool downloaded;
};

#endif
