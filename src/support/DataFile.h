// The bytes of one data file, read whole once per run so that every pass
// over the file (checksum, row checks, uniqueness, references, required
// percentages, the report's sums) walks the same lines in memory instead
// of reading and splitting the file again. The file is also cut into
// chunks of whole lines, with the number of each chunk's first line, so
// that a pass can work on several chunks at once. Used through the run's
// DataFileStore; IntegrityChecker sums the same bytes.

#ifndef TARNEL_SUPPORT_DATAFILE_H
#define TARNEL_SUPPORT_DATAFILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataFile {
public:
    // Whole lines [begin, end) of the bytes; `firstLine` is the number of
    // the first of them, counting the file's lines from 1.
    struct Chunk {
        size_t begin;
        size_t end;
        uint32_t firstLine;
    };

    // One line as the data-file readers see it: the bytes up to its LF,
    // without the LF and without one CR right before it (the file's last
    // line, which has no LF, keeps a final CR).
    struct Line {
        uint32_t number;
        const char* text;
        size_t length;
        // The file's last line, after its last LF (empty when the file ends
        // with a LF or has no bytes).
        bool last;
    };

    // Reads `path` whole when it is a regular file (Util::openRegularFile)
    // of at most `maxBytes` bytes (and below 4 GiB, so that every line
    // number fits 32 bits) and the read gives every byte; null in
    // any other case (missing, no regular file, too large, a read error, a
    // size that changed while it was read): the passes then read that file
    // as a stream, as they do without a held copy, and report what fails
    // there. Chunks hold about `chunkBytes` bytes each (at least one line);
    // reading and cutting use up to `threads` threads.
    static std::unique_ptr<DataFile> load(const std::string& path, uint64_t maxBytes,
                                          size_t chunkBytes, unsigned threads);
    ~DataFile();

    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    const std::string& getPath() const { return path; }
    const char* data() const { return bytes; }
    size_t size() const { return length; }
    // From the status of the file as it was opened.
    int64_t getModificationTime() const { return modificationTime; }
    // Whether `status` (of a path, taken now) is of this file as it was
    // read: same device, inode, size and modification time to the
    // nanosecond.
    bool isSameFile(const struct stat& status) const;

    // In file order; together they cover every byte. A file without bytes
    // has one empty chunk, holding its one empty line.
    const std::vector<Chunk>& getChunks() const { return chunks; }
    // The number of the file's last line: its LF count plus one.
    uint32_t getLastLineNumber() const { return lastLineNumber; }

    // Takes a UTF-8 byte-order mark (EF BB BF) off the front of a line.
    static void skipByteOrderMark(const char*& text, size_t& length);

    // The line `number` whose text starts `offset` bytes into the file, as
    // DataFileLines gave it (after a byte-order mark it took off): for a
    // pass that kept only where its lines start.
    Line lineAt(uint32_t number, size_t offset) const;

private:
    DataFile() = default;
    void cut(size_t chunkBytes, unsigned threads);

    std::string path;
    char* bytes = nullptr;
    size_t length = 0;
    size_t mappedLength = 0;
    int64_t modificationTime = 0;
    struct timespec modified = {};
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<Chunk> chunks;
    uint32_t lastLineNumber = 1;
};

// Walks the lines of one chunk in order, as both data-file readers number
// them: a header line (line 1, when asked) is passed over, and a UTF-8
// byte-order mark is taken off the front of line 1 when that line is read.
class DataFileLines {
public:
    DataFileLines(const DataFile& file, const DataFile::Chunk& chunk, bool skipHeader);
    // The next line; false after the chunk's last one.
    bool next(DataFile::Line& line);

private:
    const char* at;
    const char* end;
    const char* fileEnd;
    uint32_t number;
    bool skipHeader;
};

#endif
