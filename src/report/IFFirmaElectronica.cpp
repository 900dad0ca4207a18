#include "IFFirmaElectronica.h"

IFFirmaElectronica::IFFirmaElectronica() : required(false), expiryWarningDays(0) {}

IFFirmaElectronica::IFFirmaElectronica(const std::string& reportPath, bool required,
                                       int32_t expiryWarningDays, bool verbose,
                                       const DigitalSignatureContext& context)
    : ValResultList("IFFirmaElectronica", 100),
      required(required),
      expiryWarningDays(expiryWarningDays),
      xmlDigitalSignature(reportPath, context, verbose) {}
