// IntegrityChecker: the state of one file (existence, modification time,
// size, CRC-32 of its text) recorded when the checker is made, so that the
// submission step can tell before and after packing whether a validated file
// has changed since. The validation run makes one per file it reads.

#ifndef TARNEL_APP_INTEGRITY_INTEGRITYCHECKER_H
#define TARNEL_APP_INTEGRITY_INTEGRITYCHECKER_H

#include <cstdint>
#include <string>

class DataFile;

class IntegrityChecker {
public:
    // What check() finds, in the order in which it looks.
    enum Change {
        UNCHANGED = 0,        // also: missing then and now
        CREATED = 1,          // exists now, did not at the snapshot
        DELETED = 2,          // existed at the snapshot, missing now
        SIZE_CHANGED = 3,
        MTIME_CHANGED = 4,    // same size
        CONTENT_CHANGED = 5,  // same size and modification time
    };

    // Takes the snapshot now; writes it (or that the file is missing) as one
    // line on standard output.
    explicit IntegrityChecker(const std::string& path);
    // The same from the run's copy of the file (read whole when the run
    // began), which is not read again: status and checksum are those of
    // `contents`; the checksum is summed on up to `threads` threads.
    IntegrityChecker(const std::string& path, const DataFile& contents, unsigned threads);
    virtual ~IntegrityChecker() = default;

    const std::string& getPath() const;

    // Takes a fresh snapshot (printed like the first) and compares it with
    // the recorded one, which stays as it was. One of the Change codes.
    int check() const;

private:
    struct Snapshot {
        bool exists = false;
        // Seconds since the epoch and bytes, as the file-status call gives
        // them; 64 bits so that large files and later dates do not wrap.
        std::int64_t modificationTime = 0;
        std::int64_t size = 0;
        std::uint32_t checksum = 0;
    };

    static Snapshot takeSnapshot(const std::string& path);
    static Snapshot snapshotOf(const std::string& path, const DataFile& contents,
                               unsigned threads);
    static void print(const std::string& path, const Snapshot& snapshot);
    // CRC-32 (IEEE 802.3) of the file's lines without their line ends: one
    // CR before each LF is dropped, so CR LF and LF files agree, and line
    // breaks never count. 0 for a file that cannot be read, and for anything
    // but a regular file (a FIFO is never opened).
    static std::uint32_t checksumOf(const std::string& path);
    static std::uint32_t checksumOf(const DataFile& contents, unsigned threads);

    std::string path;
    Snapshot snapshot;
};

#endif  // TARNEL_APP_INTEGRITY_INTEGRITYCHECKER_H
