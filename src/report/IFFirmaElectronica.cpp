#include "IFFirmaElectronica.h"

#include <iostream>

#include "ValResultHandler.h"
#include "ValidationContext.h"

IFFirmaElectronica::IFFirmaElectronica() : required(false), expiryWarningDays(0) {}

IFFirmaElectronica::IFFirmaElectronica(const std::string& reportPath, bool required,
                                       int32_t expiryWarningDays, bool verbose,
                                       const DigitalSignatureContext& context)
    : ValResultList("IFFirmaElectronica", 100),
      required(required),
      expiryWarningDays(expiryWarningDays),
      xmlDigitalSignature(reportPath, context, verbose) {}

bool IFFirmaElectronica::validate(ValidationContext& context) {
    std::cout << "Validar firma electronica..." << std::endl;
    xmlDigitalSignature.setCheckCertificate(true);
    xmlDigitalSignature.setExpiryWarningDays(expiryWarningDays);

    bool result = true;
    if (!xmlDigitalSignature.validate()) {
        ValResultHandler* handler = context.getResultHandler();
        if (!xmlDigitalSignature.isSignaturePresent()) {
            handler->addResult(this, required ? ERROR : ERROR_NO_BLOQUEANTE, ARCHIVO, RESUMEN_XML,
                               "Firma electronica no presente");
        } else {
            handler->addResult(this, ERROR, ARCHIVO, RESUMEN_XML,
                               xmlDigitalSignature.getErrorText());
            result = false;
        }
    }
    std::cout << xmlDigitalSignature.getDetailedLog() << std::endl;
    return result;
}
