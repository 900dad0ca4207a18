// Base of the checks of one field value (data type, length, surplus
// blanks). A FieldValidator owns them and runs them in order on every
// non-empty value of its column.

#ifndef TARNEL_MODEL_PROPERTYVALIDATOR_H
#define TARNEL_MODEL_PROPERTYVALIDATOR_H

#include <string>

#include <boost/serialization/access.hpp>

#include "ValResultList.h"

class ValidationContext;

class PropertyValidator : public ValResultList {
public:
    // The derived check sets its texts and `name`.
    PropertyValidator();
    ~PropertyValidator() override = default;

    // True when `value` passes; findings go through the context's handler.
    virtual bool validate(const std::string& value, ValidationContext& context) = 0;

    // Short code handed to the result handler before the check runs.
    std::string getName() const { return name; }

protected:
    std::string name;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
