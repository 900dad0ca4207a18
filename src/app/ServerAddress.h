// Decides whether an address of the central server may be used for what
// must not travel in the clear: the user's credentials (login, rules
// request, log upload) and, later, code the program runs. Only https
// qualifies, except on the machine itself, where the local test and demo
// server speaks plain http.

#ifndef TARNEL_APP_SERVERADDRESS_H
#define TARNEL_APP_SERVERADDRESS_H

#include <string>

class ServerAddress {
public:
    // True for an https address, and for an http address whose host is a
    // loopback one ("localhost", 127.0.0.0/8, ::1), as libcurl parses the
    // address. Otherwise false, with *reason (when given) saying why in
    // Spanish; the reason names the scheme and host only, never a user or
    // password written into the address.
    static bool isSecure(const std::string& url, std::string* reason);
    // isSecure for an address about to be used; a refused one is reported
    // on standard output ("No se envió la solicitud: " and the reason).
    static bool allowsRequest(const std::string& url);
};

#endif
