/*
 * Runs the tables' checks one after another and answers severity questions by scanning the results
 * each table holds; the list itself adds no findings.
 */
#include "AttachmentsValidator.h"

#include "TooManyErrorsException.h"
#include "ValResultHandler.h"

bool AttachmentsValidator::validate(const std::string& folder, ValidationContext& context) {
    return validate(folder, context, startDirectory());
}

bool AttachmentsValidator::validate(const std::string& folder, ValidationContext& context,
                                    const std::string& startFolder) {
    // Set before the loop, so the flag stays true even when an exception other than
    // TooManyErrorsException ends the run early.
    validated = true;
    bool allPassed = true;
    for (Attachment& attachment : *this) {
        try {
            if (!attachment.validate(folder, context, startFolder))
                allPassed = false;
        } catch (const TooManyErrorsException&) {
            // Ends this table's checks only: the limit is per file.
            allPassed = false;
        }
    }
    return allPassed;
}

// Stops at the first match; an empty list gives false.
bool AttachmentsValidator::hasResults(ValResultSeverity severity) const {
    for (const Attachment& attachment : *this)
        if (attachment.hasResults(severity))
            return true;
    return false;
}
