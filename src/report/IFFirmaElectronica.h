// The electronic-signature check of the financial report: turns the outcome
// of its XmlDigitalSignature into results of the run. The financial-report
// validator holds one by value, built from the rules document's signature
// settings, and it is kept with the validated tree.

#ifndef TARNEL_REPORT_IFFIRMAELECTRONICA_H
#define TARNEL_REPORT_IFFIRMAELECTRONICA_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

#include "DigitalSignatureContext.h"
#include "ValResultList.h"
#include "XmlDigitalSignature.h"

class ValidationContext;

class IFFirmaElectronica : public ValResultList {
public:
    // The archive reader's form: no name, no cap, not required, a verifier
    // on no file with an empty context.
    IFFirmaElectronica();
    // `reportPath` is the report file; `required` decides whether a missing
    // signature is an ERROR or an ERROR_NO_BLOQUEANTE; `expiryWarningDays`
    // is handed to the verifier before each check; `verbose` puts detail
    // lines into the log shown to the user. The verifier reads the report
    // now.
    IFFirmaElectronica(const std::string& reportPath, bool required, int32_t expiryWarningDays,
                       bool verbose, const DigitalSignatureContext& context);
    ~IFFirmaElectronica() override = default;

    IFFirmaElectronica(const IFFirmaElectronica&) = default;
    IFFirmaElectronica& operator=(const IFFirmaElectronica&) = default;

    // Runs the verifier and turns its outcome into at most one finding of
    // the run (level ARCHIVO, type RESUMEN_XML): none when the signature is
    // good; "Firma electronica no presente" when there is no signature, an
    // ERROR when required and an ERROR_NO_BLOQUEANTE otherwise; else the
    // verifier's reason as an ERROR. False only in that last case. Prints
    // the detailed log on standard output.
    bool validate(ValidationContext& context);

    bool isRequired() const { return required; }
    int32_t getExpiryWarningDays() const { return expiryWarningDays; }
    XmlDigitalSignature& getXmlDigitalSignature() { return xmlDigitalSignature; }
    const XmlDigitalSignature& getXmlDigitalSignature() const { return xmlDigitalSignature; }

private:
    // Stored state keeps these in this order.
    bool required;
    int32_t expiryWarningDays;
    XmlDigitalSignature xmlDigitalSignature;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
