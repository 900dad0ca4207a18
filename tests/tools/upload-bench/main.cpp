// upload-bench: times the upload queue on one file, for scripts/bench.
//
//   upload-bench FILE
//
// Queues FILE (FileUploader::add) in a fresh start folder, then uploads it
// with loop cycles to the test server on loopback (chunks of 1 MiB) until it
// is in the sent folder, and prints the seconds of each step and whether the
// server's joined file has the original's SHA-1. Exits 0 when it arrived
// whole, 1 otherwise, 2 for a bad command line.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileUploader.h"
#include "Sha1.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string hashOf(const std::string& path) {
    std::string hash;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    const bool read = Sha1::ofRange(fd, 0, -1, hash);
    ::close(fd);
    return read ? hash : "";
}

// The uploader's own lines would drown the figures.
class Quiet {
public:
    Quiet() : saved(dup(1)) {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        ::close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved, 1);
        ::close(saved);
    }

private:
    int saved;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: upload-bench ARCHIVO\n");
        return 2;
    }
    const std::string file = std::filesystem::absolute(argv[1]).string();
    const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    TestServer server;
    if (server.port() <= 0) {
        std::fprintf(stderr, "upload-bench: the test server did not start\n");
        return 1;
    }
    const TempDir root("tarnel-upload-bench");
    for (const char* dir : {"pending", "sent", "logs"}) std::filesystem::create_directory(root.file(dir));
    root.write("parametros.ini", "[uploads]\r\npending_dir=" + root.file("pending") + "\r\nsent_dir=" +
                                     root.file("sent") + "\r\ntarget_url=" + server.url("/upload") + "\r\n");
    std::filesystem::current_path(root.path());

    FileUploader up;
    std::string id;
    Clock::time_point start = Clock::now();
    int result;
    {
        Quiet quiet;
        result = up.add(file, id);
    }
    const double added = since(start);
    std::printf("add            %8.2f s  %8.1f MB/s\n", added, megabytes / added);
    if (result != 0) {
        std::printf("add failed with %d\n", result);
        return 1;
    }

    start = Clock::now();
    {
        Quiet quiet;
        if (up.start_loop())
            for (int cycle = 0; cycle < 10 && !std::filesystem::exists(root.file("sent/" + id + ".meta")); ++cycle)
                up.loop_cycle();
    }
    const double uploaded = since(start);
    std::printf("upload         %8.2f s  %8.1f MB/s\n", uploaded, megabytes / uploaded);
    const bool whole = std::filesystem::exists(root.file("sent/" + id + ".meta")) &&
                       hashOf(server.stateFile("uploads/" + id + "/joined")) == hashOf(file);
    std::printf("arrived whole  %s\n", whole ? "yes" : "NO");
    return whole ? 0 : 1;
}
