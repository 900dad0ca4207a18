// Checks that a field value has its field's data type (integer, text,
// decimal, date; timestamp and time are not checkable and always fail).
// The rules reader gives one to every field from its format description;
// the field validator runs it on each non-empty value of the column.

#ifndef TARNEL_MODEL_VALDATATYPE_H
#define TARNEL_MODEL_VALDATATYPE_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

#include "HelpProvider.h"
#include "PropertyValidator.h"

class TagProcessor;
class ValidationContext;

class ValDataType : public PropertyValidator, public HelpProvider {
public:
    // For the archive reader: no type, no texts, no processor.
    ValDataType();
    // `dataType`: INTEGER 1, STRING 2, DOUBLE 3, DATE 4, TIMESTAMP 5, TIME 6.
    // `rowHelpText` is the message of a failing integer or decimal value,
    // with "#VALOR" standing for the value.
    ValDataType(uint32_t dataType, const std::string& helpText, const std::string& rowHelpText,
                TagProcessor* tagProcessor);
    ~ValDataType() override = default;

    // False, with one ERROR finding (up to three for a date), when the value
    // is not of the type. When format checks are not selected it notes that
    // once and passes everything.
    bool validate(const std::string& value, ValidationContext& context) override;

    uint32_t getDataType() const { return dataType; }

private:
    bool validateDate(const std::string& value, ValidationContext& context);
    void fail(ValidationContext& context, const std::string& message);
    void failQuoting(ValidationContext& context, const std::string& prefix,
                     const std::string& value, const std::string& suffix);
    void failWithTemplate(ValidationContext& context, const std::string& value, int32_t code);

    // Stored state keeps these in this order.
    uint32_t dataType;
    bool skipReported;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
