// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks).
// Stored server replies are Base64 text; the rules reader and the report
// catalogue decode them before unscrambling (see Util::unscramble).

#ifndef TARNEL_SUPPORT_BASE64_H
#define TARNEL_SUPPORT_BASE64_H

#include <string>

// The Base64 text of `length` bytes; zero bytes give the empty text.
std::string base64Encode(const unsigned char* bytes, unsigned int length);

// Decodes from the start and stops, silently, at the first "=" or the first
// byte outside the alphabet (a line break included). Padding is optional; a
// trailing single character adds nothing. Never fails.
std::string base64Decode(const std::string& text);

#endif  // TARNEL_SUPPORT_BASE64_H
