// One person allowed to sign the financial report, named by the holder id
// (RUT) exactly as the signing certificate carries it. The rules reader
// builds them; the signature check looks the certificate's holder up in a
// set of them.

#ifndef TARNEL_REPORT_AUTHORIZEDSIGNER_H
#define TARNEL_REPORT_AUTHORIZEDSIGNER_H

#include <string>

class AuthorizedSigner {
public:
    AuthorizedSigner() = default;
    // `name` is the rules document's "CN" text, compared byte for byte.
    explicit AuthorizedSigner(const std::string& name) : name(name) {}
    virtual ~AuthorizedSigner() = default;

    AuthorizedSigner(const AuthorizedSigner&) = default;
    AuthorizedSigner& operator=(const AuthorizedSigner&) = default;

    const std::string& getName() const { return name; }

    // Byte-wise order of the names, so a set holds each signer once.
    bool operator<(const AuthorizedSigner& other) const { return name < other.name; }

private:
    std::string name;
};

#endif
