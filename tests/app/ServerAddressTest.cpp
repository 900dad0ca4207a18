#include "ServerAddress.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ServerAddressTest, HttpsOrLoopbackOnly) {
    struct Case {
        const char* url;
        bool secure;
    };
    const Case cases[] = {
        {"https://servidor.example.org/login", true},
        {"HTTPS://servidor.example.org:8443/login", true},
        {"http://127.0.0.1:8080/login", true},
        {"http://127.8.9.10/", true},
        {"http://localhost/login", true},
        {"http://LOCALHOST:81/", true},
        {"http://[::1]:8080/", true},
        {"http://servidor.example.org/login", false},
        {"http://192.0.2.1/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://localhost.example.org/", false},
        {"http://[::2]/", false},
        {"ftp://localhost/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
        {"no es una dirección", false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(c.secure, ServerAddress::isSecure(c.url, &reason)) << c.url;
        EXPECT_EQ(c.secure, reason.empty()) << c.url << ": " << reason;
    }
}

TEST(ServerAddressTest, ReasonNeverRepeatsCredentialsOfTheAddress) {
    std::string reason;
    EXPECT_FALSE(ServerAddress::isSecure("http://ana:secreto@servidor.example.org/", &reason));
    EXPECT_EQ(std::string::npos, reason.find("secreto")) << reason;
    EXPECT_NE(std::string::npos, reason.find("servidor.example.org")) << reason;
}

}  // namespace
