// Upload-queue entries written straight into a pending folder, in the
// description format the queue reads ("<id>.meta"), so that a test can show
// any state of an entry without an upload: sizes, which chunks the server
// has, whether it accepted the description.

#ifndef TARNEL_TESTS_GUI_SHELL_QUEUEFILES_H
#define TARNEL_TESTS_GUI_SHELL_QUEUEFILES_H

#include <string>
#include <utility>
#include <vector>

#include "Util.h"

// A 40-digit upper-case id built from `n`.
inline std::string queueId(int n) {
    std::string digits = std::to_string(n);
    return std::string(40 - digits.size(), 'A') + digits;
}

// Writes <dir>/<id>.meta for a file of the given chunks (size, uploaded
// flag); its whole size is their sum. True when written.
inline bool writeQueueEntry(const std::string& dir, const std::string& id, const std::string& name,
                            const std::vector<std::pair<int, int>>& chunks, int accepted) {
    const std::string hash(40, 'F');
    int size = 0;
    for (const auto& chunk : chunks) size += chunk.first;
    std::string meta = id + "\r\n" + name + "\r\nt " + std::to_string(size) + " " + hash + " " +
                       std::to_string(accepted) + "\r\n";
    for (std::size_t i = 0; i < chunks.size(); ++i)
        meta += std::to_string(i) + " " + std::to_string(chunks[i].first) + " " + hash + " " +
                std::to_string(chunks[i].second) + "\r\n";
    return Util::writeFile(dir + "/" + id + ".meta", meta);
}

#endif
