/*
 * Tests the two ends of a field value for blanks and reports an offending value through the
 * context's handler, with the value already placed in the message.
 */
#include "ValWhitespace.h"

#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

// A fixed set that does not depend on the locale, unlike isspace. A carriage return left at the
// end of a value counts as blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ValWhitespace::ValWhitespace() : dataType(0), skipReported(false) {
    typeName = "ValWhitespace";
}

ValWhitespace::ValWhitespace(int32_t dataType, const std::string& helpText,
                             const std::string& rowHelpText, TagProcessor* tagProcessor)
    : HelpProvider(helpText, rowHelpText, tagProcessor), dataType(dataType), skipReported(false) {
    typeName = "ValWhitespace";
    displayName = "Caracteres superfluos";
    title = "Errores de espacios en blanco";
    name = "2";  // the length check's code too, as the result views expect
}

bool ValWhitespace::validate(const std::string& value, ValidationContext& context) {
    const PartialValidationOptions* options = context.getOptions();
    // Without options the check runs in full. skipReported is passed by reference, so the first
    // skipped value sets it and later ones add no finding.
    if (options != nullptr && !options->shouldValidateFormat()) {
        context.notePartialValidationOnce(this, CAMPO, ESPACIOS_EN_BLANCO_SUPERFLUOS,
                                          skipReported);
        return true;
    }
    // Trimming leaves the value unchanged exactly when neither end is blank.
    if (value.empty() || (!isBlank(value.front()) && !isBlank(value.back()))) return true;
    ValResultHandler* handler = context.getResultHandler();
    std::string message = getRowHelpText();
    handler->setTagValue(message, "#VALOR", value, dataType);
    // May leave by TooManyErrorsException instead of returning false, when this ERROR brings the
    // file to its limit.
    handler->addResult(this, ERROR, CAMPO, ESPACIOS_EN_BLANCO_SUPERFLUOS, message);
    return false;
}
