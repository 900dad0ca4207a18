// All the checks of one column of a data file. The row check owns one per
// field and calls it for each non-empty value of a row with the right
// number of fields; it owns its property checks and runs every one of them.

#ifndef TARNEL_MODEL_FIELDVALIDATOR_H
#define TARNEL_MODEL_FIELDVALIDATOR_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "PropertyValidator.h"
#include "ValResultList.h"

class ValDataType;
class ValLength;
class ValWhitespace;
class ValidationContext;

class FieldValidator : public ValResultList {
public:
    // For the archive reader.
    FieldValidator();
    // `position` is the 0-based column.
    explicit FieldValidator(int32_t position);
    // Deletes the property checks.
    ~FieldValidator() override;

    FieldValidator(const FieldValidator&) = delete;
    FieldValidator& operator=(const FieldValidator&) = delete;

    // Appends `check` and takes ownership of it.
    void addPropertyValidator(PropertyValidator* check);
    int32_t getPosition() const { return position; }
    const std::vector<PropertyValidator*>& getPropertyValidators() const {
        return propertyValidators;
    }

    // Runs every property check in order, telling the handler each one's
    // name first; one failure does not stop the others. True when all pass
    // (so also when there are none).
    bool validate(const std::string& value, ValidationContext& context);

    // Its own list or any property check holds a result of that severity.
    bool hasResults(ValResultSeverity severity) const;

    // The first property check of that class, or null.
    ValDataType* getDataTypeValidator() const;
    ValLength* getLengthValidator() const;
    ValWhitespace* getWhitespaceValidator() const;

private:
    // Stored state keeps these in this order.
    int32_t position;
    std::vector<PropertyValidator*> propertyValidators;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
