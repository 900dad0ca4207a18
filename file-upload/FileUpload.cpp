/*
 * Adds up the sizes of those chunks the server already has.
 */
#include "FileUpload.h"

unsigned long FileUpload::getUploadedBytes() const {
    unsigned long total = 0;
    // The flag is tested against 0, not 1, because a description may hold another integer there.
    // With sizes 100, 100 and 50 and flags 1, 0 and 1 the total is 150.
    for (const FileChunk& chunk : chunks)
        if (chunk.uploaded != 0) total += static_cast<unsigned long>(chunk.size);
    return total;
}
