// The rules document in the form the server's reply is kept on disk: Base64
// of the scrambled XML. For tests that give the rules reader a stored reply.

#ifndef TARNEL_TESTS_COMMON_STOREDREPLY_H
#define TARNEL_TESTS_COMMON_STOREDREPLY_H

#include <string>

#include "Base64.h"
#include "Util.h"

inline std::string storedReplyOf(const std::string& xml) {
    const std::string scrambled = Util::scramble(xml);
    return base64Encode(reinterpret_cast<const unsigned char*>(scrambled.data()),
                        static_cast<unsigned int>(scrambled.size()));
}

// Writes the stored form of `xml` to `path`; false when it cannot.
inline bool storeReply(const std::string& path, const std::string& xml) {
    return Util::writeFile(path, storedReplyOf(xml));
}

#endif
