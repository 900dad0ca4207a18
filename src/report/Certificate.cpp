#include "Certificate.h"

#include "PathJoin.h"
#include "Util.h"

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
    if (!Util::httpGet(url, &content))
        return localPath;

    std::string path = joinPath(directory, Util::sanitizeName(url));
    if (!Util::writeFile(path, content))
        return localPath;  // not on disk: try again next time
    localPath = path;
    downloaded = true;
    return localPath;
}
