#include "Certificate.h"

#include <unistd.h>

#include <cstdio>

#include <boost/filesystem/operations.hpp>

#include "PathJoin.h"
#include "Util.h"

namespace {

const size_t kNameLimit = 100;

// Writes `content` to a fresh file beside `path` and renames it over
// `path`; false, with nothing left behind, when any step fails.
bool replaceFile(const std::string& path, const std::string& content) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) return false;
    ::close(fd);
    const bool ok = Util::writeFile(temporary, content);
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace

Certificate::Certificate() : downloaded(false) {}

Certificate Certificate::fromUrl(const std::string& url) {
    Certificate certificate;
    certificate.url = url;
    return certificate;
}

std::string Certificate::getLocalPath() {
    if (downloaded)
        return localPath;

    std::string content;
    long status = 0;
    if (!Util::httpGet(url, &content, Util::kHttpConnectTimeoutMs, Util::kHttpTotalTimeoutMs,
                       &status, true) ||
        status >= 400)
        return localPath;

    if (!directory.empty()) {
        boost::system::error_code ignored;  // a failure shows when writing
        boost::filesystem::create_directories(directory, ignored);
    }
    const std::string name =
        Util::sanitizeName(url).substr(0, kNameLimit) + "_" + Util::md5(url) + ".pem";
    const std::string path = joinPath(directory, name);
    if (!replaceFile(path, content))
        return localPath;  // not on disk: try again next time
    localPath = path;
    downloaded = true;
    return localPath;
}
