// FileUpload: one entry of the upload queue as its description file
// ("<id>.meta") holds it: the id, the name shown to the user, the whole
// file's size and hash and its chunks, each with a flag telling whether the
// server has it. The queue (FileUploader) reads and writes these records;
// the transfer window lists them.

#ifndef TARNEL_FILEUPLOAD_FILEUPLOAD_H
#define TARNEL_FILEUPLOAD_FILEUPLOAD_H

#include <map>
#include <string>
#include <vector>

// One piece of a queued file, or the whole file.
struct FileChunk {
    int size = 0;          // bytes
    std::string hash;      // SHA-1, 40 upper-case hexadecimal digits
    // 0: the server does not have it yet. For the whole file: 0 until the
    // server accepted the description.
    int uploaded = 0;
};

class FileUpload {
public:
    std::string id;             // 40 upper-case hexadecimal digits
    std::string filename;       // without its folder, as shown to the user
    std::string creation_date;  // not stored in the description
    FileChunk whole_file;
    std::vector<FileChunk> chunks;  // in file order; chunk i starts after chunks 0..i-1

    // Sum of the sizes of the chunks the server has.
    unsigned long getUploadedBytes() const;
};

typedef std::string HASH_TYPE;
// Entries by id.
typedef std::map<HASH_TYPE, FileUpload> FILE_MAP;

#endif  // TARNEL_FILEUPLOAD_FILEUPLOAD_H
