// FileUploader: the upload queue, kept as files in the pending folder of
// parametros.ini [uploads]. The window program queues a package (add), lists
// the queue (get_pending_uploads), pauses it and cancels entries; the upload
// service runs the loop that announces each entry to the server, sends its
// chunks and moves finished entries to the sent folder. The two programs
// share nothing but these files and the settings.
//
// Queue files in the pending folder, for an entry of id ID (40 upper-case
// hexadecimal digits): ID.file the queued copy; ID.meta its description, CR
// LF lines "ID", the file name, "t SIZE HASH UPLOADED" and one
// "INDEX SIZE HASH UPLOADED" per chunk; ID.upload while a request of it is
// under way; ID.delete when it was cancelled mid-request; PAUSE_FILE while
// the queue is paused. ID.meta is the commit point: an entry exists while
// its description does, and every queue file is replaced atomically (written
// as NAME.tmp, flushed, renamed), so a kill at any moment leaves no entry or
// a whole one.
//
// Settings and relative paths ("parametros.ini", "logs/file-uploader.log")
// are taken in the working directory, the program's start folder. Each
// public operation except stop and was_stopped re-reads parametros.ini first.
// An object is used by one thread; only stop may come from another.

#ifndef TARNEL_FILEUPLOAD_FILEUPLOADER_H
#define TARNEL_FILEUPLOAD_FILEUPLOADER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "FileUpload.h"
#include "IniFile.h"

class FileUploader {
public:
    // Steps of add, in the order they are reported.
    enum FileAddStatus {
        FILE_ADD_INITIALIZING = 0,
        FILE_ADD_GENERATE_ID = 1,
        FILE_ADD_COPY_FILE = 2,
        FILE_ADD_WRITE_META = 3,
        FILE_ADD_ENDING = 4
    };

    // Progress of add, called on the thread that runs add with a Spanish
    // text for the user: each step once when it starts and once when it
    // ends or fails ("... en 1.2 segundos"), FILE_ADD_ENDING last on success.
    class FileAddReporter {
    public:
        virtual ~FileAddReporter() = default;
        virtual void report(FileAddStatus status, const std::string& text) = 0;
    };

    // Reply codes of the server to "add" and to "upload".
    enum FuAddErr {
        FU_ADD_OK = 100,
        FU_ADD_INVALID_META_FILE = 101,
        FU_ADD_COULDNT_MOVE_FILE = 102,
        FU_ADD_FILE_ALREADY_EXISTS = 103,
        FU_ADD_INVALID_FILE_NAME = 104,
        FU_ADD_PHP_UPLOAD_ERROR = 105,
        FU_ADD_FILE_JOINED = 106,
        FU_ADD_UNABLE_TO_JOIN = 107,
        FU_ADD_INTERNAL_SYNC_ERROR = 108,
        FU_ADD_UNMARK_CHUNKS = 109
    };
    enum FuUploadErr {
        FU_UPLOAD_JOIN_OK = 200,
        FU_UPLOAD_INVALID_HASH_WHOLE_FILE = 201,
        FU_UPLOAD_MUST_RESEND = 202,
        FU_UPLOAD_PART_RECEIVED_OK = 203,
        FU_UPLOAD_INVALID_HASH_CHUNK = 204,
        FU_UPLOAD_COULDNT_MOVE_FILE = 205,
        FU_UPLOAD_FILE_ALREADY_EXISTS = 206,
        FU_UPLOAD_MISSING_OR_CORRUPTED_META_FILE = 207,
        FU_UPLOAD_INVALID_FILE_NAME = 208,
        FU_UPLOAD_PHP_UPLOAD_ERROR = 209
    };

    FileUploader();
    virtual ~FileUploader();
    FileUploader(const FileUploader&) = delete;
    FileUploader& operator=(const FileUploader&) = delete;

    // ---- Operations of the window program --------------------------------

    // Queues a copy of `file`: its id goes to `return_id` as soon as it is
    // known; the entry exists once its description is written. `reporter`
    // may be null. Results: 0 queued; 1 settings unreadable; 2 pending
    // folder missing; 3 file missing; 4 no id (the file cannot be read);
    // 5 copy failed (also when the same file was queued within the same
    // second: same id); 6 no description (chunk_size below 1, a file over
    // 2147483647 bytes, or the description cannot be written; the copy is
    // removed). Progress lines go to standard output.
    int add(const std::string& file, std::string& return_id, FileAddReporter* reporter = nullptr);

    // Cancels an entry: deleted at once, or, while the service has a request
    // of it under way (ID.upload), marked ID.delete for the service to
    // delete and to abort that request. Results: 0 deleted or marked;
    // 1 settings unreadable; 2 pending folder missing; 3 nothing to delete
    // (also for a text that is no id); 4 the marker cannot be created.
    int cancel(const std::string& file_id);

    // Adds the sound entries of the pending folder to `map` (not cleared;
    // the first entry of an id wins). A broken description is skipped with
    // "Couldn't parse file <path>" on standard error and left in place.
    // False, with `map` unchanged, when the settings or the folder cannot
    // be read.
    bool get_pending_uploads(FILE_MAP& map);

    // true pauses the queue (creates the pause file), false resumes it.
    // 0 done (also when it already was so); 1 the settings cannot be read or
    // the pause file cannot be created; -1 it cannot be removed.
    int pause(bool to_pause);
    // Whether the pause file exists; true as well when the settings cannot
    // be read.
    bool is_paused();

    // ---- The upload loop of the service ----------------------------------

    // Runs until stop: opens logs/file-uploader.log (appending; the folder is
    // not created, without it the lines are lost) and sends every line of
    // the loop there, runs start_loop, then loop_cycle and a wait of the
    // interval until a stop is requested. Returns at once when a start
    // check fails.
    void loop();
    // The start checks: settings readable, pending and sent folders exist,
    // chunk_size not negative, target_url set. False, with the reason
    // printed, when one fails. Reads the settings the loop then keeps.
    bool start_loop();
    // One cycle over the queue, as loop runs it (without the wait after it):
    // waits while paused, reads the queue, announces new entries, sends the
    // chunks the server lacks, moves finished entries to the sent folder,
    // prints a summary. Needs a successful start_loop. Each entry and each
    // chunk is begun only while no stop was requested and the queue is not
    // paused; a stop, a pause or ID.delete aborts a transfer under way.
    void loop_cycle();

    // Requests the loop to end: safe from any thread, but not from a signal
    // handler (it takes a lock); takes effect within a second (a transfer
    // under way is aborted, a wait is cut short). A stop before loop starts
    // makes it return after its start checks.
    void stop();
    int was_stopped() const;

    // The wait between cycles and between checks of a paused queue
    // (5000 ms); tests and tools shorten it.
    void set_interval(std::chrono::milliseconds interval);
    // Limits of each request: to connect (10 s), without receiving or
    // sending a byte (60 s), in all (600 s); tests shorten them.
    void set_request_limits(std::chrono::seconds connect, std::chrono::seconds idle,
                            std::chrono::seconds total);

    // The settings of parametros.ini [uploads] as last read (every operation
    // above re-reads them): pending_dir, sent_dir, target_url (empty when
    // missing) and chunk_size (1048576 when missing).
    std::string get_pending_dir() const;
    std::string get_sent_dir() const;
    std::string get_target_url() const;
    int get_chunk_size() const;

    // Whether `text` is an upload id: 40 upper-case hexadecimal digits.
    static bool is_upload_id(const std::string& text);

    // The name of the pause file in the pending folder.
    const std::string PAUSE_FILE;

protected:
    // Steps of the operations, reachable for tests. Paths of queue files
    // are built only from ids that is_upload_id accepts.

    // Re-reads parametros.ini into `parameters` (adds to what is there).
    bool read_parameters();

    // SHA-1 of a whole file (0; non-zero when it cannot be read), of a byte
    // range of a file (2 when it cannot be opened) and of one chunk of the
    // queued copy of an entry.
    int get_hash(const std::string& file, std::string& hash);
    int get_hash(const std::string& file, std::int64_t offset, std::int64_t size, std::string& hash);
    int get_hash(const FileUpload& fu, int chunk_index, std::string& hash);

    // id = SHA-1 of "<seconds since 1970> <file hash>"; 0 or the hash error.
    int generate_id(const std::string& file, std::string& id, std::string& file_hash);
    // Fills the sizes and hashes of `fu` from `file` in chunks of
    // `chunk_size` bytes (an empty file has one empty chunk). Non-zero, with
    // the reason in `why`, when the chunk size is below 1, the file exceeds
    // 2147483647 bytes or cannot be read.
    int write_sizes_and_hashes(FileUpload& fu, const std::string& file,
                               const std::string& file_hash, int chunk_size, std::string& why);
    // Writes ID.meta atomically; 0, or non-zero when it cannot be written.
    int save_upload(const FileUpload& fu);
    // 0 for a sound description; 1 unreadable, 2 chunk sizes do not add up
    // to the whole size, 3 a hash that is not 40 characters long, 4 a field
    // missing or unreadable, 5 an id that is no id or differs from the file
    // name.
    int parse_meta_file(const std::string& meta_file, FileUpload& fu);
    // Re-reads the queued copy after the server refused the description or
    // the joined file; the caller saves. Non-zero when the copy cannot be
    // read (the record is then unchanged).
    int regenerate_meta(FileUpload& fu);
    // Adds the sound entries of `dir` to `map`; false when it cannot be
    // listed.
    bool parse_uploads(const std::string& dir, FILE_MAP& map);

    // The three requests; each returns libcurl's result (0: a reply came,
    // whatever it says) and leaves the reply's text in `server_response`.
    int do_add(const FileUpload& fu, std::string& server_response);
    int do_upload(const FileUpload& fu, int chunk_index, std::string& server_response);
    int do_correct_hash(const FileUpload& fu, int chunk_index, std::string& server_response);

    // Removes ID.meta (first: the entry is gone from then on), ID.file and
    // the markers. 0 done, 3 nothing there, 4 a removal failed.
    int delete_task(const std::string& file_id);
    // Moves ID.file, then ID.meta, to the sent folder (replacing what is
    // there; across file systems by copy, flush and rename). A move cut
    // short is finished by the next cycle. False when a step failed.
    bool move_to_sent(const FileUpload& fu);
    // Rotates logs/file-uploader.log beyond 10 MiB into .0 to .4 (.4 the
    // oldest) and reopens the loop's log.
    void log_rotation();
    // Opens the loop's log and sends the uploader's lines there.
    void open_log();
    void close_log();

    // Queue files.
    std::string queue_file(const std::string& file_id, const char* suffix) const;
    bool file_exists(const std::string& file) const;
    bool is_uploading(const std::string& file_id) const;
    void notify_start_upload(const std::string& file_id);
    void notify_end_upload(const std::string& file_id);
    bool is_scheduled_for_deletion(const std::string& file_id) const;
    int schedule_deletion(const std::string& file_id);
    // Waits `ms` or until a stop is requested.
    void sleep(std::chrono::milliseconds ms);

    IniFile parameters;

private:
    struct ChunkReader;

    // The uploader's lines: to the loop's log (CR LF) inside loop, else to
    // standard output.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void print_line(const std::string& text);

    bool pause_file_exists() const;
    // Whether a transfer of `fu` must stop now: stop, pause or ID.delete.
    bool must_abort(const FileUpload& fu);
    int perform(void* curl, ChunkReader& reader, std::string& server_response);

    void handle_add_reply(FileUpload& fu, const std::string& response);
    // True when the entry needs nothing more this cycle: joined (and moved
    // to the sent folder unless it was cancelled meanwhile).
    bool handle_upload_reply(FileUpload& fu, int chunk_index, const std::string& response);
    void mark_for_resending(FileUpload& fu, const char* list);
    // Whether the entry was not cancelled meanwhile: ID.meta is there and
    // ID.delete is not. Only such an entry is written back after a reply.
    bool still_queued(const FileUpload& fu) const;
    void save_if_queued(const FileUpload& fu);
    void delete_scheduled(const std::string& file_id);
    // Removes temporaries no writer holds any more, and files of entries
    // whose description has long been gone.
    void remove_leftovers(const std::string& dir);
    bool can_go_on() const;

    std::atomic<int> stopFlag{0};
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::chrono::milliseconds interval{5000};
    std::chrono::seconds connectLimit{10};
    std::chrono::seconds idleLimit{60};
    std::chrono::seconds totalLimit{600};

    bool inLoop = false;
    std::FILE* log = nullptr;
};

#endif  // TARNEL_FILEUPLOAD_FILEUPLOADER_H
