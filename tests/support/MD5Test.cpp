/*
 * Checks the MD5 class and the one-shot Util::md5 against known digests and against each other.
 * Bytes go in through update, a stream or an open FILE, and a digest can be read only once the
 * object is finalized. Calls made out of that order must report on stderr and leave the result
 * alone.
 */
#include "MD5.h"

#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "Util.h"

namespace {

// The pointer is borrowed from s. A temporary string is fine as an argument because it lives until
// the end of the whole update statement.
const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The 62- and 80-character inputs need a second 64-byte block, since padding adds at least nine
// bytes: 62 + 9 = 71.
TEST(MD5Test, Rfc1321TestSuite) {
    const struct {
        const char* input;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) EXPECT_EQ(c.digest, Util::md5(c.input)) << c.input;
}

// One marker byte and an 8-byte length follow the text, so 55 bytes fill one block exactly (55 + 1
// + 8 = 64) and 56 spill into a second. 119 and 120 are the same edge one block later.
TEST(MD5Test, PaddingBoundariesAndChunkingAgree) {
    // Lengths around the 56- and 64-byte padding edges, fed whole and in
    // uneven pieces (zero-length ones included), must agree.
    for (size_t len : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string text;
        for (size_t i = 0; i < len; ++i) text += static_cast<char>((i * 37 + 11) & 0xFF);
        MD5 whole;
        whole.update(bytes(text), static_cast<unsigned int>(text.size()));
        whole.finalize();

        MD5 pieces;
        size_t pos = 0, step = 0;
        while (pos < text.size()) {
            // The step grows even when n is 0, so the loop ends. For 55 bytes the pieces are 0, 1,
            // 2, 0, 4, 5, 6, 7, 8, 9, 0, 11 and the last 2.
            const size_t n = std::min(text.size() - pos, step % 7 == 3 ? 0 : step % 70);
            pieces.update(bytes(text) + pos, static_cast<unsigned int>(n));
            pos += n;
            ++step;
        }
        pieces.finalize();
        EXPECT_EQ(whole.hex_digest(), pieces.hex_digest()) << len;
        EXPECT_EQ(whole.hex_digest(), Util::md5(text)) << len;
    }
    // One million 'a', the classic long vector.
    EXPECT_EQ("7707d6ae4e027c70eea2a935c2296f21", Util::md5(std::string(1000000, 'a')));
}

TEST(MD5Test, SourcesGiveTheSameDigest) {
    std::string content;
    // The pattern repeats every 251 bytes, which never lines up with the 64-byte blocks, so
    // swapped or repeated blocks would change the digest.
    for (int i = 0; i < 3000; ++i) content += static_cast<char>(i % 251);
    const std::string expected = Util::md5(content);

    std::istringstream stream(content);
    // The stream and FILE constructors read to the end and finalize by themselves, so the digest
    // can be read at once.
    MD5 fromStream(stream);
    EXPECT_EQ(expected, fromStream.hex_digest());

    const TempDir dir("md5");
    const std::string file = dir.file("contenido");
    ASSERT_TRUE(Util::writeFile(file, content));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    MD5 fromFile(f);  // closes f
    EXPECT_EQ(expected, fromFile.hex_digest());

    std::ostringstream out;
    out << fromFile;
    EXPECT_EQ(expected, out.str());

    const std::string raw = fromFile.raw_digest();
    ASSERT_EQ(16u, raw.size());
    MD5 abc;
    abc.update(bytes(std::string("abc")), 3);
    abc.finalize();
    // These are the bytes of the suite's hex digest for "abc", in the same order.
    EXPECT_EQ(std::string("\x90\x01\x50\x98\x3c\xd2\x4f\xb0\xd6\x96\x3f\x7d\x28\xe1\x7f\x72", 16),
              abc.raw_digest());
}

TEST(MD5Test, MisuseIsReportedAndChangesNothing) {
    MD5 open;
    testing::internal::CaptureStderr();
    EXPECT_EQ("", open.hex_digest());
    EXPECT_EQ("", open.raw_digest());
    EXPECT_EQ(
        "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"
        "MD5::raw_digest:  Can't get digest if you haven't finalized the digest!\n",
        testing::internal::GetCapturedStderr());

    MD5 done;
    done.update(bytes(std::string("abc")), 3);
    done.finalize();
    testing::internal::CaptureStderr();
    done.update(bytes(std::string("more")), 4);
    done.finalize();
    EXPECT_EQ(
        "MD5::update:  Can't update a finalized digest!\n"
        "MD5::finalize:  Already finalized this digest!\n",
        testing::internal::GetCapturedStderr());
    // Still the digest of "abc": neither the refused update nor the second finalize touched it.
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", done.hex_digest());
}

}  // namespace
