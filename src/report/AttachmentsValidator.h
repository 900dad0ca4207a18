// The statistical tables of a submission, in rules order, and whether their
// check has run. The file set holds one by value; the rules reader appends
// a copy of each new Attachment, the run validates them last, and the file
// set reads each entry's file name for the integrity records.

#ifndef TARNEL_REPORT_ATTACHMENTSVALIDATOR_H
#define TARNEL_REPORT_ATTACHMENTSVALIDATOR_H

#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "Attachment.h"
#include "ValResultEnums.h"

class ValidationContext;

class AttachmentsValidator : public std::vector<Attachment> {
public:
    // No attachments, not validated.
    AttachmentsValidator() : validated(false) {}
    virtual ~AttachmentsValidator() = default;

    AttachmentsValidator(const AttachmentsValidator&) = default;
    AttachmentsValidator& operator=(const AttachmentsValidator&) = default;

    // Marks the check as run and validates every attachment in order, all
    // of them even after a failure (one that reaches its file's error limit
    // included); false when any failed.
    bool validate(const std::string& folder, ValidationContext& context);
    // The same with `startFolder` in place of the start directory (see
    // Attachment::validate).
    bool validate(const std::string& folder, ValidationContext& context,
                  const std::string& startFolder);

    // Any attachment holds a result of that severity.
    bool hasResults(ValResultSeverity severity) const;
    bool hasErrors() const { return hasResults(ERROR); }
    bool hasNonBlockingErrors() const { return hasResults(ERROR_NO_BLOQUEANTE); }
    bool hasSkippedValidations() const { return hasResults(OMITIR_VALIDACIONES); }
    bool hasWarnings() const { return hasResults(ADVERTENCIA); }

    bool wasValidated() const { return validated; }

private:
    // Stored after the attachments themselves.
    bool validated;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
