// The data files that one validation run holds in memory: each is read
// once, when the run records its integrity, and every later pass over it
// (row checks, uniqueness, references, required percentages, the report's
// sums) walks the held bytes. Files beyond what is left of the memory
// budget are not held and every pass reads them as a stream, so memory
// stays bounded for any file size. The file-set run owns one for the
// length of its run and hands it to the checks through the context.

#ifndef TARNEL_MODEL_DATAFILESTORE_H
#define TARNEL_MODEL_DATAFILESTORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DataFile.h"

class DataFileStore {
public:
    struct Settings {
        // Bytes that the held files may take together; 0 holds none.
        uint64_t budget = uint64_t(1) << 30;
        // Threads of the passes over held files; 0: ParallelTasks::defaultThreads().
        unsigned threads = 0;
        // About this many bytes of whole lines per chunk of work.
        size_t chunkBytes = size_t(1) << 20;
    };

    explicit DataFileStore(const Settings& settings);

    DataFileStore(const DataFileStore&) = delete;
    DataFileStore& operator=(const DataFileStore&) = delete;

    // Reads the file into memory when it is a regular file that fits into
    // what is left of the budget and is not held yet; the held copy, or
    // null (see DataFile::load).
    const DataFile* hold(const std::string& path);
    // The held copy of the file that `path` names now, or null: a file
    // replaced or changed since it was read is read again by its passes.
    const DataFile* find(const std::string& path) const;

    unsigned getThreads() const { return threads; }

private:
    Settings settings;
    unsigned threads;
    uint64_t used = 0;
    std::vector<std::unique_ptr<DataFile>> files;
};

#endif
