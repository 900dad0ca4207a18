/*
 * Decides whether one field value fits the numeric type code given at construction, and reports
 * each failure to the context's result handler. validate() first honours the partial-validation
 * options, then branches on the code: integers and decimals are tested by Util, dates by
 * validateDate(), and text passes. The failure helpers build the message, and fail() hands it over
 * with this object as the source. Between calls only the flag for the skip note can change.
 */
#include "ValDataType.h"

#include "PartialValidationOptions.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string displayNameFor(uint32_t dataType) {
    switch (dataType) {
    case 1: return "Validar número entero";
    case 2: return "Validar texto";
    case 3: return "Validar número decimal";
    case 4: return "Validar fecha";
    case 5: return "Validar timestamp";
    case 6: return "Validar hora";
    default: return "[Validación de tipo de dato desconocida]";
    }
}

// Needs digits at both `at` and `at` + 1; nothing is checked here. For "20240315" and `at` 4 it
// gives 0 * 10 + 3 = 3.
int twoDigits(const std::string& v, size_t at) { return (v[at] - '0') * 10 + (v[at + 1] - '0'); }

// Util::isNumber on the value trimmed of blanks at both ends, without a copy
// for the usual value that has none.
bool isTrimmedNumber(const std::string& value) {
    // The kept text is the half-open range from begin to end: " 12 " gives 1 and 3, hence "12". A
    // value of blanks only makes both meet at its end, so isNumber gets an empty string.
    size_t begin = 0;
    size_t end = value.size();
    while (begin < end && isBlank(value[begin])) ++begin;
    while (end > begin && isBlank(value[end - 1])) --end;
    if (begin == 0 && end == value.size()) return Util::isNumber(value);
    return Util::isNumber(value.substr(begin, end - begin));
}

}  // namespace

ValDataType::ValDataType() : dataType(0), skipReported(false) {
    typeName = "ValDataType";
}

ValDataType::ValDataType(uint32_t dataType, const std::string& helpText,
                         const std::string& rowHelpText, TagProcessor* tagProcessor)
    : HelpProvider(helpText, rowHelpText, tagProcessor), dataType(dataType), skipReported(false) {
    typeName = "ValDataType";
    displayName = displayNameFor(dataType);
    title = "Errores de tipo de datos";
    name = "1";
}

void ValDataType::fail(ValidationContext& context, const std::string& message) {
    context.getResultHandler()->addResult(this, ERROR, CAMPO, TIPO_DE_DATO, message);
}

void ValDataType::failQuoting(ValidationContext& context, const std::string& prefix,
                              const std::string& value, const std::string& suffix) {
    // The value goes in as a variable, so that tags written inside a data
    // value are shown as written and never expanded.
    std::string message = prefix + "\"#VALOR\"" + suffix;
    // The 2 is the STRING code, so the value is formatted as text even when a date is being
    // checked.
    context.getResultHandler()->setTagValue(message, "#VALOR", value, 2);
    fail(context, message);
}

// Works on a copy of the row help text, so the template keeps its tag for the next failing value.
// `code` tells the handler which data type to format the value as.
void ValDataType::failWithTemplate(ValidationContext& context, const std::string& value,
                                   int32_t code) {
    std::string message = getRowHelpText();
    context.getResultHandler()->setTagValue(message, "#VALOR", value, code);
    fail(context, message);
}

bool ValDataType::validateDate(const std::string& value, ValidationContext& context) {
    if (value.size() != 8) {
        failQuoting(context, "La fecha no cumple con el largo esperado (se encontró: ", value, ")");
        return false;
    }
    // Together with the length check, this has to precede the arithmetic, as twoDigits() relies on
    // eight digits being there. The first other character ends the check with one finding.
    for (char c : value) {
        if (!isDigit(c)) {
            failQuoting(context, "Caracter no numérico dentro de fecha: ", value, "");
            return false;
        }
    }
    // "20240315" gives 20 * 100 + 24 = 2024, month 3 and day 15.
    const int year = twoDigits(value, 0) * 100 + twoDigits(value, 2);
    const int month = twoDigits(value, 4);
    const int day = twoDigits(value, 6);
    // No month lengths and no leap years here: 20230231 is accepted.
    bool ok = true;
    // The three range checks don't return early, so one value can yield several findings:
    // "00000000" fails on year, month and day.
    if (year < 1850) {
        failQuoting(context, "Año inválido: ", value, "");
        ok = false;
    }
    if (month < 1 || month > 12) {
        failQuoting(context, "Mes inválido: ", value, "");
        ok = false;
    }
    if (day < 1 || day > 31) {
        failQuoting(context, "Día inválido: ", value, "");
        ok = false;
    }
    return ok;
}

bool ValDataType::validate(const std::string& value, ValidationContext& context) {
    const PartialValidationOptions* options = context.getOptions();
    // Null options mean that nothing was deselected, so the format check runs.
    if (options != nullptr && !options->shouldValidateFormat()) {
        context.notePartialValidationOnce(this, CAMPO, TIPO_DE_DATO, skipReported);
        return true;
    }
    switch (dataType) {
    case 1:
        if (Util::isInteger(value)) return true;
        failWithTemplate(context, value, 1);
        return false;
    case 2:
        return true;
    case 3:
        // Only the decimal test trims; integers are passed to Util as they are. The message still
        // quotes the untrimmed value.
        if (isTrimmedNumber(value)) return true;
        failWithTemplate(context, value, 3);
        return false;
    case 4:
        return validateDate(value, context);
    case 5:
        fail(context, "No se ha implementado validación para tipo de dato TIMESTAMP");
        return false;
    case 6:
        fail(context, "No se ha implementado validación para tipo de dato TIME");
        return false;
    default:
        // A finding rather than an exception: no exception leaves a check.
        fail(context, "No existe el tipo de dato " + std::to_string(dataType));
        return false;
    }
}
