#include "XmlDigitalSignature.h"

#include "Util.h"
#include "XmlNesting.h"

namespace {
const char* const kNotValidated = "No validado";
}

XmlDigitalSignature::XmlDigitalSignature()
    : checkCertificate(false),
      expiryWarningDays(-1),
      verbose(true),
      reserved(false),
      valid(false),
      signaturePresent(false),
      certificateExpiring(false),
      secondsToExpiry(0.0),
      statusText(kNotValidated) {}

XmlDigitalSignature::XmlDigitalSignature(const std::string& path,
                                         const DigitalSignatureContext& context, bool verbose)
    : path(path),
      checkCertificate(false),
      expiryWarningDays(-1),
      context(context),
      verbose(verbose),
      reserved(false),
      valid(false),
      signaturePresent(false),
      certificateExpiring(false),
      secondsToExpiry(0.0),
      statusText(kNotValidated) {
    std::string text;
    if (Util::readFile(path, text) && !text.empty()) {
        if (!XmlNesting::parse(document, text))
            document.Clear();
    }
}

void XmlDigitalSignature::appendLog(const std::string& text, bool detail) {
    detailedLog += text;
    if (!detail || verbose)
        log += text;
}
