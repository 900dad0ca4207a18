/*
 * Runs an upload queue kept as files in a pending folder and sends its entries to a server over
 * HTTP with libcurl. The window operations add, cancel, list and pause entries, while loop()
 * checks the settings and repeats loop_cycle until stop() is called. Both sides meet only in the
 * folder: a description, a copy of the data, and marker files for uploading, deletion and pause.
 * The server must accept an entry's description before its chunks are sent, and its replies change
 * the chunk flags, which are saved back. Finished entries move to the sent folder.
 */
#include "FileUploader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <mutex>
#include <sstream>
#include <vector>

#include <curl/curl.h>

#include "AtomicFile.h"
#include "ServiceLog.h"
#include "Sha1.h"

namespace {

// This path and LOG_FILE are relative, so both depend on the working directory of the process.
const char* const SETTINGS_FILE = "parametros.ini";
const char* const SECTION = "uploads";
const char* const LOG_FILE = "logs/file-uploader.log";
const long LOG_LIMIT = 10485760;
// The rotated logs carry the suffixes .0 (newest) to .4 (oldest).
const int ROTATED_LOGS = 5;
const int DEFAULT_CHUNK_SIZE = 1048576;
// The largest value of a 32-bit int, because FileChunk::size and the sizes in a description are
// ints.
const std::int64_t MAX_FILE_SIZE = 2147483647;
// A temporary queue file that no writer holds and that has not changed for
// this long is the leftover of a killed writer.
const std::chrono::seconds STALE_TEMPORARY(5);
// Files of an entry whose description has been gone this long are left over.
const std::chrono::seconds ORPHAN_AGE(60);

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Elapsed seconds as the user sees them: six significant digits.
std::string secondsText(double seconds) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The cast and the stream's default precision give the six digits: 1.23456789 becomes 1.23457.
    // The classic locale above keeps the decimal point whatever the user's locale is.
    out << static_cast<float>(seconds);
    return out.str();
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file that is already gone counts as removed, so deletions and marker clean-up can be repeated
// after an interruption without reporting an error.
bool removeIfThere(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Returns 0 on success and 1 on failure, the convention schedule_deletion and pause hand on to
// their callers. A marker that already exists is truncated and kept, so creating it twice does no
// harm. O_NOFOLLOW refuses a symbolic link under that name.
int createEmpty(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    return ::close(fd) == 0 ? 0 : 1;
}

// Renames `from` onto `to`; across file systems by copy, flush and rename,
// then removes `from`.
bool moveFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a move between file systems falls back to copying; any other rename error is final.
    if (errno != EXDEV) return false;
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    AtomicFile target(to);
    // commit() flushes the data before it renames, so `from` is removed only once the whole copy
    // stands under its final name. If a step fails, the source stays and the AtomicFile destructor
    // removes its temporary.
    const bool copied = target.open() && target.copyFrom(source) && target.commit();
    ::close(source);
    return copied && removeIfThere(from);
}

// The decimal code at the start of a reply (leading white space skipped);
// `rest` is what follows its digits. False when there is none or it does
// not fit an int.
bool readCode(const std::string& reply, int& code, const char*& rest) {
    const char* p = reply.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    long long value = 0;
    bool fits = true;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Digits stop being added once the value reaches 1000000000000, so a very long number
        // cannot overflow, while the loop still walks past its remaining digits to set `rest`
        // correctly.
        if (value < 1000000000000LL) value = value * 10 + (*p - '0');
        // The limit applies to the digits before the sign, so 2147483647 and -2147483647 fit and
        // 2147483648 does not, with either sign.
        if (value > 2147483647LL) fits = false;
    }
    code = static_cast<int>(negative ? -value : value);
    rest = p;
    return fits;
}

// Reads a description field by field: blank-delimited words and integers,
// and the one field that runs to the end of its line (the file name).
class MetaReader {
public:
    // Keeps a reference, not a copy: the text must outlive the reader.
    explicit MetaReader(const std::string& text) : s(text) {}
    bool atEnd() {
        skipSpace();
        return pos >= s.size();
    }
    void skipSpace() {
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    }
    // A word of 1 to `max` characters.
    bool word(std::string& out, std::size_t max) {
        skipSpace();
        const std::size_t start = pos;
        while (pos < s.size() && !std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
        // `out` receives the word even when it is too long; callers must go by the result, not by
        // the content.
        out = s.substr(start, pos - start);
        return !out.empty() && out.size() <= max;
    }
    // The rest of the line, without its line end; at most `max` characters.
    bool line(std::string& out, std::size_t max) {
        // A line without a line feed is refused, so a description cut off inside the name does not
        // pass.
        const std::size_t end = s.find('\n', pos);
        if (end == std::string::npos) return false;
        out = s.substr(pos, end - pos);
        if (!out.empty() && out.back() == '\r') out.pop_back();
        pos = end + 1;
        return out.size() <= max;
    }
    // Accepts an optional sign and decimal digits that fit an int: "+12" gives 12, while "-",
    // "12a" and "2147483648" fail. The limit of 12 characters also keeps the sum in `value` far
    // from overflowing. On failure `out` is left unchanged.
    bool integer(int& out, bool nonNegative) {
        std::string text;
        if (!word(text, 12)) return false;
        std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (i == text.size()) return false;
        long long value = 0;
        for (std::size_t k = i; k < text.size(); ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            value = value * 10 + (text[k] - '0');
        }
        if (text[0] == '-') value = -value;
        if (value > 2147483647LL || value < -2147483648LL) return false;
        if (nonNegative && value < 0) return false;
        out = static_cast<int>(value);
        return true;
    }

private:
    const std::string& s;
    std::size_t pos = 0;
};

// The global set-up of libcurl must happen before its other use and is reached from the loop as
// well as from each request method; the once flag turns later calls into no-ops.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

size_t write_to_string(char* ptr, size_t size, size_t count, void* stream) {
    // Appends, because libcurl delivers a reply in as many pieces as it likes. Returning a number
    // other than the bytes offered would make libcurl end the transfer with a write error.
    static_cast<std::string*>(stream)->append(ptr, size * count);
    return size * count;
}

}  // namespace

// The state of one request: what ends it early, and for a chunk, the bytes
// streamed from the queued copy.
struct FileUploader::ChunkReader {
    ChunkReader(FileUploader& uploader, const FileUpload* upload)
        : fileUploader(uploader), fileUpload(upload) {}
    ~ChunkReader() {
        if (file >= 0) ::close(file);
    }
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    // Stop ends any request; pause and ID.delete end a chunk transfer. The
    // files are looked at ten times a second at most.
    bool mustAbort() {
        if (aborted) return true;
        // The result is latched in `aborted`, so once a request is to end, later callbacks agree
        // without looking again.
        if (fileUploader.was_stopped() != 0) return aborted = true;
        // Requests that only send a description or a corrected hash have no upload set, and end
        // early only through stop or the time limits.
        if (fileUpload == nullptr || file < 0) return false;
        const Clock::time_point now = Clock::now();
        if (now < nextCheck) return false;
        nextCheck = now + std::chrono::milliseconds(100);
        aborted = fileUploader.must_abort(*fileUpload);
        return aborted;
    }

    // libcurl calls this for the next bytes of the form's file part. Returning 0 ends the part,
    // and the abort code ends the whole request.
    static size_t read_chunk(char* ptr, size_t size, size_t nmemb, void* userdata) {
        ChunkReader& r = *static_cast<ChunkReader*>(userdata);
        if (r.mustAbort()) return CURL_READFUNC_ABORT;
        if (r.read >= r.chunkSize) return 0;
        std::size_t want = size * nmemb;
        // Keeps the read inside this chunk, as the next chunk follows directly in the same file.
        // With a chunk of 100000 bytes, 65536 already read and room for 65536, only 34464 are
        // asked for.
        if (want > static_cast<std::size_t>(r.chunkSize - r.read))
            want = static_cast<std::size_t>(r.chunkSize - r.read);
        ssize_t got;
        do {
            // The position is computed from `offset` and `read` each time rather than kept in the
            // descriptor, so seek_chunk only has to change `read`.
            got = ::pread(r.file, ptr, want, r.offset + r.read);
        } while (got < 0 && errno == EINTR);
        // A copy that shrank or cannot be read: the part cannot be whole.
        if (got <= 0) return CURL_READFUNC_ABORT;
        r.read += static_cast<int>(got);
        return static_cast<size_t>(got);
    }

    // Lets libcurl go back and send the part again from an earlier point. Offsets count from the
    // start of the chunk, not of the file, and the end of the chunk is a valid position.
    static int seek_chunk(void* userdata, curl_off_t offset, int origin) {
        ChunkReader& r = *static_cast<ChunkReader*>(userdata);
        if (origin != SEEK_SET || offset < 0 || offset > r.chunkSize) return CURL_SEEKFUNC_FAIL;
        r.read = static_cast<int>(offset);
        return CURL_SEEKFUNC_OK;
    }

    // Called at least once a second while the request lasts.
    static int progress(void* userdata, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        ChunkReader& r = *static_cast<ChunkReader*>(userdata);
        const Clock::time_point now = Clock::now();
        // The first call starts the idle clock, recognised by the default value of lastByte. After
        // that only a change in the sum of sent and received bytes restarts it, so a slow transfer
        // that still moves is not cut by the idle limit.
        if (dlnow + ulnow != r.bytesMoved || r.lastByte == Clock::time_point()) {
            r.bytesMoved = dlnow + ulnow;
            r.lastByte = now;
        } else if (now - r.lastByte >= r.fileUploader.idleLimit) {
            // libcurl reports a non-zero return from here as an abort by callback. The flag lets
            // perform() tell a silent line from a wanted cancellation.
            r.timedOut = true;
            return 1;
        }
        return r.mustAbort() ? 1 : 0;
    }

    FileUploader& fileUploader;
    const FileUpload* fileUpload;  // null outside chunk transfers
    int file = -1;
    // Start of the chunk within the queued copy; 64 bits wide so that adding up sizes cannot
    // overflow an int.
    std::int64_t offset = 0;
    int chunkSize = 0;
    // Bytes of the chunk handed to libcurl so far, between 0 and chunkSize.
    int read = 0;
    bool aborted = false;
    // The default value lies in the past, so the first look at the marker files happens at once.
    Clock::time_point nextCheck;
    // Bytes sent and received so far, and when the last one went.
    curl_off_t bytesMoved = 0;
    Clock::time_point lastByte;
    bool timedOut = false;
};

FileUploader::FileUploader() : PAUSE_FILE("PAUSE_FILE"), parameters("") {}

FileUploader::~FileUploader() { close_log(); }

// ---- Output ---------------------------------------------------------------

void FileUploader::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures the text and uses up the argument list it gets, so it
    // works on a copy and the original remains for the real formatting.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // One more than the text's length is passed because vsnprintf also writes a terminating zero,
    // which lands on the string's own terminator.
    if (size > 0) std::vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    print_line(text);
}

void FileUploader::print_line(const std::string& text) {
    // The loop writes to its log, while operations called outside it write to standard output.
    // open_log and close_log switch between the two through inLoop.
    if (!inLoop) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    if (log == nullptr) return;  // no logs folder: the lines are lost
    std::string lines;
    lines.reserve(text.size() + 8);
    for (char c : text) {
        // Line feeds become "\r\n" in the log only. The flush after the write hands each message
        // to the system at once, so a killed process does not lose it.
        if (c == '\n') lines += '\r';
        lines += c;
    }
    std::fwrite(lines.data(), 1, lines.size(), log);
    std::fflush(log);
}

void FileUploader::open_log() {
    close_log();
    // Appends to the log and, with "e", keeps the descriptor from being inherited by programs
    // started later. inLoop is set even when opening fails, so the output does not fall back to
    // standard output.
    log = std::fopen(LOG_FILE, "ae");
    inLoop = true;
}

void FileUploader::close_log() {
    if (log != nullptr) std::fclose(log);
    log = nullptr;
    inLoop = false;
}

// Shifts the logs once the current one exceeds LOG_LIMIT: .4 is removed, .3 becomes .4, and so on
// down to .0 becoming .1, and then the log itself becomes .0.
void FileUploader::log_rotation() {
    struct stat st;
    if (::stat(LOG_FILE, &st) != 0) {
        if (errno != ENOENT) print("stat error: %s\n", std::strerror(errno));
        return;
    }
    if (st.st_size <= LOG_LIMIT) return;
    const std::string base = LOG_FILE;
    auto rotated = [&](int n) { return base + "." + std::to_string(n); };
    removeIfThere(rotated(ROTATED_LOGS - 1));
    // Runs from the oldest to the newest. In the other direction each rename would overwrite a log
    // that had not been moved yet.
    for (int n = ROTATED_LOGS - 2; n >= 0; --n)
        if (::access(rotated(n).c_str(), F_OK) == 0) ::rename(rotated(n).c_str(), rotated(n + 1).c_str());
    const bool reopen = log != nullptr;
    // The open stream would follow the renamed file and go on writing into the rotated log, so it
    // is closed first and a new file is opened under the old name.
    if (reopen) std::fclose(log);
    log = nullptr;
    ::rename(LOG_FILE, rotated(0).c_str());
    if (reopen) log = std::fopen(LOG_FILE, "ae");
}

// ---- Settings -------------------------------------------------------------

bool FileUploader::read_parameters() {
    parameters.SetPath(SETTINGS_FILE);
    return parameters.ReadFile();
}

std::string FileUploader::get_pending_dir() const { return parameters.GetValue(SECTION, "pending_dir", ""); }
std::string FileUploader::get_sent_dir() const { return parameters.GetValue(SECTION, "sent_dir", ""); }
std::string FileUploader::get_target_url() const { return parameters.GetValue(SECTION, "target_url", ""); }
int FileUploader::get_chunk_size() const {
    return parameters.GetValueI(SECTION, "chunk_size", DEFAULT_CHUNK_SIZE);
}

void FileUploader::set_interval(std::chrono::milliseconds value) { interval = value; }

void FileUploader::set_request_limits(std::chrono::seconds connect, std::chrono::seconds idle,
                                      std::chrono::seconds total) {
    connectLimit = connect;
    idleLimit = idle;
    totalLimit = total;
}

// ---- Queue files ----------------------------------------------------------

bool FileUploader::is_upload_id(const std::string& text) {
    // Ids become part of file names, so exactly 40 characters from 0-9 and A-F are let through.
    // Lower-case digits are refused too, which leaves one spelling for each id.
    if (text.size() != 40) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// An entry's files share its id as stem: ".meta" is the description, ".file" the copy, ".upload"
// marks a request under way and ".delete" a wanted deletion. The folder comes from the settings,
// so they must have been read before.
std::string FileUploader::queue_file(const std::string& file_id, const char* suffix) const {
    return get_pending_dir() + "/" + file_id + suffix;
}

bool FileUploader::file_exists(const std::string& file) const {
    struct stat st;
    // stat follows symbolic links, and a failure for whatever reason, not just a missing file,
    // counts as absent.
    return ::stat(file.c_str(), &st) == 0;
}

bool FileUploader::is_uploading(const std::string& file_id) const {
    return file_exists(queue_file(file_id, ".upload"));
}

// The marker tells cancel() that a request is under way. loop_cycle sets it before each request
// and takes it away once the reply has been handled.
void FileUploader::notify_start_upload(const std::string& file_id) {
    createEmpty(queue_file(file_id, ".upload"));
}

void FileUploader::notify_end_upload(const std::string& file_id) {
    removeIfThere(queue_file(file_id, ".upload"));
}

bool FileUploader::is_scheduled_for_deletion(const std::string& file_id) const {
    return file_exists(queue_file(file_id, ".delete"));
}

int FileUploader::schedule_deletion(const std::string& file_id) {
    return createEmpty(queue_file(file_id, ".delete"));
}

bool FileUploader::pause_file_exists() const {
    return file_exists(get_pending_dir() + "/" + PAUSE_FILE);
}

void FileUploader::sleep(std::chrono::milliseconds ms) {
    std::unique_lock<std::mutex> lock(wakeMutex);
    // The condition is checked before waiting and after each wake-up, so a stop() that came
    // earlier ends the sleep at once and a spurious wake-up does not shorten it.
    wake.wait_for(lock, ms, [this] { return stopFlag.load() != 0; });
}

void FileUploader::stop() {
    stopFlag.store(1);
    // The flag is set before the lock is taken. A sleeper that has just seen the flag clear holds
    // the mutex until it really waits, so the notification cannot fall into the gap between its
    // check and its wait.
    std::lock_guard<std::mutex> lock(wakeMutex);
    wake.notify_all();
}

int FileUploader::was_stopped() const { return stopFlag.load(); }

// ---- Hashes and descriptions ----------------------------------------------

int FileUploader::get_hash(const std::string& file, std::string& hash) {
    const Clock::time_point start = Clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    const bool read = Sha1::ofRange(fd, 0, -1, hash);
    ::close(fd);
    print("[FileUploader::get_hash] Elapsed=%f secs\n", secondsSince(start));
    return read ? 0 : 2;
}

int FileUploader::get_hash(const std::string& file, std::int64_t offset, std::int64_t size,
                           std::string& hash) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "sha: unable to open file %s\n", file.c_str());
        return 2;
    }
    const bool read = Sha1::ofRange(fd, offset, size, hash);
    ::close(fd);
    return read ? 0 : 3;
}

int FileUploader::get_hash(const FileUpload& fu, int chunk_index, std::string& hash) {
    if (chunk_index < 0 || chunk_index >= static_cast<int>(fu.chunks.size())) return 3;
    std::int64_t offset = 0;
    // A chunk's place is the sum of the sizes before it, since the description stores no offsets.
    // With sizes 100, 100 and 50, chunk 2 starts at byte 200.
    for (int i = 0; i < chunk_index; ++i) offset += fu.chunks[i].size;
    return get_hash(queue_file(fu.id, ".file"), offset, fu.chunks[chunk_index].size, hash);
}

int FileUploader::generate_id(const std::string& file, std::string& id, std::string& file_hash) {
    const int result = get_hash(file, file_hash);
    if (result != 0) return result;
    // The id is the hash of the time in seconds, a blank and the file's hash. The same content
    // queued again later gets a new id; within the same second it gets the same one, which add()
    // notices by the existing description.
    id = Sha1::ofText(std::to_string(static_cast<long long>(std::time(nullptr))) + " " + file_hash);
    return 0;
}

// Fills the whole-file record and the chunk list from the file on disk, with all the uploaded
// flags at 0. It returns 0, or 1 with a message in `why`; after a failure the chunk list may be
// partly filled and must not be used.
int FileUploader::write_sizes_and_hashes(FileUpload& fu, const std::string& file,
                                         const std::string& file_hash, int chunk_size,
                                         std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        why = "no fue posible leer " + file;
        return 1;
    }
    int result = 0;
    if (st.st_size > MAX_FILE_SIZE) {
        why = "el archivo tiene " + std::to_string(static_cast<long long>(st.st_size)) +
              " bytes y el máximo es 2147483647";
        result = 1;
    } else if (st.st_size == 0) {
        fu.whole_file = FileChunk{0, file_hash, 0};
        // An empty file still gets one chunk of 0 bytes, because parse_meta_file refuses a
        // description without chunks. This case comes before the chunk_size check, as no division
        // is needed.
        fu.chunks.assign(1, FileChunk{0, Sha1::EMPTY, 0});
    } else if (chunk_size < 1) {
        why = "el tamaño de las partes (chunk_size = " + std::to_string(chunk_size) +
              ") debe ser de al menos 1 byte";
        result = 1;
    } else {
        fu.whole_file = FileChunk{static_cast<int>(st.st_size), file_hash, 0};
        fu.chunks.clear();
        const std::int64_t total = st.st_size;
        // Rounds up so that a shorter last chunk is counted. 2500000 bytes in chunks of 1048576
        // give 3 chunks: two full ones and one of 402848 bytes.
        const int count = static_cast<int>((total + chunk_size - 1) / chunk_size);
        for (int i = 0; i < count && result == 0; ++i) {
            // Multiplied in 64 bits, so that the product is not limited to the range of an int.
            const std::int64_t offset = static_cast<std::int64_t>(i) * chunk_size;
            const int size = static_cast<int>(std::min<std::int64_t>(chunk_size, total - offset));
            // Reports only the first, the last and each hundredth chunk. With 250 chunks these are
            // numbers 1, 101, 201 and 250.
            if (i == 0 || i == count - 1 || i % 100 == 0) {
                print("[FileUploader::write_sizes_and_hashes] Processing chunk %d/%d\n", i + 1, count);
                if (i != count - 1) print("...\n");
            }
            FileChunk chunk{size, "", 0};
            std::int64_t bytes = 0;
            // The byte count is compared as well, because a file that shrank after fstat would
            // yield fewer bytes than the chunk is recorded with.
            if (!Sha1::ofRange(fd, offset, size, chunk.hash, &bytes) || bytes != size) {
                why = "no fue posible leer " + file + " (¿cambió mientras se leía?)";
                result = 1;
            }
            fu.chunks.push_back(chunk);
        }
    }
    ::close(fd);
    return result;
}

namespace {

// Builds the text parse_meta_file reads back: the id, the name, a line such as "t 2500000 HASH 0"
// for the whole file, then one like "0 1048576 HASH 1" for each chunk. The classic locale matters
// here, since digit grouping would make the numbers unreadable for MetaReader.
std::string metaText(const FileUpload& fu) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << fu.id << "\r\n" << fu.filename << "\r\n"
         << "t " << fu.whole_file.size << ' ' << fu.whole_file.hash << ' ' << fu.whole_file.uploaded
         << "\r\n";
    for (std::size_t i = 0; i < fu.chunks.size(); ++i) {
        const FileChunk& c = fu.chunks[i];
        text << i << ' ' << c.size << ' ' << c.hash << ' ' << c.uploaded << "\r\n";
    }
    return text.str();
}

}  // namespace

// Replaces the whole description in one rename, so a reader in the other program sees the old
// flags or the new ones. Returns 0 on success; an id that is not well formed is refused before a
// path is built from it.
int FileUploader::save_upload(const FileUpload& fu) {
    if (!is_upload_id(fu.id)) return 1;
    const std::string path = queue_file(fu.id, ".meta");
    AtomicFile meta(path);
    if (meta.open() && meta.write(metaText(fu)) && meta.commit()) return 0;
    print("[FileUploader::save_upload] Couldn't write %s: %s\n", path.c_str(), std::strerror(meta.error()));
    return 1;
}

// Returns 0 for a usable description, 1 when it cannot be read, 2 when the sizes do not add up, 3
// for a hash of the wrong length, 4 for broken syntax and 5 for a wrong id. `fu` may be partly
// filled after a failure, so callers drop it.
int FileUploader::parse_meta_file(const std::string& meta_file, FileUpload& fu) {
    std::ifstream in(meta_file, std::ios::binary);
    if (!in) return 1;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return 1;

    MetaReader reader(content);
    std::string marker;
    if (!reader.word(fu.id, 63)) return 4;
    reader.skipSpace();  // leading blanks of the name go with it
    if (!reader.line(fu.filename, 1023)) return 4;
    if (!reader.word(marker, 63) || !reader.integer(fu.whole_file.size, true) ||
        !reader.word(fu.whole_file.hash, 63) || !reader.integer(fu.whole_file.uploaded, false))
        return 4;
    fu.chunks.clear();
    while (!reader.atEnd()) {
        int index;
        FileChunk chunk;
        if (!reader.integer(index, false) || !reader.integer(chunk.size, true) ||
            !reader.word(chunk.hash, 63) || !reader.integer(chunk.uploaded, false))
            return 4;
        // A chunk's place in the list follows from the order of the lines; the index in front must
        // be an integer but is not kept.
        fu.chunks.push_back(chunk);
    }
    if (fu.chunks.empty()) return 4;

    // Summed in 64 bits, because many chunk sizes that each fit an int could overflow one
    // together. The sum must match since later offsets are computed from these sizes.
    std::int64_t sum = 0;
    for (const FileChunk& chunk : fu.chunks) sum += chunk.size;
    if (sum != fu.whole_file.size) return 2;
    if (fu.whole_file.hash.size() != 40) return 3;
    for (const FileChunk& chunk : fu.chunks)
        if (chunk.hash.size() != 40) return 3;
    // Queue paths are made from the id: it must be one, and the file's own.
    const std::string stem = std::filesystem::path(meta_file).stem().string();
    if (!is_upload_id(fu.id) || fu.id != stem) return 5;
    return 0;
}

// Recomputes sizes and hashes from the queued copy after the server rejected the description or
// the joined file. On failure it returns 1 and leaves `fu` as it was. It does not touch the flag
// of the whole file; callers set that to 0 so that the next cycle sends the description again.
int FileUploader::regenerate_meta(FileUpload& fu) {
    print("[FileUploader::regenerate_meta] Regenerate...\n");
    const std::string copy = queue_file(fu.id, ".file");
    std::string hash;
    if (get_hash(copy, hash) != 0) {
        print("[FileUploader::regenerate_meta] Couldn't read %s\n", copy.c_str());
        return 1;
    }
    print("[FileUploader::regenerate_meta] Prev hash=%s Regenerated hash=%s\n",
          fu.whole_file.hash.c_str(), hash.c_str());
    FileUpload fresh;
    std::string why;
    if (write_sizes_and_hashes(fresh, copy, hash, get_chunk_size(), why) != 0) {
        print("[FileUploader::regenerate_meta] %s\n", why.c_str());
        return 1;
    }
    fu.whole_file.hash = hash;
    fu.whole_file.size = fresh.whole_file.size;
    // A different number of chunks, for instance after chunk_size changed, makes the old flags
    // meaningless, so the fresh list with flags at 0 replaces them. With the same number, the
    // flags stay and only hashes and sizes are renewed.
    if (fresh.chunks.size() != fu.chunks.size()) {
        fu.chunks = fresh.chunks;
        return 0;
    }
    for (std::size_t i = 0; i < fu.chunks.size(); ++i) {
        if (fu.chunks[i].hash != fresh.chunks[i].hash)
            print("[FileUploader::regenerate_meta] Chunk %d Prev hash=%s Regenerated hash=%s\n",
                  static_cast<int>(i), fu.chunks[i].hash.c_str(), fresh.chunks[i].hash.c_str());
        fu.chunks[i].hash = fresh.chunks[i].hash;
        fu.chunks[i].size = fresh.chunks[i].size;
    }
    return 0;
}

// Adds the readable descriptions of the folder to `map`. A broken one is reported and left out
// without stopping the listing. False means the folder could not be opened or read to its end, in
// which case `map` may hold the entries found before that.
bool FileUploader::parse_uploads(const std::string& dir, FILE_MAP& map) {
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error) return false;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& entry = it->path();
        if (entry.extension() != ".meta") continue;
        const std::string path = dir + "/" + entry.filename().string();
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(entry, ignored)) continue;
        print("Parsing: %s\n", path.c_str());
        FileUpload fu;
        if (parse_meta_file(path, fu) != 0) {
            std::fprintf(stderr, "Couldn't parse file %s\n", path.c_str());
            continue;
        }
        map.emplace(fu.id, fu);
    }
    return !error;
}

void FileUploader::remove_leftovers(const std::string& dir) {
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const std::string extension = path.extension().string();
        if (extension == ".tmp") {
            // removeIfStale also tests the writer's lock, so a large copy still being written by
            // add() survives however long it takes.
            AtomicFile::removeIfStale(path.string(), STALE_TEMPORARY);
            continue;
        }
        // Files of an entry without a description: what a kill left of a
        // deletion, or of an add between its two renames.
        const std::string id = path.stem().string();
        struct stat st;
        // The age comes from the status-change time, which the usual Linux file systems also
        // update on a rename. A copy that add() has just put in place is therefore young and has
        // 60 seconds to get its description.
        if ((extension == ".file" || extension == ".upload" || extension == ".delete") && is_upload_id(id) &&
            !file_exists(queue_file(id, ".meta")) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            std::time(nullptr) - st.st_ctime >= ORPHAN_AGE.count())
            removeIfThere(path.string());
    }
}

// ---- Operations of the window program -------------------------------------

int FileUploader::add(const std::string& file, std::string& return_id, FileAddReporter* reporter) {
    auto report = [reporter](FileAddStatus status, const std::string& text) {
        if (reporter != nullptr) reporter->report(status, text);
    };
    if (!read_parameters()) {
        print("[FileUploader::add] Couldn't read parameters from parametros.ini\n");
        report(FILE_ADD_INITIALIZING, "No fue posible leer el archivo de parámetros");
        return 1;
    }
    const std::string dir = get_pending_dir();
    if (!isDirectory(dir)) {
        print("[FileUploader::add] Dir doesn't exist: %s\n", dir.c_str());
        report(FILE_ADD_INITIALIZING, "No existe el directorio: " + dir);
        return 2;
    }
    if (!file_exists(file)) {
        print("[FileUploader::add] File doesn't exist: %s\n", file.c_str());
        report(FILE_ADD_INITIALIZING, "No existe el archivo: " + file);
        return 3;
    }
    // What would make the description impossible is known before anything
    // is hashed or copied.
    const int chunkSize = get_chunk_size();
    std::string why;
    struct stat st;
    if (chunkSize < 1)
        why = "el tamaño de las partes (chunk_size = " + std::to_string(chunkSize) +
              ") debe ser de al menos 1 byte";
    else if (::stat(file.c_str(), &st) == 0 && st.st_size > MAX_FILE_SIZE)
        why = "el archivo tiene " + std::to_string(static_cast<long long>(st.st_size)) +
              " bytes y el máximo es 2147483647";
    if (!why.empty()) {
        print("[FileUploader::add] Couldn't write meta file: %s\n", why.c_str());
        report(FILE_ADD_INITIALIZING, "No fue posible preparar el envío de " + file + ": " + why);
        return 6;
    }

    print("[FileUploader::add] Generate id...\n");
    report(FILE_ADD_GENERATE_ID, "Generando identificador para el envío...");
    Clock::time_point start = Clock::now();
    std::string id;
    std::string fileHash;
    if (generate_id(file, id, fileHash) != 0) {
        print("[FileUploader::add] Couldn't generate id\n");
        report(FILE_ADD_GENERATE_ID, "No fue posible generar el identificador");
        return 4;
    }
    report(FILE_ADD_GENERATE_ID, "Generador identificado en " + secondsText(secondsSince(start)) + " segundos");
    // Set before the copy is made, so the caller holds an id even when a later step returns 5 or
    // 6; only a result of 0 means the entry exists.
    return_id = id;

    report(FILE_ADD_COPY_FILE, "Copiando el archivo...");
    print("[FileUploader::add] Copy file...\n");
    start = Clock::now();
    // The copy stays under its temporary name until its description is
    // written too; then both are renamed into place, description last. A
    // copy without a description is the leftover of a kill and is replaced.
    const std::string copy = queue_file(id, ".file");
    // Lives to the end of the method: its lock protects the temporary while the chunks are hashed,
    // and on an early return its destructor removes the temporary.
    AtomicFile copyTarget(copy);
    bool copied = false;
    // An existing description means this id is already queued, and its copy must not be
    // overwritten. `copied` then stays false and the method returns 5.
    if (!file_exists(queue_file(id, ".meta"))) {
        const int source = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (source >= 0) {
            // Flushed but not yet committed, so the slow part is done while the entry is still
            // invisible to the loop.
            copied = copyTarget.open() && copyTarget.copyFrom(source) && copyTarget.sync();
            ::close(source);
        }
    }
    if (!copied) {
        print("[FileUploader::add] Couldn't copy file\n");
        report(FILE_ADD_COPY_FILE, "No fue posible copiar el archivo " + file);
        return 5;
    }
    report(FILE_ADD_COPY_FILE, "Archivo copiado en " + secondsText(secondsSince(start)) + " segundos");

    print("[FileUploader::add] Write meta file...\n");
    report(FILE_ADD_WRITE_META, "Escribiendo archivo de partes para " + file + "...");
    start = Clock::now();
    FileUpload fu;
    fu.id = id;
    // Cuts at the last slash of either kind: "/home/docs/a.txt" and "docs\\a.txt" both leave
    // "a.txt".
    const std::string::size_type slash = file.find_last_of("/\\");
    fu.filename = slash == std::string::npos ? file : file.substr(slash + 1);
    // The description holds the name on one line.
    for (char& c : fu.filename)
        if (c == '\n' || c == '\r') c = '_';
    int result = write_sizes_and_hashes(fu, file, fileHash, chunkSize, why);
    if (result == 0) {
        AtomicFile meta(queue_file(id, ".meta"));
        // Both files are complete and flushed before the first rename, which leaves only two quick
        // renames at the end. If the process dies between them, the copy has no description and
        // remove_leftovers clears it later.
        if (!meta.open() || !meta.write(metaText(fu)) || !meta.sync() || !copyTarget.commit() ||
            !meta.commit()) {
            why = "no fue posible escribir " + queue_file(id, ".meta");
            result = 1;
        }
    }
    if (result != 0) {
        // Needed when the copy was already renamed into place but the description's rename failed;
        // the temporaries are handled by the destructors.
        removeIfThere(copy);
        print("[FileUploader::add] Couldn't write meta file: %s\n", why.c_str());
        report(FILE_ADD_WRITE_META, "No fue posible escribir el archivo de partes para " + file + ": " + why);
        return 6;
    }
    const double elapsed = secondsSince(start);
    print("[FileUploader::add] Time processing chunks=%f\n", elapsed);
    report(FILE_ADD_WRITE_META, "Archivo de partes escrito en " + secondsText(elapsed) + " segundos");

    print("[FileUploader::add] Done\n");
    report(FILE_ADD_ENDING, "Archivo preparado para ser enviado");
    return 0;
}

// While a request runs, the loop is reading the entry's files, so only a ".delete" marker is left
// and the loop aborts the request and deletes the entry. Otherwise the files are removed here.
// Returns 0 when either was done, also if the loop has yet to act on the marker.
int FileUploader::cancel(const std::string& file_id) {
    if (!read_parameters()) return 1;
    if (!isDirectory(get_pending_dir())) return 2;
    if (!is_upload_id(file_id)) return 3;
    if (is_uploading(file_id)) return schedule_deletion(file_id) == 0 ? 0 : 4;
    return delete_task(file_id) == 0 ? 0 : 3;
}

bool FileUploader::get_pending_uploads(FILE_MAP& map) {
    if (!read_parameters()) {
        print("Couldn't read parameters from parametros.ini");
        return false;
    }
    // Listed into a map of its own, so a listing that fails halfway adds nothing to the caller's
    // map.
    FILE_MAP found;
    if (!parse_uploads(get_pending_dir(), found)) {
        std::fprintf(stderr, "Couldn't list %s\n", get_pending_dir().c_str());
        return false;
    }
    // insert keeps entries the caller's map already holds under the same id; to see changed flags
    // the caller has to pass an empty map.
    map.insert(found.begin(), found.end());
    return true;
}

// The pause is a file in the pending folder, so it also reaches a loop in another process and
// outlasts a restart. Asking for the state that already holds succeeds without touching the file.
int FileUploader::pause(bool to_pause) {
    if (!read_parameters()) {
        print("Couldn't read parameters from parametros.ini");
        return 1;
    }
    const std::string path = get_pending_dir() + "/" + PAUSE_FILE;
    if (to_pause) return file_exists(path) ? 0 : createEmpty(path);
    if (!file_exists(path)) return 0;
    return std::remove(path.c_str());
}

bool FileUploader::is_paused() {
    if (!read_parameters()) {
        print("Couldn't read parameters from parametros.ini");
        // Unreadable settings are reported as paused, since without the pending folder the pause
        // file cannot be looked up.
        return true;
    }
    return pause_file_exists();
}

// Returns 3 when neither description nor copy exists and 4 when one of them cannot be removed. A
// failure to remove the markers is not reported.
int FileUploader::delete_task(const std::string& file_id) {
    const std::string meta = queue_file(file_id, ".meta");
    const std::string copy = queue_file(file_id, ".file");
    if (!file_exists(meta) && !file_exists(copy)) return 3;
    // The description first: without it the entry is gone, whatever a kill
    // leaves of the rest.
    if (!removeIfThere(meta)) return 4;
    const bool removed = removeIfThere(copy);
    removeIfThere(queue_file(file_id, ".upload"));
    removeIfThere(queue_file(file_id, ".delete"));
    return removed ? 0 : 4;
}

// Also finishes a move that was cut short: a copy missing from the pending folder is taken as
// moved already, and only the description follows. False leaves the description queued for another
// try.
bool FileUploader::move_to_sent(const FileUpload& fu) {
    const std::string sent = get_sent_dir();
    const std::string copy = queue_file(fu.id, ".file");
    // The copy first, the description last: until the description moves the
    // entry stays queued, and the next cycle finishes a move cut short.
    if (file_exists(copy) && !moveFile(copy, sent + "/" + fu.id + ".file")) {
        print("Couldn't move %s to %s\n", copy.c_str(), sent.c_str());
        return false;
    }
    // No marker may outlive the entry in the pending folder.
    notify_end_upload(fu.id);
    const std::string meta = queue_file(fu.id, ".meta");
    if (!moveFile(meta, sent + "/" + fu.id + ".meta")) {
        print("Couldn't move %s to %s\n", meta.c_str(), sent.c_str());
        return false;
    }
    return true;
}

// ---- Requests -------------------------------------------------------------

bool FileUploader::must_abort(const FileUpload& fu) {
    // Stop is a flag in this process; pause and deletion are looked up as files, because the
    // window program may create them while a chunk is on its way.
    return was_stopped() != 0 || pause_file_exists() || is_scheduled_for_deletion(fu.id);
}

// Sends the prepared form and appends the reply to server_response, returning the libcurl code. 0
// only says that the exchange was completed: the HTTP status is not examined, so the reply text
// decides what happened.
int FileUploader::perform(void* handle, ChunkReader& reader, std::string& server_response) {
    CURL* curl = static_cast<CURL*>(handle);
    // An empty "Expect:" header stops libcurl from asking for a 100 Continue answer and waiting
    // for it before it sends a larger body. The list must live until the request is over.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    const std::string url = get_target_url();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &write_to_string);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(&server_response));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectLimit.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(totalLimit.count()));
    // Keeps libcurl from using signals for its time-outs, which matters when the process has more
    // than one thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Together with FORBID_REUSE this gives each request a connection of its own.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // libcurl calls the progress function only when this is switched off. Without it neither the
    // idle limit nor a stop during a silent phase would take effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ChunkReader::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(&reader));
    CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // A line gone silent is a time-out, not a cancellation.
    if (result == CURLE_ABORTED_BY_CALLBACK && reader.timedOut) result = CURLE_OPERATION_TIMEDOUT;
    return static_cast<int>(result);
}

namespace {

// One handle and its form, cleaned up together.
struct Request {
    // The form is made from the handle, so `curl` must stay declared before `form`: members are
    // initialised in the order of their declaration. Either may end up null, which ok() reports.
    Request() : curl(curl_easy_init()), form(curl != nullptr ? curl_mime_init(curl) : nullptr) {}
    ~Request() {
        if (form != nullptr) curl_mime_free(form);
        if (curl != nullptr) curl_easy_cleanup(curl);
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    bool ok() const { return curl != nullptr && form != nullptr; }
    void field(const char* name, const std::string& value) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name);
        curl_mime_data(part, value.data(), value.size());
    }
    curl_mimepart* filePart(const char* name, const std::string& filename) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name);
        curl_mime_filename(part, filename.c_str());
        curl_mime_type(part, "application/octet-stream");
        return part;
    }
    CURL* curl;
    curl_mime* form;
};

}  // namespace

// Sends the description exactly as it stands on disk, so changes to `fu` must be saved before they
// can reach the server.
int FileUploader::do_add(const FileUpload& fu, std::string& server_response) {
    initCurlOnce();
    const std::string meta = queue_file(fu.id, ".meta");
    std::ifstream in(meta, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        print("[FileUploader::do_add] Couldn't read %s\n", meta.c_str());
        return CURLE_READ_ERROR;
    }
    Request request;
    if (!request.ok()) return CURLE_FAILED_INIT;
    request.field("command", "add");
    curl_mime_data(request.filePart("file", fu.id + ".meta"), content.data(), content.size());
    curl_easy_setopt(request.curl, CURLOPT_MIMEPOST, request.form);
    // Without an upload, pause and deletion do not interrupt this short request; stop and the time
    // limits do.
    ChunkReader reader(*this, nullptr);
    return perform(request.curl, reader, server_response);
}

// Streams one chunk from the queued copy and returns the libcurl code, or a read error without
// contacting the server when the copy is too short.
int FileUploader::do_upload(const FileUpload& fu, int chunk_index, std::string& server_response) {
    initCurlOnce();
    if (chunk_index < 0 || chunk_index >= static_cast<int>(fu.chunks.size()))
        return CURLE_BAD_FUNCTION_ARGUMENT;
    // Declared before the request, so it is destroyed after it: the form part holds a pointer to
    // this reader.
    ChunkReader reader(*this, &fu);
    for (int i = 0; i < chunk_index; ++i) reader.offset += fu.chunks[i].size;
    reader.chunkSize = fu.chunks[chunk_index].size;
    // Nothing is streamed from a copy that is gone or too short.
    const std::string copy = queue_file(fu.id, ".file");
    reader.file = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (reader.file < 0 || ::fstat(reader.file, &st) != 0 || st.st_size < reader.offset + reader.chunkSize) {
        print("[FileUploader::do_upload] Couldn't read chunk %d of %s\n", chunk_index, copy.c_str());
        return CURLE_READ_ERROR;
    }
    Request request;
    if (!request.ok()) return CURLE_FAILED_INIT;
    // The chunk's index reaches the server only inside this name, as in "ID.3.file"; there is no
    // separate field for it.
    curl_mimepart* part = request.filePart("file", fu.id + "." + std::to_string(chunk_index) + ".file");
    curl_mime_data_cb(part, reader.chunkSize, &ChunkReader::read_chunk, &ChunkReader::seek_chunk,
                      nullptr, &reader);
    request.field("command", "upload");
    curl_easy_setopt(request.curl, CURLOPT_MIMEPOST, request.form);
    return perform(request.curl, reader, server_response);
}

int FileUploader::do_correct_hash(const FileUpload& fu, int chunk_index, std::string& server_response) {
    initCurlOnce();
    if (chunk_index < 0 || chunk_index >= static_cast<int>(fu.chunks.size()))
        return CURLE_BAD_FUNCTION_ARGUMENT;
    Request request;
    if (!request.ok()) return CURLE_FAILED_INIT;
    request.field("command", "correct");
    request.field("upload_id", fu.id);
    request.field("chunk_index", std::to_string(chunk_index));
    request.field("hash", fu.chunks[chunk_index].hash);
    curl_easy_setopt(request.curl, CURLOPT_MIMEPOST, request.form);
    ChunkReader reader(*this, nullptr);
    return perform(request.curl, reader, server_response);
}

// ---- Replies --------------------------------------------------------------

bool FileUploader::still_queued(const FileUpload& fu) const {
    // Asked before a description is saved. The window program may have deleted the entry during
    // the request, and saving it then would bring the description back.
    return file_exists(queue_file(fu.id, ".meta")) && !is_scheduled_for_deletion(fu.id);
}

void FileUploader::save_if_queued(const FileUpload& fu) {
    if (still_queued(fu)) save_upload(fu);
}

// Sets the flags of the listed chunks back to 0. Blanks, tabs and commas separate the indexes, and
// the first other character ends the list. With 12 chunks, "3, 15,7" marks chunks 3 and 7 and
// passes over 15.
void FileUploader::mark_for_resending(FileUpload& fu, const char* list) {
    const int count = static_cast<int>(fu.chunks.size());
    bool marked = false;
    for (const char* p = list;;) {
        while (*p == ',' || *p == ' ' || *p == '\t') ++p;
        if (*p < '0' || *p > '9') break;
        long long index = 0;
        // An index stops growing once it exceeds `count`, so a long run of digits cannot overflow,
        // yet all its digits are consumed.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (index <= count) index = index * 10 + (*p - '0');
        if (index < count) {
            print("Mark chunk %d/%d for resending\n", static_cast<int>(index) + 1, count);
            fu.chunks[static_cast<std::size_t>(index)].uploaded = 0;
            marked = true;
        }
    }
    if (marked) save_if_queued(fu);
}

// Applies the reply to a sent description. The whole-file flag set here decides whether the same
// cycle goes on to send chunks; when it stays 0, the description is sent again in the next cycle.
void FileUploader::handle_add_reply(FileUpload& fu, const std::string& response) {
    print("Response: %s\n", response.c_str());
    int code = 0;
    const char* rest = "";
    if (!readCode(response, code, rest)) {
        print("Malformed server response\n");
        return;
    }
    switch (code) {
    case FU_ADD_OK:
    case FU_ADD_FILE_ALREADY_EXISTS:
        // A file the server already knows counts as accepted, which covers a restart that lost the
        // first reply.
        fu.whole_file.uploaded = 1;
        save_if_queued(fu);
        break;
    case FU_ADD_INVALID_META_FILE:
        print("Received FU_ADD_INVALID_META_FILE\n");
        fu.whole_file.uploaded = 0;
        regenerate_meta(fu);
        save_if_queued(fu);
        break;
    case FU_ADD_UNABLE_TO_JOIN:
        fu.whole_file.uploaded = 0;
        regenerate_meta(fu);
        save_if_queued(fu);
        break;
    case FU_ADD_COULDNT_MOVE_FILE:
        print("Received FU_ADD_COULDNT_MOVE_FILE\n");
        break;
    case FU_ADD_INVALID_FILE_NAME:
        print("Received FU_ADD_INVALID_FILE_NAME\n");
        break;
    case FU_ADD_PHP_UPLOAD_ERROR:
        print("Received FU_ADD_PHP_UPLOAD_ERROR\n");
        break;
    case FU_ADD_INTERNAL_SYNC_ERROR:
        print("Received FU_ADD_INTERNAL_SYNC_ERROR\n");
        break;
    case FU_ADD_FILE_JOINED:
        if (!still_queued(fu)) break;
        fu.whole_file.uploaded = 1;
        for (FileChunk& chunk : fu.chunks) chunk.uploaded = 1;
        // The flags are saved before the move, so that a move cut short is recognised as complete
        // in the next cycle and finished without sending chunks again.
        if (save_upload(fu) == 0) move_to_sent(fu);
        break;
    case FU_ADD_UNMARK_CHUNKS:
        fu.whole_file.uploaded = 1;
        save_if_queued(fu);
        mark_for_resending(fu, rest);
        break;
    default:
        print("Malformed server response\n");
    }
}

// Returns true when the loop is done with the entry, because it was joined or is no longer queued,
// and false when the loop may go on with the next chunk. Codes that are only logged leave the
// chunk's flag at 0, so it is sent again in a later cycle.
bool FileUploader::handle_upload_reply(FileUpload& fu, int chunk_index, const std::string& response) {
    print("Response: %s\n", response.c_str());
    int code = 0;
    const char* rest = "";
    if (!readCode(response, code, rest)) {
        print("Malformed server response\n");
        return false;
    }
    // A reference into the chunk list. regenerate_meta may replace that list, so `chunk` must not
    // be used after calling it.
    FileChunk& chunk = fu.chunks[static_cast<std::size_t>(chunk_index)];
    switch (code) {
    case FU_UPLOAD_JOIN_OK:
        // Joined: the server has every chunk, also those whose reply a
        // restart lost.
        for (FileChunk& c : fu.chunks) c.uploaded = 1;
        if (still_queued(fu) && save_upload(fu) == 0)
            move_to_sent(fu);
        return true;
    case FU_UPLOAD_INVALID_HASH_WHOLE_FILE:
        // This chunk did arrive; it is the joined file whose hash did not match. With the
        // whole-file flag at 0, no more chunks are sent until the server accepts the regenerated
        // description.
        chunk.uploaded = 1;
        fu.whole_file.uploaded = 0;
        regenerate_meta(fu);
        save_if_queued(fu);
        return false;
    case FU_UPLOAD_MUST_RESEND:
        chunk.uploaded = 1;
        // Saved on its own first, since mark_for_resending writes the description only when its
        // list names a valid chunk. That list may also name this same chunk and clear its flag
        // again.
        save_if_queued(fu);
        mark_for_resending(fu, rest);
        return false;
    case FU_UPLOAD_PART_RECEIVED_OK:
    case FU_UPLOAD_FILE_ALREADY_EXISTS:
        chunk.uploaded = 1;
        save_if_queued(fu);
        return false;
    case FU_UPLOAD_INVALID_HASH_CHUNK: {
        std::string hash;
        // Hashes the chunk again from the queued copy to correct the recorded value. The corrected
        // hash is saved first and then sent to the server; the chunk's flag stays 0, so its data
        // goes out again in a later cycle.
        if (get_hash(fu, chunk_index, hash) != 0) {
            print("Couldn't hash chunk %d of %s\n", chunk_index, fu.id.c_str());
            return false;
        }
        chunk.hash = hash;
        if (!still_queued(fu)) return true;
        save_upload(fu);
        std::string reply;
        const int result = do_correct_hash(fu, chunk_index, reply);
        if (result != 0) print("Correcting hash of %s chunk %d failed with code %d\n", fu.id.c_str(),
                               chunk_index, result);
        print("Correcting hash: %s\n", reply.c_str());
        return false;
    }
    case FU_UPLOAD_COULDNT_MOVE_FILE:
        print("Received FU_UPLOAD_COULDNT_MOVE_FILE\n");
        return false;
    case FU_UPLOAD_MISSING_OR_CORRUPTED_META_FILE:
        fu.whole_file.uploaded = 0;
        regenerate_meta(fu);
        save_if_queued(fu);
        return false;
    case FU_UPLOAD_INVALID_FILE_NAME:
        print("Received FU_UPLOAD_INVALID_FILE_NAME\n");
        return false;
    case FU_UPLOAD_PHP_UPLOAD_ERROR:
        print("Received FU_UPLOAD_PHP_UPLOAD_ERROR\n");
        return false;
    default:
        print("Malformed server response\n");
        return false;
    }
}

// ---- The loop -------------------------------------------------------------

bool FileUploader::can_go_on() const { return was_stopped() == 0 && !pause_file_exists(); }

void FileUploader::delete_scheduled(const std::string& file_id) {
    print("Task %s scheduled for deletion - delete...\n", file_id.c_str());
    delete_task(file_id);
}

// Checks what the loop cannot work without: readable settings, both folders and a target address.
// The loop reads the settings only here, so a change to them takes effect when the loop is started
// again.
bool FileUploader::start_loop() {
    initCurlOnce();
    if (!read_parameters()) {
        print("Couldn't read parameters from parametros.ini\n");
        return false;
    }
    for (const std::string& dir : {get_pending_dir(), get_sent_dir()}) {
        if (!isDirectory(dir)) {
            print("Directory doesn't exist: %s\n", dir.c_str());
            return false;
        }
    }
    const int chunkSize = parameters.GetValueI(SECTION, "chunk_size", 0);
    if (chunkSize < 0) {
        print("Invalid chunk size: %d\n", chunkSize);
        return false;
    }
    if (get_target_url().empty()) {
        print("Please specify a target url\n");
        return false;
    }
    return true;
}

// One pass over the queue: wait out a pause, clear leftovers, list the entries, send the
// descriptions not yet accepted, then the missing chunks. Both sending passes work on the same
// map, so a description accepted in the first has its chunks sent in the second.
void FileUploader::loop_cycle() {
    print("\n--- %s -----------------------------------------------------\n", logTime().c_str());
    log_rotation();
    // The pause is waited out before the folder is listed, so entries added or cancelled meanwhile
    // are seen as they are now.
    while (pause_file_exists() && was_stopped() == 0) {
        sleep(interval);
        print(" %s Pause\n", logTime().c_str());
    }

    print("\n[Parsing pending uploads]\n");
    const std::string dir = get_pending_dir();
    FILE_MAP uploads;
    remove_leftovers(dir);
    if (!parse_uploads(dir, uploads)) print("Couldn't list %s\n", dir.c_str());
    if (uploads.empty()) {
        print("    No files parsed\n");
        return;
    }

    print("\n[Upload pending meta files]\n");
    for (auto& item : uploads) {
        FileUpload& fu = item.second;
        // Pause or stop ends the sending, but the summary at the end is still written.
        if (!can_go_on()) break;
        if (is_scheduled_for_deletion(fu.id)) {
            delete_scheduled(fu.id);
            continue;
        }
        if (fu.whole_file.uploaded != 0) continue;
        print("Will add upload task %s\n", fu.id.c_str());
        notify_start_upload(fu.id);
        std::string reply;
        const int result = do_add(fu, reply);
        if (result != 0)
            print("Add upload task %s failed with code %d\n", fu.id.c_str(), result);
        else
            handle_add_reply(fu, reply);
        // Taken away whatever the result was; a marker left behind would make cancel() schedule
        // the deletion instead of doing it.
        notify_end_upload(fu.id);
    }

    print("\n[Upload pending chunks]\n");
    for (auto& item : uploads) {
        FileUpload& fu = item.second;
        if (!can_go_on()) break;
        // Deleted, moved or cancelled since the listing.
        if (!file_exists(queue_file(fu.id, ".meta"))) continue;
        if (is_scheduled_for_deletion(fu.id)) {
            delete_scheduled(fu.id);
            continue;
        }
        const int count = static_cast<int>(fu.chunks.size());
        bool left = false;
        bool interrupted = false;
        for (int i = 0; i < count && !left; ++i) {
            if (!can_go_on()) {
                interrupted = true;
                break;
            }
            if (is_scheduled_for_deletion(fu.id)) {
                delete_scheduled(fu.id);
                left = true;
                break;
            }
            if (fu.chunks[i].uploaded != 0 || fu.whole_file.uploaded == 0) continue;
            print("Will upload file %s chunk %d/%d\n", fu.id.c_str(), i + 1, count);
            notify_start_upload(fu.id);
            std::string reply;
            const int result = do_upload(fu, i, reply);
            if (result != 0)
                print("Uploading %s chunk %d/%d failed with code %d\n", fu.id.c_str(), i + 1, count, result);
            else
                left = handle_upload_reply(fu, i, reply);
            notify_end_upload(fu.id);
            // Cancelled during the request (which it aborted): gone at once.
            if (!left && can_go_on() && is_scheduled_for_deletion(fu.id)) {
                delete_scheduled(fu.id);
                left = true;
            }
        }
        // An entry that has gone, was interrupted or whose description must be sent again is not
        // tested for completeness.
        if (left || interrupted || fu.whole_file.uploaded == 0) continue;
        bool complete = true;
        for (const FileChunk& chunk : fu.chunks) complete = complete && chunk.uploaded != 0;
        // The server has it all: a move that was cut short, or a last reply
        // that was not "joined".
        if (complete && file_exists(queue_file(fu.id, ".meta"))) move_to_sent(fu);
    }

    // Prints the state in memory, which may include entries that were moved or deleted during this
    // cycle.
    print("\n[Status summary]\n");
    for (const auto& item : uploads) {
        const FileUpload& fu = item.second;
        int up = 0;
        for (const FileChunk& chunk : fu.chunks) up += chunk.uploaded != 0 ? 1 : 0;
        print("File %s: metafile-up=%d chunks-up=%d/%d\n", fu.id.c_str(), fu.whole_file.uploaded, up,
              static_cast<int>(fu.chunks.size()));
    }
}

// Runs until stop() is called, or returns at once when start_loop refuses the settings. The log is
// opened first so that such a refusal is recorded there.
void FileUploader::loop() {
    open_log();
    log_rotation();
    if (start_loop()) {
        while (was_stopped() == 0) {
            loop_cycle();
            // Also waits when the queue was empty; stop() cuts the wait short.
            sleep(interval);
        }
    }
    close_log();
}
