// Checks that a field value is no longer than its field's maximum length,
// counted in UTF-8 characters. The rules reader gives one to every field
// with a length in its format description; the field validator runs it on
// each non-empty value of the column.

#ifndef TARNEL_MODEL_VALLENGTH_H
#define TARNEL_MODEL_VALLENGTH_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

#include "HelpProvider.h"
#include "PropertyValidator.h"

class TagProcessor;
class ValidationContext;

class ValLength : public PropertyValidator, public HelpProvider {
public:
    // For the archive reader.
    ValLength();
    // `dataType` only formats the value in the message ("#VALOR").
    ValLength(uint32_t maxLength, int32_t dataType, const std::string& helpText,
              const std::string& rowHelpText, TagProcessor* tagProcessor);
    ~ValLength() override = default;

    // False, with one ERROR finding, when the value has more than
    // `maxLength` characters. When format checks are not selected it notes
    // that once and passes everything.
    bool validate(const std::string& value, ValidationContext& context) override;

    uint32_t getMaxLength() const { return maxLength; }

    // Characters of UTF-8 text: a lead byte counts one and the continuation
    // bytes it announces are not counted again. A malformed sequence counts
    // its bytes one by one and never reaches past the end of the text.
    static size_t countCharacters(const std::string& text);

private:
    // Stored state keeps these in this order.
    uint32_t maxLength;
    int32_t dataType;
    bool skipReported;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
