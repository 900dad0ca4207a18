// The verifier of the financial report's XML signature: it holds the signed
// document, the trusted certificates and signers, the outcome of the last
// check and its two logs (every line, and the lines shown to the user). The
// signature check of the report owns one by value and keeps it with the
// validated tree, so the results tab can show the outcome later.

#ifndef TARNEL_REPORT_XMLDIGITALSIGNATURE_H
#define TARNEL_REPORT_XMLDIGITALSIGNATURE_H

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/access.hpp>
#include <tinyxml.h>

#include "DigitalSignatureContext.h"

class XmlDigitalSignature {
public:
    // No document, empty context, detail lines shown.
    XmlDigitalSignature();
    // Reads and parses the signed file now; a missing or malformed file
    // leaves an empty document (the check then finds no signature).
    // `verbose`: detail lines also go to the log shown to the user.
    XmlDigitalSignature(const std::string& path, const DigitalSignatureContext& context,
                        bool verbose);
    virtual ~XmlDigitalSignature() = default;

    XmlDigitalSignature(const XmlDigitalSignature&) = default;
    XmlDigitalSignature& operator=(const XmlDigitalSignature&) = default;

    void setCheckCertificate(bool check) { checkCertificate = check; }
    // Days before expiry under which a certificate counts as expiring soon.
    void setExpiryWarningDays(int32_t days) { expiryWarningDays = days; }

    // Checks the document: a signature value is there, then (when asked
    // for) an X509Certificate, then the signature verifies with xmlsec1
    // against the context's certificates (fetched now) and nothing else,
    // and last one certificate of the document that chains to those
    // certificates and whose key alone verifies the signature names an
    // authorised signer, whose expiry is then looked at. Sets every
    // outcome field and both logs; the result is also kept in isValid().
    // Runs the external program and may fetch over the network: it blocks.
    bool validate();

    // Appends `text` to the detailed log, and to the shown log unless it is
    // a detail line and the log is not verbose. Lines carry their own ends.
    void appendLog(const std::string& text, bool detail);

    bool isValid() const { return valid; }
    bool isSignaturePresent() const { return signaturePresent; }
    bool isCertificateExpiring() const { return certificateExpiring; }
    // Truncated toward zero.
    int32_t getSecondsToExpiry() const { return static_cast<int32_t>(secondsToExpiry); }
    // "No validado" until a check ran, then its outcome or why it failed.
    std::string getErrorText() const { return statusText; }
    std::string getDetailedLog() const { return detailedLog; }
    std::string getLog() const { return log; }
    std::string getXmlsecOutput() const { return xmlsecOutput; }

    std::string getPath() const { return path.string(); }
    bool isCheckCertificate() const { return checkCertificate; }
    int32_t getExpiryWarningDays() const { return expiryWarningDays; }
    bool isVerbose() const { return verbose; }
    const DigitalSignatureContext& getContext() const { return context; }
    const TiXmlDocument& getDocument() const { return document; }

private:
    // The steps of validate(); each logs its lines and sets statusText
    // when it fails. `trusted` receives the local files of the context's
    // certificates that hold a PEM certificate, in address order.
    bool verifySignature(std::vector<std::string>& trusted);
    bool checkHolder(const std::vector<std::string>& trusted);
    void checkExpiry(std::time_t notAfter);
    // Whether the document's signature verifies with the public key of the
    // PEM certificate `certificate` as the only key.
    bool verifiesWithKeyOf(const std::string& certificate);

    // Stored state keeps these in this order, less the context, `verbose`
    // and the document.
    std::string detailedLog;
    std::string log;
    boost::filesystem::path path;
    bool checkCertificate;
    int32_t expiryWarningDays;
    DigitalSignatureContext context;
    bool verbose;
    TiXmlDocument document;
    bool reserved;  // nothing sets it; kept for the stored form
    bool valid;
    bool signaturePresent;
    bool certificateExpiring;
    double secondsToExpiry;
    std::string statusText;
    std::string xmlsecOutput;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
