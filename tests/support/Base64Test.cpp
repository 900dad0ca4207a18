#include "Base64.h"

#include <string>

#include <gtest/gtest.h>

#include "Util.h"

namespace {

std::string encode(const std::string& s) {
    return base64Encode(reinterpret_cast<const unsigned char*>(s.data()),
                        static_cast<unsigned int>(s.size()));
}

TEST(Base64Test, Rfc4648Vectors) {
    const struct {
        const char* clear;
        const char* encoded;
    } vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(v.encoded, encode(v.clear)) << v.clear;
        EXPECT_EQ(v.clear, base64Decode(v.encoded)) << v.encoded;
    }
}

TEST(Base64Test, AllByteValuesRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (size_t len = 0; len <= all.size(); len += 37) {
        EXPECT_EQ(all.substr(0, len), base64Decode(encode(all.substr(0, len)))) << len;
    }
    EXPECT_EQ(all, base64Decode(encode(all)));
    EXPECT_EQ("+/8=", encode("\xFB\xFF"));
}

TEST(Base64Test, LenientDecoderStopsAtFirstForeignByte) {
    const struct {
        const char* encoded;
        const char* clear;
    } cases[] = {
        {"Zm9vYmE", "fooba"},     // padding is optional
        {"Zm9vYg", "foob"},
        {"Zm9v\nYmFy", "foo"},    // a line break ends the decoding
        {"Zm9vYm Fy", "foob"},    // so does a space; "Ym" before it gives "b"
        {"=Zm9v", ""},
        {"Zm9vY", "foo"},         // a lone remainder character adds nothing
        {"Zm9v=Zm9v", "foo"},
        {"Zm9v*Zm9v", "foo"},
        {"Zm\xC3\xB1", "f"},     // bytes of 128 or more are outside the alphabet
        {"Zm9vYmFy\r\n", "foobar"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.clear, base64Decode(c.encoded)) << c.encoded;
}

TEST(Base64Test, StoredReplyDecodesBackByteForByte) {
    // A reply as the server stores it: Base64 of the scrambled XML.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<validaciones anio=\"2010\" mes=\"05\" nombre=\"Se\xC3\xB1or \xE2\x82\xAC\"/>\r\n";
    const std::string scrambled = Util::scramble(xml);
    const std::string stored = encode(scrambled);
    EXPECT_EQ(std::string::npos, stored.find_first_not_of(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
    EXPECT_EQ(xml, Util::unscramble(base64Decode(stored)));
    EXPECT_EQ("", Util::unscramble(base64Decode(encode(Util::scramble("")))));
}

}  // namespace
