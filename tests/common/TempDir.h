// A fresh folder of one test's own under the system's temporary folder,
// removed with everything in it when the object goes.

#ifndef TARNEL_TESTS_COMMON_TEMPDIR_H
#define TARNEL_TESTS_COMMON_TEMPDIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

class TempDir {
public:
    // The folder's name starts with `prefix`; failing to make it throws,
    // which fails the test that wanted it.
    explicit TempDir(const std::string& prefix = "tarnel") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]) == nullptr)
            throw std::runtime_error("no se pudo crear la carpeta temporal " + pattern);
        dir = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    // Writes `content` byte for byte to file(name), replacing it; that path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::string target = file(name);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << content;
        return target;
    }

private:
    std::string dir;
};

#endif
