// The files in which the server's replies are kept for later readers
// (data/rinfo, data/vinfo, data/test_server_response.html). A request
// discards the old reply before it goes out, so that a failed request never
// leaves the previous reply to be taken for its own.

#ifndef TARNEL_APP_REPLYFILE_H
#define TARNEL_APP_REPLYFILE_H

#include <string>

class ReplyFile {
public:
    // Deletes the file when it exists; a failure is reported on standard
    // output and otherwise ignored.
    static void discard(const std::string& path);
    // Writes the reply byte for byte, creating the file's folder when it is
    // missing. False when it cannot be written (the caller's readers then
    // find no reply).
    static bool store(const std::string& path, const std::string& reply);
};

#endif
