#include "AttachmentsValidator.h"

bool AttachmentsValidator::validate(const std::string& folder, ValidationContext& context) {
    validated = true;
    bool allPassed = true;
    for (Attachment& attachment : *this)
        if (!attachment.validate(folder, context))
            allPassed = false;
    return allPassed;
}

bool AttachmentsValidator::hasResults(ValResultSeverity severity) const {
    for (const Attachment& attachment : *this)
        if (attachment.hasResults(severity))
            return true;
    return false;
}
