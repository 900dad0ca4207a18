/*
 * Builds the cell texts of the financial report from big integers, flags and the signature check.
 * Coloured cells go through ResultMarkup::outcome, which escapes its text, whereas the lines
 * assembled here by hand must escape outside text themselves.
 */
#include "ReportRows.h"

#include "IFFirmaElectronica.h"
#include "ResultMarkup.h"
#include "Util.h"
#include "ValInformeFinanciero.h"

namespace {

const char* const kWarning = "<span color=\"#F6B111\">Advertencia</span>: ";

}  // namespace

const char* const ReportRows::kFormatErrors =
    "<span color=\"red\">[Debe corregir los errores de formato]</span>";

std::string ReportRows::amount(const mpz_class& value) {
    // Goes through a decimal string because the value may exceed every built-in integer type.
    return Util::formatNumber(value.get_str(10), ".", ",");
}

std::pair<std::string, std::string> ReportRows::comparison(const mpz_class& reference,
                                                           const mpz_class& other,
                                                           const std::string& greater,
                                                           const std::string& smaller) {
    // Only the sign of cmp matters. With reference 1500 and other 1200 it is negative, so the
    // cells are "1.500" and `smaller`, both red.
    const int order = cmp(other, reference);
    const bool agree = order == 0;
    const std::string second = agree ? amount(other) : order > 0 ? greater : smaller;
    return {ResultMarkup::outcome(amount(reference), agree), ResultMarkup::outcome(second, agree)};
}

std::string ReportRows::compliance(bool satisfied) {
    return ResultMarkup::outcome(satisfied ? "si" : "no", satisfied);
}

std::string ReportRows::signatureStatus(const IFFirmaElectronica& signature) {
    const XmlDigitalSignature& check = signature.getXmlDigitalSignature();
    // Presence is tested before the requirement: an optional signature that is present but invalid
    // still reads "Error", not a warning.
    if (check.isSignaturePresent()) {
        const bool valid = check.isValid();
        return ResultMarkup::outcome(valid ? "Ok" : "Error", valid) + ": " +
               Util::escapeXml(check.getErrorText());
    }
    if (signature.isRequired()) return "<span color=\"red\">Error</span>: no se encontró firma";
    return std::string(kWarning) + "no se encontró firma (es opcional)";
}

std::string ReportRows::expiryWarning(bool expiring, int32_t secondsLeft) {
    if (!expiring) return "";
    // Integer division drops the started day: 172799 seconds gives 1, and anything under 86400
    // gives 0.
    return std::string(kWarning) + "el certificado expirará en " +
           std::to_string(secondsLeft / 86400) + " días";
}

bool ReportRows::offersWorkbook(const ValInformeFinanciero& report) {
    return !report.hasErrors() && !report.hasSkippedValidations();
}
