// The queue files: adding, descriptions, listing, cancelling, pausing, the
// loop's start checks and its log. Nothing here talks to a server.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "FileUploader.h"
#include "QueueDir.h"
#include "ServiceLog.h"
#include "Sha1.h"

namespace {

const std::string EMPTY_SHA1 = "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";

struct Report {
    FileUploader::FileAddStatus status;
    std::string text;
};

class Recorder : public FileUploader::FileAddReporter {
public:
    void report(FileUploader::FileAddStatus status, const std::string& text) override {
        reports.push_back({status, text});
    }
    std::vector<Report> reports;
};

// The lines of a file, CR LF ends checked and dropped.
std::vector<std::string> crlfLines(const std::string& path) {
    const std::string text = readAll(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

TEST(Sha1, KnownDigests) {
    EXPECT_EQ(EMPTY_SHA1, Sha1::ofText(""));
    EXPECT_EQ("A9993E364706816ABA3E25717850C26C9CD0D89D", Sha1::ofText("abc"));
}

TEST(FileUploaderAdd, DescriptionOfAnEmptyFile) {
    QueueDir q;
    const std::string data = q.makeData("vacio.bin", 0);
    FileUploader up;
    std::string id;
    ASSERT_EQ(0, up.add(data, id));
    EXPECT_TRUE(FileUploader::is_upload_id(id));
    EXPECT_EQ((std::vector<std::string>{id, "vacio.bin", "t 0 " + EMPTY_SHA1 + " 0", "0 0 " + EMPTY_SHA1 + " 0"}),
              crlfLines(q.pending(id + ".meta")));
    EXPECT_EQ((std::vector<std::string>{id + ".file", id + ".meta"}), q.list());
}

struct SplitCase {
    std::size_t size;
    const char* settings;
    std::vector<int> chunks;
};

TEST(FileUploaderAdd, SplitsIntoHashedChunks) {
    const std::vector<SplitCase> cases = {
        {2500000, "", {1048576, 1048576, 402848}},                     // default chunk size
        {3000, "chunk_size=1000\r\n", {1000, 1000, 1000}},             // no empty last chunk
        {1, "chunk_size=1000\r\n", {1}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.size);
        QueueDir q(c.settings);
        const std::string data = q.makeData("paquete de datos.7z", c.size);
        const std::string bytes = readAll(data);
        FileUploader up;
        std::string id;
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(0, up.add(data, id));
        const std::time_t after = std::time(nullptr);

        const std::string whole = Sha1::ofText(bytes);
        EXPECT_TRUE(id == Sha1::ofText(std::to_string(before) + " " + whole) ||
                    id == Sha1::ofText(std::to_string(after) + " " + whole));
        EXPECT_EQ(bytes, readAll(q.pending(id + ".file")));

        std::vector<std::string> expected = {id, "paquete de datos.7z",
                                             "t " + std::to_string(c.size) + " " + whole + " 0"};
        std::size_t offset = 0;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            expected.push_back(std::to_string(i) + " " + std::to_string(c.chunks[i]) + " " +
                               Sha1::ofText(bytes.substr(offset, c.chunks[i])) + " 0");
            offset += c.chunks[i];
        }
        EXPECT_EQ(expected, crlfLines(q.pending(id + ".meta")));
    }
}

TEST(FileUploaderAdd, ReportsEveryStepInOrder) {
    QueueDir q;
    const std::string data = q.makeData("p.7z", 10);
    FileUploader up;
    Recorder recorder;
    std::string id;
    ASSERT_EQ(0, up.add(data, id, &recorder));
    using S = FileUploader::FileAddStatus;
    const std::vector<std::pair<S, std::string>> expected = {
        {S::FILE_ADD_GENERATE_ID, "Generando identificador para el envío..."},
        {S::FILE_ADD_GENERATE_ID, "Generador identificado en "},
        {S::FILE_ADD_COPY_FILE, "Copiando el archivo..."},
        {S::FILE_ADD_COPY_FILE, "Archivo copiado en "},
        {S::FILE_ADD_WRITE_META, "Escribiendo archivo de partes para " + data + "..."},
        {S::FILE_ADD_WRITE_META, "Archivo de partes escrito en "},
        {S::FILE_ADD_ENDING, "Archivo preparado para ser enviado"},
    };
    ASSERT_EQ(expected.size(), recorder.reports.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, recorder.reports[i].status);
        EXPECT_EQ(0u, recorder.reports[i].text.rfind(expected[i].second, 0)) << recorder.reports[i].text;
    }
    EXPECT_NE(std::string::npos, recorder.reports[1].text.find(" segundos"));
}

struct FailureCase {
    const char* what;
    std::string settings;
    std::function<void(const QueueDir&, std::string& data)> spoil;
    int result;
    FileUploader::FileAddStatus status;
    std::string text;  // start of the last report
};

TEST(FileUploaderAdd, FailuresAreReportedAndLeaveNothing) {
    using S = FileUploader::FileAddStatus;
    const auto nothing = [](const QueueDir&, std::string&) {};
    const std::string tooBig = "No fue posible preparar el envío de ";
    const std::vector<FailureCase> cases = {
        {"no settings", "", [](const QueueDir& q, std::string&) { std::filesystem::remove(q.file("parametros.ini")); },
         1, S::FILE_ADD_INITIALIZING, "No fue posible leer el archivo de parámetros"},
        {"no pending folder", "", [](const QueueDir& q, std::string&) { std::filesystem::remove(q.pending("")); },
         2, S::FILE_ADD_INITIALIZING, "No existe el directorio: "},
        {"no file", "", [](const QueueDir& q, std::string& data) { data = q.file("otro.7z"); },
         3, S::FILE_ADD_INITIALIZING, "No existe el archivo: "},
        {"a folder", "", [](const QueueDir& q, std::string& data) { data = q.path(); },
         4, S::FILE_ADD_GENERATE_ID, "No fue posible generar el identificador"},
        {"chunk size -1", "chunk_size=-1\r\n", nothing, 6, S::FILE_ADD_INITIALIZING, tooBig},
        {"chunk size 0", "chunk_size=0\r\n", nothing, 6, S::FILE_ADD_INITIALIZING, tooBig},
        {"over 2147483647 bytes", "",
         [](const QueueDir&, std::string& data) { ASSERT_EQ(0, ::truncate(data.c_str(), 2147483648LL)); },
         6, S::FILE_ADD_INITIALIZING, tooBig},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        QueueDir q(c.settings);
        std::string data = q.makeData("p.7z", 100);
        c.spoil(q, data);
        FileUploader up;
        Recorder recorder;
        std::string id = "antes";
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.result, up.add(data, id, &recorder));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ("antes", id);
        ASSERT_FALSE(recorder.reports.empty());
        EXPECT_EQ(c.status, recorder.reports.back().status);
        EXPECT_EQ(0u, recorder.reports.back().text.rfind(c.text, 0)) << recorder.reports.back().text;
        if (std::filesystem::exists(q.pending(""))) {
            EXPECT_TRUE(q.list().empty());
        }
    }
}

TEST(FileUploaderAdd, SameFileTwiceInOneSecondFailsAtTheCopy) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        QueueDir q;
        const std::string data = q.makeData("p.7z", 1000);
        FileUploader up;
        std::string first;
        std::string second;
        Recorder recorder;
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(0, up.add(data, first));
        const int result = up.add(data, second, &recorder);
        if (std::time(nullptr) != before) continue;  // a second went by: try again
        EXPECT_EQ(5, result);
        EXPECT_EQ(first, second);
        EXPECT_EQ(FileUploader::FILE_ADD_COPY_FILE, recorder.reports.back().status);
        EXPECT_EQ("No fue posible copiar el archivo " + data, recorder.reports.back().text);
        EXPECT_EQ((std::vector<std::string>{first + ".file", first + ".meta"}), q.list());
        return;
    }
    FAIL() << "no two adds within one second";
}

TEST(FileUploaderAdd, UnwritableDescriptionRemovesTheCopy) {
    QueueDir q;
    const std::string data = q.makeData("p.7z", 0);
    // The copy (0 bytes) fits a file-size limit of 16 bytes, the description
    // does not.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileUploader up;
        std::string id;
        _exit(up.add(data, id));
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(6, WEXITSTATUS(status));
    EXPECT_TRUE(q.list().empty());
}

// ---- Descriptions ----------------------------------------------------------

const std::string ID = "0123456789ABCDEF0123456789ABCDEF01234567";
const std::string H1 = "1111111111111111111111111111111111111111";
const std::string H2 = "2222222222222222222222222222222222222222";

struct ParseCase {
    const char* what;
    std::string name;  // of the .meta file, without the extension
    std::string content;
    bool sound;
};

TEST(FileUploaderParse, BrokenDescriptionsAreLeftOut) {
    const std::string good = ID + "\r\n  mi archivo .7z\r\nt 15 " + H1 + " 1\r\n0 10 " + H2 + " 1\r\n1 5 " + H1 + " 0\r\n";
    const std::vector<ParseCase> cases = {
        {"CR LF", ID, good, true},
        {"LF", ID, ID + "\n  mi archivo .7z\nt 15 " + H1 + " 1\n0 10 " + H2 + " 1\n1 5 " + H1 + " 0\n", true},
        {"sum one byte short", ID, ID + "\r\nx\r\nt 15 " + H1 + " 0\r\n0 10 " + H2 + " 0\r\n1 4 " + H1 + " 0\r\n", false},
        {"39-character hash", ID, ID + "\r\nx\r\nt 15 " + H1 + " 0\r\n0 10 " + H2.substr(1) + " 0\r\n1 5 " + H1 + " 0\r\n", false},
        {"empty", ID, "", false},
        {"id unlike its file name", "1123456789ABCDEF0123456789ABCDEF01234567", good, false},
        {"lower-case id", "0123456789abcdef0123456789abcdef01234567", good, false},
        {"chunk line cut short", ID, ID + "\r\nx\r\nt 15 " + H1 + " 0\r\n0 15 " + H2 + " 0\r\n1 0\r\n", false},
        {"no chunk", ID, ID + "\r\nx\r\nt 0 " + H1 + " 0\r\n", false},
        {"negative size", ID, ID + "\r\nx\r\nt 5 " + H1 + " 0\r\n0 10 " + H2 + " 0\r\n1 -5 " + H1 + " 0\r\n", false},
        {"size beyond int", ID, ID + "\r\nx\r\nt 4294967296 " + H1 + " 0\r\n0 4294967296 " + H2 + " 0\r\n", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        QueueDir q;
        const std::string path = q.pending(c.name + ".meta");
        std::ofstream(path, std::ios::binary) << c.content;
        FileUploader up;
        FILE_MAP map;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(up.get_pending_uploads(map));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, out.find("Parsing: " + path + "\n"));
        if (!c.sound) {
            EXPECT_TRUE(map.empty());
            EXPECT_EQ("Couldn't parse file " + path + "\n", err);
            EXPECT_TRUE(std::filesystem::exists(path)) << "left in place";
            continue;
        }
        ASSERT_EQ(1u, map.size());
        const FileUpload& fu = map.at(ID);
        EXPECT_EQ("mi archivo .7z", fu.filename);  // inner and trailing blanks kept
        EXPECT_EQ(15, fu.whole_file.size);
        EXPECT_EQ(1, fu.whole_file.uploaded);
        ASSERT_EQ(2u, fu.chunks.size());
        EXPECT_EQ(H2, fu.chunks[0].hash);
        EXPECT_EQ(0, fu.chunks[1].uploaded);
        EXPECT_EQ(10ul, fu.getUploadedBytes());
    }
}

TEST(FileUploaderParse, SavedRecordReadsBackTheSame) {
    QueueDir q;
    TestableUploader up;
    FileUpload fu;
    fu.id = ID;
    fu.filename = "nombre con espacios.7z";
    fu.whole_file = {15, H1, 1};
    fu.chunks = {{10, H2, 1}, {5, H1, 0}};
    ASSERT_TRUE(up.read_parameters());
    ASSERT_EQ(0, up.save_upload(fu));
    FileUpload back;
    ASSERT_EQ(0, up.parse_meta_file(q.pending(ID + ".meta"), back));
    EXPECT_EQ(fu.filename, back.filename);
    EXPECT_EQ(fu.whole_file.hash, back.whole_file.hash);
    EXPECT_EQ(fu.chunks.size(), back.chunks.size());
    EXPECT_EQ(10ul, back.getUploadedBytes());
    // Not an id: nothing is written.
    fu.id = "../fuera";
    EXPECT_NE(0, up.save_upload(fu));
}

TEST(FileUploaderParse, MissingPendingFolderListsNothing) {
    QueueDir q;
    std::filesystem::remove(q.pending(""));
    FileUploader up;
    FILE_MAP map;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(up.get_pending_uploads(map));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(map.empty());
}

// ---- Cancel and pause --------------------------------------------------------

void makeEntry(const QueueDir& q, const std::string& id) {
    std::ofstream(q.pending(id + ".file")) << "x";
    std::ofstream(q.pending(id + ".meta")) << id << "\r\nx\r\nt 1 " << H1 << " 0\r\n0 1 " << H1 << " 0\r\n";
}

TEST(FileUploaderCancel, DeletesAtOnceOrMarksWhileUploading) {
    QueueDir q;
    FileUploader up;
    makeEntry(q, ID);
    std::ofstream(q.pending(ID + ".upload"));
    EXPECT_EQ(0, up.cancel(ID));
    EXPECT_EQ((std::vector<std::string>{ID + ".delete", ID + ".file", ID + ".meta", ID + ".upload"}), q.list());

    std::filesystem::remove(q.pending(ID + ".upload"));
    EXPECT_EQ(0, up.cancel(ID));
    EXPECT_TRUE(q.list().empty());

    EXPECT_EQ(3, up.cancel(ID));            // nothing left
    EXPECT_EQ(3, up.cancel("../" + ID));    // no id
    std::filesystem::remove(q.pending(""));
    EXPECT_EQ(2, up.cancel(ID));
    std::filesystem::remove(q.file("parametros.ini"));
    EXPECT_EQ(1, up.cancel(ID));
}

TEST(FileUploaderCancel, DescriptionGoesFirst) {
    QueueDir q;
    FileUploader up;
    makeEntry(q, ID);
    // A copy that cannot be removed (a folder with something in it): the
    // deletion fails, yet the entry is gone, since its description went first.
    std::filesystem::remove(q.pending(ID + ".file"));
    std::filesystem::create_directories(q.pending(ID + ".file/x"));
    EXPECT_EQ(3, up.cancel(ID));
    EXPECT_FALSE(std::filesystem::exists(q.pending(ID + ".meta")));
    FILE_MAP map;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(up.get_pending_uploads(map));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(map.empty());
}

TEST(FileUploaderPause, PauseFileComesAndGoes) {
    QueueDir q;
    FileUploader up;
    EXPECT_FALSE(up.is_paused());
    EXPECT_EQ(0, up.pause(true));
    EXPECT_EQ(0, up.pause(true));
    EXPECT_TRUE(std::filesystem::exists(q.pending("PAUSE_FILE")));
    EXPECT_TRUE(up.is_paused());
    EXPECT_EQ(0, up.pause(false));
    EXPECT_EQ(0, up.pause(false));
    EXPECT_FALSE(up.is_paused());

    std::filesystem::remove(q.file("parametros.ini"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(FileUploader().is_paused());
    EXPECT_EQ(1, FileUploader().pause(true));
    EXPECT_EQ("Couldn't read parameters from parametros.ini"
              "Couldn't read parameters from parametros.ini",
              testing::internal::GetCapturedStdout());
}

// ---- Loop start and log ------------------------------------------------------

struct StartCase {
    const char* settings;
    bool remove_sent;
    bool starts;
    std::string line;
};

TEST(FileUploaderLoop, StartChecks) {
    const std::vector<StartCase> cases = {
        {"chunk_size=-1\r\ntarget_url=http://127.0.0.1:1/\r\n", false, false, "Invalid chunk size: -1\n"},
        {"target_url=http://127.0.0.1:1/\r\n", false, true, ""},  // no chunk_size passes
        {"chunk_size=1000\r\n", false, false, "Please specify a target url\n"},
        {"target_url=http://127.0.0.1:1/\r\n", true, false, "Directory doesn't exist: "},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.settings);
        QueueDir q(c.settings);
        if (c.remove_sent) std::filesystem::remove(q.sent(""));
        FileUploader up;
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.starts, up.start_loop());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, out.rfind(c.line, 0)) << out;
    }
}

TEST(FileUploaderLoop, LoopWritesItsLogWithCrLfAndReturnsOnAFailedCheck) {
    QueueDir q("chunk_size=-1\r\ntarget_url=http://127.0.0.1:1/\r\n");
    FileUploader up;
    up.loop();
    EXPECT_EQ("Invalid chunk size: -1\r\n", readAll(q.file("logs/file-uploader.log")));
}

TEST(FileUploaderLoop, ElevenRotationsKeepFiveLogs) {
    QueueDir q;
    TestableUploader up;
    const std::string log = q.file("logs/file-uploader.log");
    up.open_log();
    for (int round = 1; round <= 11; ++round) {
        std::ofstream(log, std::ios::app) << "ronda " << round << "\n";
        ASSERT_EQ(0, ::truncate(log.c_str(), 10485761));  // one byte over, sparse
        up.log_rotation();
        EXPECT_EQ(0u, std::filesystem::file_size(log)) << "a fresh log";
    }
    up.close_log();
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(0u, readAll(log + "." + std::to_string(n)).rfind("ronda " + std::to_string(11 - n) + "\n", 0)) << n;
    EXPECT_FALSE(std::filesystem::exists(log + ".5"));

    // At the limit nothing moves.
    std::ofstream(log) << "x";
    ASSERT_EQ(0, ::truncate(log.c_str(), 10485760));
    up.log_rotation();
    EXPECT_TRUE(std::filesystem::exists(log));
}

// A move to the sent folder that a kill cut short (copy moved, description
// not) is finished by the next cycle, without a request.
TEST(FileUploaderLoop, CycleFinishesAMoveCutShort) {
    QueueDir q("target_url=http://127.0.0.1:1/\r\n");
    std::ofstream(q.sent(ID + ".file")) << "x";
    std::ofstream(q.pending(ID + ".meta")) << ID << "\r\nx\r\nt 1 " << H1 << " 1\r\n0 1 " << H1 << " 1\r\n";
    std::ofstream(q.pending(ID + ".upload"));  // left by the kill
    FileUploader up;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(up.start_loop());
    up.loop_cycle();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, out.find("Will ")) << out;
    EXPECT_TRUE(q.list().empty());
    EXPECT_EQ((std::vector<std::string>{ID + ".file", ID + ".meta"}), q.list("sent"));
}

TEST(FileUploaderLoop, MovesAcrossFileSystems) {
    struct stat tmp;
    struct stat shm;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(std::filesystem::temp_directory_path().c_str(), &tmp) != 0 ||
        tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string sent = "/dev/shm/tarnel-sent-" + std::to_string(::getpid());
    std::filesystem::create_directory(sent);
    struct Cleanup {
        std::string dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{sent};
    // The later sent_dir wins.
    QueueDir q("sent_dir=" + sent + "\r\n");
    makeEntry(q, ID);
    TestableUploader up;
    FILE_MAP map;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(up.get_pending_uploads(map));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, map.size());
    EXPECT_TRUE(up.move_to_sent(map.at(ID)));
    EXPECT_TRUE(q.list().empty());
    EXPECT_EQ("x", readAll(sent + "/" + ID + ".file"));
    EXPECT_EQ(ID, readAll(sent + "/" + ID + ".meta").substr(0, 40));
    EXPECT_FALSE(std::filesystem::exists(sent + "/" + ID + ".meta.tmp"));
}

TEST(ServiceLog, OneStampedLinePerCall) {
    QueueDir q;
    EXPECT_EQ(0, WriteToLog("Before f.loop()"));
    EXPECT_EQ(0, WriteToLog(std::string("After f.loop()")));
    const std::vector<std::string> lines = crlfLines(q.file("logs/tarnel-uploadsvc.log"));
    ASSERT_EQ(2u, lines.size());
    // "[2024-05-01 12:00:00] Before f.loop()"
    EXPECT_EQ(37u, lines[0].size());
    EXPECT_EQ('[', lines[0][0]);
    EXPECT_EQ("] Before f.loop()", lines[0].substr(20));
    EXPECT_EQ("] After f.loop()", lines[1].substr(20));
    std::filesystem::remove_all(q.file("logs"));
    EXPECT_EQ(-1, WriteToLog("perdida"));
}

// ---- Temporary files ----------------------------------------------------------

TEST(AtomicFile, LeftoversOfDeadWritersGoLiveOnesStay) {
    const TempDir dir("tarnel-atomic");
    const std::string target = dir.file("a.meta");
    {
        AtomicFile writer(target);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("uno"));
        // Held by a live writer: neither a second writer nor the sweep takes it.
        AtomicFile second(target);
        EXPECT_FALSE(second.open());
        EXPECT_FALSE(AtomicFile::removeIfStale(writer.tempPath(), std::chrono::seconds(0)));
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ("uno", readAll(target));
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    // A leftover no one holds: too young for the sweep, taken over by a writer.
    dir.write("a.meta.tmp", "medio");
    EXPECT_FALSE(AtomicFile::removeIfStale(target + ".tmp", std::chrono::seconds(60)));
    {
        AtomicFile writer(target);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("dos"));
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ("dos", readAll(target));

    // Old enough: swept. A writer that gives up leaves nothing.
    dir.write("b.meta.tmp", "medio");
    utimbuf old{std::time(nullptr) - 120, std::time(nullptr) - 120};
    ASSERT_EQ(0, utime(dir.file("b.meta.tmp").c_str(), &old));
    EXPECT_TRUE(AtomicFile::removeIfStale(dir.file("b.meta.tmp"), std::chrono::seconds(60)));
    {
        AtomicFile writer(dir.file("c.meta"));
        ASSERT_TRUE(writer.open());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.meta.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.meta")));
}

TEST(FileUploaderLoop, CycleSweepsStaleTemporaries) {
    QueueDir q("target_url=http://127.0.0.1:1/\r\n");
    std::ofstream(q.pending(ID + ".meta.tmp")) << "medio";
    std::ofstream(q.pending(ID + ".file.tmp")) << "reciente";
    utimbuf old{std::time(nullptr) - 120, std::time(nullptr) - 120};
    ASSERT_EQ(0, utime(q.pending(ID + ".meta.tmp").c_str(), &old));
    FileUploader up;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(up.start_loop());
    up.loop_cycle();
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("    No files parsed\n"));
    EXPECT_EQ((std::vector<std::string>{ID + ".file.tmp"}), q.list());
}

}  // namespace
