#include "ReplyFile.h"

#include <boost/filesystem.hpp>

#include <iostream>

#include "Util.h"

void ReplyFile::discard(const std::string& path) {
    if (!Util::fileExists(path)) return;
    try {
        Util::deleteFile(path);
    } catch (const boost::filesystem::filesystem_error& failure) {
        std::cout << "No se pudo eliminar " << path << ": " << failure.what() << std::endl;
    }
}

bool ReplyFile::store(const std::string& path, const std::string& reply) {
    const boost::filesystem::path folder = boost::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        try {
            Util::createDirectory(folder);
        } catch (const boost::filesystem::filesystem_error& failure) {
            std::cout << "No se pudo crear " << folder.string() << ": " << failure.what()
                      << std::endl;
            return false;
        }
    }
    return Util::writeFile(path, reply);
}
