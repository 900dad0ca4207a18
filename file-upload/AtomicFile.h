// AtomicFile: writes one queue file under the name "<target>.tmp" and
// renames it onto the target, so that the other program (and a restart after
// a kill) sees the old file or the whole new one, never a part. The upload
// queue writes its descriptions, copies and moves through it.
//
// The temporary file is locked (flock) for as long as it is written. One
// that nobody holds is the leftover of a writer that died, which
// removeIfStale removes.

#ifndef TARNEL_FILEUPLOAD_ATOMICFILE_H
#define TARNEL_FILEUPLOAD_ATOMICFILE_H

#include <chrono>
#include <cstddef>
#include <string>

class AtomicFile {
public:
    explicit AtomicFile(const std::string& target);
    // A temporary that was not committed is removed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary. A leftover of that name that no writer holds
    // is removed first; one that a live writer holds makes this fail. The
    // name is never followed through a symbolic link.
    bool open();
    // Every byte or false.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Appends the whole of the open descriptor `source`, from its start.
    bool copyFrom(int source);
    // Flushes the data to the disk (once).
    bool sync();
    // Syncs and renames the temporary onto the target, replacing it.
    bool commit();

    // errno of the step that failed.
    int error() const { return err; }
    const std::string& tempPath() const { return temp; }

    // Removes the temporary file `path` when no writer holds it and it was
    // last changed at least `minAge` ago; true when it was removed.
    static bool removeIfStale(const std::string& path, std::chrono::seconds minAge);

private:
    bool fail();

    std::string target;
    std::string temp;
    int fd = -1;
    int err = 0;
    bool synced = false;
    bool committed = false;
};

#endif  // TARNEL_FILEUPLOAD_ATOMICFILE_H
