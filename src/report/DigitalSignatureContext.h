// What the signature check of the financial report trusts: the certificates
// that may anchor the signature and the persons who may sign. The rules
// reader fills one; the financial-report validator hands a copy to its
// signature check.

#ifndef TARNEL_REPORT_DIGITALSIGNATURECONTEXT_H
#define TARNEL_REPORT_DIGITALSIGNATURECONTEXT_H

#include <set>

#include "AuthorizedSigner.h"
#include "Certificate.h"

class DigitalSignatureContext {
public:
    // Trusts nothing and nobody.
    DigitalSignatureContext() = default;
    DigitalSignatureContext(const std::set<Certificate>& certificates,
                            const std::set<AuthorizedSigner>& signers)
        : certificates(certificates), signers(signers) {}
    virtual ~DigitalSignatureContext() = default;

    DigitalSignatureContext(const DigitalSignatureContext&) = default;
    DigitalSignatureContext& operator=(const DigitalSignatureContext&) = default;

    // Copies: a certificate fetched through a copy stays unfetched here.
    std::set<Certificate> getCertificates() const { return certificates; }
    std::set<AuthorizedSigner> getAuthorizedSigners() const { return signers; }

private:
    std::set<Certificate> certificates;
    std::set<AuthorizedSigner> signers;
};

#endif
