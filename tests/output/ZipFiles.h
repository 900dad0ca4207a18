// Zip archives for the workbook tests: a package written from named
// entries, and the entries of a written workbook read back in order.

#ifndef TARNEL_TESTS_OUTPUT_ZIPFILES_H
#define TARNEL_TESTS_OUTPUT_ZIPFILES_H

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// The entries in archive order; throws when the file is no readable zip.
inline ZipEntries readZip(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) throw std::runtime_error("not a zip archive: " + path);
    ZipEntries entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr ||
            zip_fread(file, &content[0], stat.size) != static_cast<zip_int64_t>(stat.size)) {
            zip_discard(archive);
            throw std::runtime_error("unreadable entry in " + path);
        }
        zip_fclose(file);
        entries.emplace_back(stat.name, content);
    }
    zip_discard(archive);
    return entries;
}

inline std::string zipEntry(const ZipEntries& entries, const std::string& name) {
    for (const auto& entry : entries) {
        if (entry.first == name) return entry.second;
    }
    throw std::runtime_error("no entry " + name);
}

// A new archive at `path` holding `entries` in that order.
inline void writeZip(const std::string& path, const ZipEntries& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot create " + path);
    for (const auto& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.second.data(), entry.second.size(), 0);
        if (source == nullptr || zip_file_add(archive, entry.first.c_str(), source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + entry.first);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

#endif
