// Base of the checks over all rows of one file (uniqueness, required
// percentages, the flat-file reconciliation of the financial report). The
// file validator owns them and runs each in its pass: before the cross-file
// checks (pass 0) or after them (pass 1).

#ifndef TARNEL_MODEL_CROSSROWVALIDATOR_H
#define TARNEL_MODEL_CROSSROWVALIDATOR_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "ValResultList.h"

class ValidationContext;

class CrossRowValidator : public ValResultList {
public:
    // Passes.
    static constexpr int32_t kPreCrossFilePass = 0;
    static constexpr int32_t kPostCrossFilePass = 1;
    // Reasons handed to skipValidation.
    static constexpr int32_t kSkipTooManyErrors = 0;
    static constexpr int32_t kSkipFormatErrors = 1;

    // For the archive reader (no header line, pass 0, limit from the archive).
    CrossRowValidator();
    // `headerLine`: the file's first line is a header and is not read as a
    // row. `pass`: kPreCrossFilePass or kPostCrossFilePass.
    CrossRowValidator(bool headerLine, int32_t pass);
    ~CrossRowValidator() override = default;

    // Replaces the stored list by a copy.
    virtual void setFieldInfoList(const FieldInfoList& list);
    // Reads the file at `filePath` (fields split by `separator`). True when
    // it passes; false in pass 0 makes the file invalid for cross-file checks.
    virtual bool validate(const std::string& filePath, const std::string& separator,
                          ValidationContext& context) = 0;
    // Called in place of validate when the file may not be checked; `reason`
    // is kSkipTooManyErrors or kSkipFormatErrors.
    virtual void skipValidation(int32_t reason, ValidationContext& context) = 0;
    // Records, when the user left this kind of check out, that it is not run.
    virtual void reportSkipped(ValidationContext& context) = 0;
    // The check's own list holds a result of that severity.
    virtual bool hasResults(ValResultSeverity severity) const;

    int32_t getPass() const { return pass; }
    // Whether the check really ran (the results window shows it).
    bool wasExecuted() const { return executed; }
    bool hasHeaderLine() const { return headerLine; }
    const FieldInfoList& getFieldInfoList() const { return fieldInfoList; }

protected:
    // Stored state keeps these in this order. The derived check sets
    // `executed` when it runs.
    bool headerLine;
    bool executed;
    FieldInfoList fieldInfoList;
    int32_t pass;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
