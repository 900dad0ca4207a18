/*
 * Runs the property checks of one column over a value and answers what they found. One owning
 * vector holds the checks in the order they were added, and that order sets the order of the run
 * and which check a typed getter finds first. Findings are spread over this object's own list and
 * the lists of the checks, so a query has to ask both.
 */
#include "FieldValidator.h"

#include "ValDataType.h"
#include "ValLength.h"
#include "ValResultHandler.h"
#include "ValWhitespace.h"
#include "ValidationContext.h"

namespace {

// The cast also matches classes derived from Check, and the pointer returned stays owned by the
// vector.
template <typename Check>
Check* firstOfClass(const std::vector<PropertyValidator*>& checks) {
    for (PropertyValidator* check : checks) {
        if (Check* found = dynamic_cast<Check*>(check)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// The archive reader supplies the limit.
FieldValidator::FieldValidator() : ValResultList("FieldValidator", 0), position(-1) {}

FieldValidator::FieldValidator(int32_t position)
    : ValResultList("FieldValidator", 100), position(position) {}

FieldValidator::~FieldValidator() {
    for (PropertyValidator* check : propertyValidators) {
        delete check;
    }
}

void FieldValidator::addPropertyValidator(PropertyValidator* check) {
    propertyValidators.push_back(check);
}

bool FieldValidator::validate(const std::string& value, ValidationContext& context) {
    bool valid = true;
    for (PropertyValidator* check : propertyValidators) {
        // Set before the check runs, so that the handler does not still hold the previous check's
        // name.
        context.getResultHandler()->setCurrentValidatorText(check->getName());
        if (!check->validate(value, context)) {
            valid = false;
        }
    }
    return valid;
}

bool FieldValidator::hasResults(ValResultSeverity severity) const {
    if (ValResultList::hasResults(severity)) {
        return true;
    }
    for (const PropertyValidator* check : propertyValidators) {
        if (check->hasResults(severity)) {
            return true;
        }
    }
    return false;
}

ValDataType* FieldValidator::getDataTypeValidator() const {
    return firstOfClass<ValDataType>(propertyValidators);
}

ValLength* FieldValidator::getLengthValidator() const {
    return firstOfClass<ValLength>(propertyValidators);
}

ValWhitespace* FieldValidator::getWhitespaceValidator() const {
    return firstOfClass<ValWhitespace>(propertyValidators);
}
