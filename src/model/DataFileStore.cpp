/*
 * Keeps loaded data files within one total budget, so that a file asked for again is not loaded
 * twice.
 */
#include "DataFileStore.h"

#include <sys/stat.h>

#include "ParallelTasks.h"

DataFileStore::DataFileStore(const Settings& settings)
    : settings(settings),
      threads(settings.threads == 0 ? ParallelTasks::defaultThreads() : settings.threads) {}

const DataFile* DataFileStore::hold(const std::string& path) {
    if (const DataFile* held = find(path)) return held;
    if (used >= settings.budget) return nullptr;
    // Each load is offered only what is left: with a budget of 100 and 70 used, it gets 30.
    std::unique_ptr<DataFile> file =
        DataFile::load(path, settings.budget - used, settings.chunkBytes, threads);
    if (!file) return nullptr;
    used += file->size();
    files.push_back(std::move(file));
    // The pointer stays valid when the vector grows, because only the unique_ptrs move.
    return files.back().get();
}

const DataFile* DataFileStore::find(const std::string& path) const {
    if (files.empty()) return nullptr;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return nullptr;
    for (const std::unique_ptr<DataFile>& file : files) {
        if (file->isSameFile(status)) return file.get();
    }
    return nullptr;
}
