// ReportRows: the cell texts of the financial-report tab, free of the
// toolkit: amounts with their digits grouped by ".", the two value cells
// of a reconciliation coloured by agreement, the compliance of a rule
// over files, and the lines of the electronic-signature section.

#ifndef TARNEL_GUI_REPORTROWS_H
#define TARNEL_GUI_REPORTROWS_H

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>

class IFFirmaElectronica;
class ValInformeFinanciero;

class ReportRows {
public:
    virtual ~ReportRows() = default;

    // Shown in place of the values of a check over a file with format
    // errors.
    static const char* const kFormatErrors;

    // 1234567 as "1.234.567", -1500 as "-1.500", 0 as "0".
    static std::string amount(const mpz_class& value);
    // The cells of `reference` against `other`, both green when they agree
    // and red otherwise: the amount of `reference`, then the amount of
    // `other` when they agree, else `greater` or `smaller` as `other` is
    // greater or smaller than `reference`.
    static std::pair<std::string, std::string> comparison(const mpz_class& reference,
                                                          const mpz_class& other,
                                                          const std::string& greater,
                                                          const std::string& smaller);
    // "si" in green or "no" in red.
    static std::string compliance(bool satisfied);

    // The signature's status line: "Ok" or "Error" and the verifier's
    // text when the report is signed, else the missing signature as an
    // error (required) or a warning.
    static std::string signatureStatus(const IFFirmaElectronica& signature);
    // The warning on a certificate flagged as about to expire, with the
    // whole days left (`secondsLeft` / 86400, toward zero); empty when it
    // is not flagged.
    static std::string expiryWarning(bool expiring, int32_t secondsLeft);

    // The workbook is offered only for a report without errors or skipped
    // checks.
    static bool offersWorkbook(const ValInformeFinanciero& report);
};

#endif
