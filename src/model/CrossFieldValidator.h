// Base of the checks over the fields of one row (the row rules). The row
// check owns them; it hands them the file's field list before any row,
// calls reportSkipped once per file and validate once per row whose field
// checks all passed, when rules are selected.

#ifndef TARNEL_MODEL_CROSSFIELDVALIDATOR_H
#define TARNEL_MODEL_CROSSFIELDVALIDATOR_H

#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "ValResultList.h"

class ValidationContext;

class CrossFieldValidator : public ValResultList {
public:
    // Empty field list.
    CrossFieldValidator();
    ~CrossFieldValidator() override = default;

    // Replaces the stored list by a copy.
    virtual void setFieldInfoList(const FieldInfoList& list);
    // `values` are the row's field texts. True when the row passes.
    virtual bool validate(const std::vector<std::string>& values, ValidationContext& context) = 0;
    // The check's own list holds a result of that severity.
    virtual bool hasResults(ValResultSeverity severity) const;
    // Records, when the user left this kind of check out, that it is not run.
    virtual void reportSkipped(ValidationContext& context) = 0;

    const FieldInfoList& getFieldInfoList() const { return fieldInfoList; }

protected:
    FieldInfoList fieldInfoList;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
