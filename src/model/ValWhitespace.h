// Checks that a field value has no surplus blanks, tabs or line ends at
// either end (inner blanks are fine). The rules reader gives one to every
// field whose format asks for it; the field validator runs it on each
// non-empty value of the column.

#ifndef TARNEL_MODEL_VALWHITESPACE_H
#define TARNEL_MODEL_VALWHITESPACE_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

#include "HelpProvider.h"
#include "PropertyValidator.h"

class TagProcessor;
class ValidationContext;

class ValWhitespace : public PropertyValidator, public HelpProvider {
public:
    // For the archive reader.
    ValWhitespace();
    // `dataType` only formats the value in the message ("#VALOR").
    ValWhitespace(int32_t dataType, const std::string& helpText, const std::string& rowHelpText,
                  TagProcessor* tagProcessor);
    ~ValWhitespace() override = default;

    // False, with one ERROR finding, when trimming would change the value.
    // When format checks are not selected it notes that once and passes
    // everything.
    bool validate(const std::string& value, ValidationContext& context) override;

private:
    // Stored state keeps these in this order.
    int32_t dataType;
    bool skipReported;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
