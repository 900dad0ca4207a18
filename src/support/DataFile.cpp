/*
 * Loads a regular file into private memory, cuts it into chunks that end at line feeds, and walks
 * the lines of a chunk. Loading reads fixed-size pieces in parallel, checks that the file still
 * ends where its status said, and only then cuts, because cutting searches the loaded bytes. Line
 * feeds are counted per chunk in parallel, and a running sum turns the counts into first line
 * numbers. Line walkers and the lines they return point into the loaded bytes, so they are valid
 * only while the DataFile lives.
 */
#include "DataFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ParallelTasks.h"
#include "Util.h"

namespace {

// A file of nothing but line feeds has one line more than it has bytes, so this limit makes the
// highest possible line number 0xFFFFFFFF, the largest 32-bit value.
const uint64_t kMaxBytes = 0xFFFFFFFEull;

// Pieces that the threads read at once.
const size_t kReadPiece = size_t(8) << 20;

// Gives an empty file a non-null address. DataFileLines::next takes a null position as the end of
// the walk, so with null bytes the one empty line would be lost.
const char kNoBytes[1] = {0};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads [offset, offset + count) exactly; false on an error or an early end
// of the file (it shrank).
bool readExactly(int fd, char* into, size_t count, off_t offset) {
    // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped. It
    // takes its own offset and leaves the descriptor's position alone, which lets several threads
    // share one descriptor.
    while (count > 0) {
        const ssize_t n = ::pread(fd, into, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        count -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

uint32_t countLineFeeds(const char* p, const char* end) {
    uint32_t count = 0;
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (lf == nullptr) break;
        ++count;
        p = static_cast<const char*>(lf) + 1;
    }
    return count;
}

}  // namespace

std::unique_ptr<DataFile> DataFile::load(const std::string& path, uint64_t maxBytes,
                                         size_t chunkBytes, unsigned threads) {
    std::string reason;
    std::unique_ptr<std::FILE, FileCloser> file(Util::openRegularFile(path, reason));
    if (!file) return nullptr;
    const int fd = ::fileno(file.get());
    struct stat info;
    // Below 4 GiB every line number fits the readers' 32-bit counters.
    const uint64_t limit = std::min<uint64_t>(maxBytes, kMaxBytes);
    if (::fstat(fd, &info) != 0 || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > limit) {
        return nullptr;
    }

    // From here on an early return destroys `held`, whose destructor unmaps whatever was mapped.
    std::unique_ptr<DataFile> held(new DataFile());
    held->path = path;
    held->length = static_cast<size_t>(info.st_size);
    held->modificationTime = static_cast<int64_t>(info.st_mtime);
    held->modified = info.st_mtim;
    held->device = info.st_dev;
    held->inode = info.st_ino;
    if (held->length == 0) {
        held->bytes = const_cast<char*>(kNoBytes);
    } else {
        // Anonymous memory of its own, so that it goes back to the system
        // as soon as the run ends; large pages where the system offers them
        // spare most of the page faults of a large file.
        void* mapped = ::mmap(nullptr, held->length, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // MAP_FAILED is not null, so it is tested before the address is stored; mappedLength stays
        // 0 until there is something to unmap.
        if (mapped == MAP_FAILED) return nullptr;
        held->bytes = static_cast<char*>(mapped);
        held->mappedLength = held->length;
        ::madvise(mapped, held->length, MADV_HUGEPAGE);

        // Rounds up, so the last piece may be short: 20 MiB makes three pieces of 8, 8 and 4 MiB.
        const size_t pieces = (held->length + kReadPiece - 1) / kReadPiece;
        // One char per piece, so threads write to separate objects; vector<bool> packs its
        // elements into shared words and would make these writes race.
        std::vector<char> complete(pieces, 0);
        char* const into = held->bytes;
        const size_t total = held->length;
        ParallelTasks::run(pieces, threads, [&](size_t piece) {
            const size_t begin = piece * kReadPiece;
            const size_t count = std::min(kReadPiece, total - begin);
            complete[piece] = readExactly(fd, into + begin, count, static_cast<off_t>(begin));
        });
        for (char ok : complete) {
            if (!ok) return nullptr;
        }
    }
    // A file that grew while it was read is not the file whose size was
    // taken: the passes read it themselves.
    char extra;
    // Asks for one byte just past the expected end. Only 0, the end of the file, is accepted: 1
    // means that it grew, and -1 is a read error.
    if (::pread(fd, &extra, 1, static_cast<off_t>(held->length)) != 0) return nullptr;
    held->cut(chunkBytes, threads);
    return held;
}

bool DataFile::isSameFile(const struct stat& status) const {
    return status.st_dev == device && status.st_ino == inode &&
           static_cast<uint64_t>(status.st_size) == length &&
           status.st_mtim.tv_sec == modified.tv_sec && status.st_mtim.tv_nsec == modified.tv_nsec;
}

void DataFile::skipByteOrderMark(const char*& text, size_t& length) {
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
        length -= 3;
    }
}

// `offset` may equal the file length, which gives the empty last line, but must not exceed it, or
// the unsigned subtraction wraps.
DataFile::Line DataFile::lineAt(uint32_t number, size_t offset) const {
    const char* text = bytes + offset;
    const void* lf = std::memchr(text, '\n', length - offset);
    Line line{number, text, 0, lf == nullptr};
    if (lf == nullptr) {
        line.length = length - offset;
    } else {
        line.length = static_cast<size_t>(static_cast<const char*>(lf) - text);
        if (line.length > 0 && text[line.length - 1] == '\r') --line.length;
    }
    return line;
}

DataFile::~DataFile() {
    if (mappedLength > 0) ::munmap(bytes, mappedLength);
}

void DataFile::cut(size_t chunkBytes, unsigned threads) {
    // At least one byte per chunk keeps the search below from starting before `begin`.
    if (chunkBytes == 0) chunkBytes = 1;
    chunks.clear();
    size_t begin = 0;
    // The body runs once even for a length of 0, which gives an empty file its single chunk.
    do {
        size_t end = length;
        if (length - begin > chunkBytes) {
            // The search starts at the last byte of the wanted size, so a line feed right there
            // ends the chunk exactly. With chunkBytes 4, "abc\ndef\n" is cut into [0, 4) and [4,
            // 8).
            const void* lf =
                std::memchr(bytes + begin + chunkBytes - 1, '\n', length - begin - chunkBytes + 1);
            if (lf != nullptr) end = static_cast<size_t>(static_cast<const char*>(lf) - bytes) + 1;
        }
        chunks.push_back({begin, end, 0});
        begin = end;
    } while (begin < length);

    std::vector<uint32_t> feeds(chunks.size(), 0);
    ParallelTasks::run(chunks.size(), threads, [&](size_t i) {
        feeds[i] = countLineFeeds(bytes + chunks[i].begin, bytes + chunks[i].end);
    });
    // Numbers wrap as the readers' 32-bit counters do.
    uint32_t line = 1;
    for (size_t i = 0; i < chunks.size(); ++i) {
        chunks[i].firstLine = line;
        line += feeds[i];
    }
    lastLineNumber = line;
}

// Only the chunk at offset 0 holds the header, so a pass may ask for skipping on every chunk.
DataFileLines::DataFileLines(const DataFile& file, const DataFile::Chunk& chunk, bool skipHeader)
    : at(file.data() + chunk.begin),
      end(file.data() + chunk.end),
      fileEnd(file.data() + file.size()),
      number(chunk.firstLine),
      skipHeader(skipHeader && chunk.begin == 0) {}

bool DataFileLines::next(DataFile::Line& line) {
    for (;;) {
        if (at == nullptr) return false;
        const char* text = at;
        size_t size;
        // In the last chunk `at` can equal `end` after a final line feed; the search then finds
        // nothing and the branch below yields the empty last line.
        const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
        if (lf != nullptr) {
            const char* stop = static_cast<const char*>(lf);
            size = static_cast<size_t>(stop - at);
            if (size > 0 && stop[-1] == '\r') --size;
            at = stop + 1;
            // A chunk before the last ends right after a LF.
            if (at == end && end != fileEnd) at = nullptr;
            line.last = false;
        } else {
            if (end != fileEnd) return false;
            size = static_cast<size_t>(end - at);
            at = nullptr;
            line.last = true;
        }
        // Counted before the header is passed over, so the first line returned after a header is
        // number 2.
        const uint32_t current = number++;
        if (skipHeader) {
            skipHeader = false;
            continue;
        }
        if (current == 1) DataFile::skipByteOrderMark(text, size);
        line.number = current;
        line.text = text;
        line.length = size;
        return true;
    }
}
