/*
 * Compares a value's length in UTF-8 characters with a fixed maximum and reports one finding when
 * it is exceeded. validate() first looks at the partial-validation options, then at the byte size,
 * and calls countCharacters() only when the bytes exceed the limit. "año" has 4 bytes but 3
 * characters, so it passes a maximum of 3 through the count.
 */
#include "ValLength.h"

#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

ValLength::ValLength() : maxLength(0), dataType(0), skipReported(false) {
    typeName = "ValLength";
}

ValLength::ValLength(uint32_t maxLength, int32_t dataType, const std::string& helpText,
                     const std::string& rowHelpText, TagProcessor* tagProcessor)
    : HelpProvider(helpText, rowHelpText, tagProcessor),
      maxLength(maxLength),
      dataType(dataType),
      skipReported(false) {
    typeName = "ValLength";
    displayName = "Longitud máxima " + std::to_string(maxLength);
    title = "Errores de longitud de campo";
    name = "2";
}

size_t ValLength::countCharacters(const std::string& text) {
    const size_t n = text.size();
    size_t count = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t follow = 0;
        // `follow` is how many continuation bytes the lead byte announces: 0xC3 gives 1, 0xE2
        // gives 2. ASCII, stray continuation bytes and 0xF8 upwards give 0 and count as one each.
        if (lead >= 0xF0 && lead <= 0xF7) {
            follow = 3;
        } else if (lead >= 0xE0) {
            follow = lead <= 0xEF ? 2 : 0;
        } else if (lead >= 0xC0) {
            follow = 1;
        }
        ++i;
        ++count;
        // Skip only real continuation bytes: a truncated sequence at the end
        // of the value, or one cut short by another byte, stops there.
        while (follow > 0 && i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
            --follow;
        }
    }
    return count;
}

bool ValLength::validate(const std::string& value, ValidationContext& context) {
    const PartialValidationOptions* options = context.getOptions();
    if (options != nullptr && !options->shouldValidateFormat()) {
        context.notePartialValidationOnce(this, CAMPO, LONGITUD_CAMPO, skipReported);
        return true;
    }
    // Bytes bound characters from above: most values need no count.
    if (value.size() <= maxLength || countCharacters(value) <= maxLength) return true;
    ValResultHandler* handler = context.getResultHandler();
    std::string message = getRowHelpText();
    // The tag is replaced in a local copy, so the row help text stays reusable.
    handler->setTagValue(message, "#VALOR", value, dataType);
    handler->addResult(this, ERROR, CAMPO, LONGITUD_CAMPO, message);
    return false;
}
