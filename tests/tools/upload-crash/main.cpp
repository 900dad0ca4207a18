// upload-crash: kills the upload queue at random moments and checks that
// nothing is lost or doubled.
//
//   upload-crash [--trials N] [--seed S] [--verbose]
//
// Each trial (seeded from S and its number) makes a start folder with a
// random file and chunk size, queues the file in a child process killed by
// SIGKILL at a random moment (the queue must then hold no entry or a whole
// one; the parent queues it when there is none), then runs the upload loop
// in children killed at random moments, restarting them until the entry is
// in the sent folder. The trial passes when the server's joined file, and the
// copy in the sent folder, equal the original byte for byte, the sent
// description has every flag set and the pending folder holds nothing of the
// entry. Some trials also meet scripted server faults. The test suite runs 50
// trials; the long run is
//
//   build/tests/upload-crash --trials 1000
//
// Exits 0 when every trial passed, 1 otherwise (a failed trial's folder is
// kept and named), 2 for a bad command line.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileUploader.h"
#include "Sha1.h"
#include "TestServer.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `body` in a child in `dir`, its output appended to child.log there;
// kills it after `delay` unless `done` says so first. Whether it exited by
// itself, and its exit code.
template <class Body, class Done>
bool runKilled(const std::string& dir, std::chrono::microseconds delay, Body body, Done done, int* code) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("child.log", "a", stdout) ||
            !std::freopen("child.log", "a", stderr))
            _exit(120);
        _exit(body());
    }
    const auto deadline = std::chrono::steady_clock::now() + delay;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline && !done()) {
        if (waitpid(child, &status, WNOHANG) == child) {
            if (code != nullptr) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        if (code != nullptr) *code = WEXITSTATUS(status);
        return true;
    }
    return false;
}

class Trial {
public:
    Trial(const TestServer& server, unsigned seed, bool verbose)
        : server(server), random(seed), seed(seed), verbose(verbose) {}

    // "" when the trial passed, else what went wrong.
    std::string run() {
        char pattern[] = "/tmp/tarnel-crash-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return "no temporary folder";
        dir = pattern;
        for (const char* sub : {"pending", "sent", "logs"}) fs::create_directory(dir + "/" + sub);
        const std::size_t size = pick(0, 120000);
        static const int chunkSizes[] = {1000, 4096, 16384, 65536};
        const int chunk = chunkSizes[pick(0, 3)];
        writeAll(dir + "/parametros.ini", "[uploads]\r\npending_dir=" + dir + "/pending\r\nsent_dir=" + dir +
                                              "/sent\r\nchunk_size=" + std::to_string(chunk) +
                                              "\r\ntarget_url=" + server.url("/upload") + "\r\n");
        original.resize(size);
        for (char& c : original) c = static_cast<char>(random());
        writeAll(dir + "/paquete.7z", original);
        if (pick(0, 2) == 0) {
            // Faults too: a dropped request and a server error somewhere.
            server.setFaults("[{\"path\": \"/upload\", \"kind\": \"drop\", \"skip\": " + std::to_string(pick(0, 20)) +
                             "}, {\"path\": \"/upload\", \"kind\": \"status\", \"status\": 500, \"skip\": " +
                             std::to_string(pick(0, 20)) + "}]");
        } else {
            server.clearFaults();
        }

        std::string problem = queue();
        if (problem.empty()) problem = upload();
        if (problem.empty()) problem = check();
        if (verbose || !problem.empty())
            std::printf("trial seed %u: %zu bytes in chunks of %d, %d restarts: %s\n", seed, size, chunk, restarts,
                        problem.empty() ? "bien" : problem.c_str());
        if (problem.empty()) fs::remove_all(dir);
        else std::printf("  kept %s\n", dir.c_str());
        return problem;
    }

    int restarts = 0;

private:
    std::size_t pick(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random);
    }

    // Runs `f` in the trial's folder, without the queue's progress lines.
    template <class F>
    void quietlyInFolder(F f) {
        const std::string previous = fs::current_path().string();
        fs::current_path(dir);
        std::fflush(stdout);
        const int out = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
        f();
        std::fflush(stdout);
        dup2(out, 1);
        close(out);
        fs::current_path(previous);
    }

    // The entries of the queue as a reader sees them.
    FILE_MAP entries() {
        FILE_MAP map;
        quietlyInFolder([&] { FileUploader().get_pending_uploads(map); });
        return map;
    }

    // An entry is whole when its copy and description match the original.
    std::string whole(const FileUpload& fu) {
        if (readAll(dir + "/pending/" + fu.id + ".file") != original) return "a queued copy unlike the file";
        if (fu.whole_file.size != static_cast<int>(original.size()) || fu.whole_file.hash != Sha1::ofText(original))
            return "a description unlike the file";
        std::size_t offset = 0;
        for (const FileChunk& c : fu.chunks) {
            if (c.hash != Sha1::ofText(original.substr(offset, static_cast<std::size_t>(c.size))))
                return "a chunk hash unlike the file";
            offset += static_cast<std::size_t>(c.size);
        }
        return "";
    }

    // Queues the file in a child killed at a random moment; queues it here
    // when the kill left no entry.
    std::string queue() {
        runKilled(dir, std::chrono::microseconds(pick(0, 4000)),
                  [] {
                      FileUploader up;
                      std::string id;
                      return up.add("paquete.7z", id);
                  },
                  [] { return false; }, nullptr);
        FILE_MAP map = entries();
        if (map.size() > 1) return "two entries after one add";
        if (map.size() == 1) {
            id = map.begin()->first;
            return whole(map.begin()->second);
        }
        // None: queue it now, over whatever the kill left.
        int result = -1;
        quietlyInFolder([&] { result = FileUploader().add("paquete.7z", id); });
        if (result != 0) return "add failed with " + std::to_string(result);
        map = entries();
        if (map.size() != 1) return "not one entry after add";
        return whole(map.begin()->second);
    }

    bool sent() const {
        return fs::exists(dir + "/sent/" + id + ".meta") && !fs::exists(dir + "/pending/" + id + ".meta");
    }

    std::string upload() {
        for (; restarts < 3000; ++restarts) {
            if (sent()) return "";
            // Each restart gets a little longer, so a slow machine still
            // finishes the trial in a bounded number of kills.
            runKilled(dir, std::chrono::microseconds(pick(0, 20000 + 10000 * static_cast<std::size_t>(restarts))),
                      [] {
                          FileUploader up;
                          up.set_interval(std::chrono::milliseconds(2));
                          up.loop();
                          return 0;
                      },
                      [this] { return sent(); }, nullptr);
        }
        return sent() ? "" : "not sent after 3000 restarts";
    }

    std::string check() {
        if (readAll(server.stateFile("uploads/" + id + "/joined")) != original)
            return "the server's file is not the original";
        if (readAll(dir + "/sent/" + id + ".file") != original) return "the sent copy is not the original";
        std::istringstream meta(readAll(dir + "/sent/" + id + ".meta"));
        std::string line;
        for (int n = 0; std::getline(meta, line); ++n)
            if (n >= 2 && line.size() >= 2 && line.compare(line.size() - 2, 2, "1\r") != 0)
                return "a flag not set in the sent description: " + line;
        // Nothing of the entry and no other entry. (A kill between the two
        // renames of an add can leave a copy of another id without its
        // description; the loop sweeps those after a minute.)
        for (const auto& entry : fs::directory_iterator(dir + "/pending")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(id, 0) == 0 && entry.path().extension() != ".tmp")
                return "left in the pending folder: " + name;
            if (entry.path().extension() == ".meta") return "another entry: " + name;
        }
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir + "/sent")) {
            (void)entry;
            ++files;
        }
        if (files != 2) return "not two files in the sent folder";
        for (const auto& entry : fs::directory_iterator(server.stateFile("uploads/" + id)))
            if (entry.path().extension() == ".part") return "chunks left on the server";
        return "";
    }

    const TestServer& server;
    std::mt19937 random;
    unsigned seed;
    bool verbose;
    std::string dir;
    std::string original;
    std::string id;
};

}  // namespace

int main(int argc, char** argv) {
    int trials = 50;
    unsigned seed = 1;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trials" && i + 1 < argc) {
            trials = std::atoi(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr, "Uso: upload-crash [--trials N] [--seed S] [--verbose]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    TestServer server;
    if (server.port() <= 0) {
        std::fprintf(stderr, "upload-crash: the test server did not start\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    long restarts = 0;
    for (int t = 0; t < trials; ++t) {
        Trial trial(server, seed + static_cast<unsigned>(t), verbose);
        if (!trial.run().empty()) ++failed;
        restarts += trial.restarts;
    }
    std::printf("%d trials from seed %u, %ld restarts of the loop, %d failed, %.1f s\n", trials, seed, restarts,
                failed, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return failed == 0 ? 0 : 1;
}
