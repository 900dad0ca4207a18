// A queue of one test's own: a temporary start folder with parametros.ini,
// pending/, sent/ and logs/, made the working directory for the test's
// duration (the queue takes its settings and log there), and an uploader
// whose inner steps the tests can reach.

#ifndef TARNEL_TESTS_FILEUPLOAD_QUEUEDIR_H
#define TARNEL_TESTS_FILEUPLOAD_QUEUEDIR_H

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileUploader.h"
#include "TempDir.h"

class TestableUploader : public FileUploader {
public:
    using FileUploader::delete_task;
    using FileUploader::do_upload;
    using FileUploader::log_rotation;
    using FileUploader::move_to_sent;
    using FileUploader::open_log;
    using FileUploader::close_log;
    using FileUploader::parse_meta_file;
    using FileUploader::read_parameters;
    using FileUploader::save_upload;
};

class QueueDir {
public:
    // `settings` are the lines of [uploads] beyond pending_dir and sent_dir.
    explicit QueueDir(const std::string& settings = "") : root("tarnel-queue") {
        for (const char* dir : {"pending", "sent", "logs"})
            std::filesystem::create_directory(root.file(dir));
        writeSettings(settings);
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr || chdir(root.path().c_str()) != 0)
            throw std::runtime_error("no se pudo entrar en " + root.path());
        previous = cwd;
    }
    ~QueueDir() {
        if (chdir(previous.c_str()) != 0) std::perror("chdir");
    }
    QueueDir(const QueueDir&) = delete;
    QueueDir& operator=(const QueueDir&) = delete;

    void writeSettings(const std::string& settings) const {
        root.write("parametros.ini", "[uploads]\r\npending_dir=" + root.file("pending") +
                                         "\r\nsent_dir=" + root.file("sent") + "\r\n" + settings);
    }

    std::string pending(const std::string& name) const { return root.file("pending/" + name); }
    std::string sent(const std::string& name) const { return root.file("sent/" + name); }
    std::string file(const std::string& name) const { return root.file(name); }
    const std::string& path() const { return root.path(); }

    // A file of `size` bytes that differ from those of any other seed.
    std::string makeData(const std::string& name, std::size_t size, unsigned seed = 1) const {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        return root.write(name, bytes);
    }

    // Names in pending/ (or sent/), sorted.
    std::vector<std::string> list(const std::string& dir = "pending") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root.file(dir)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir root;
    std::string previous;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#endif
