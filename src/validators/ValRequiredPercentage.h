// Required-field percentages: for each field of a data file, the share of
// rows in which it must hold a value (the field's `obligatorio`). The rules
// reader builds one check per field and gives all checks of a file one
// shared RequiredPercentageState, so that the first check to run reads the
// file once and decides every check of that file. They run after the
// cross-file checks, when the file has no format errors.

#ifndef TARNEL_VALIDATORS_VALREQUIREDPERCENTAGE_H
#define TARNEL_VALIDATORS_VALREQUIREDPERCENTAGE_H

#include <cstdint>
#include <map>
#include <string>

#include <boost/serialization/access.hpp>

#include "CrossRowValidator.h"

class ValRequiredPercentage;
class ValidationContext;

// What the checks of one file share. Created with new by the rules reader
// and handed to each check of the file; the checks hold it jointly and the
// last one destroyed deletes it, so the reader never frees it.
class RequiredPercentageState {
public:
    RequiredPercentageState() = default;
    virtual ~RequiredPercentageState() = default;

    RequiredPercentageState(const RequiredPercentageState&) = delete;
    RequiredPercentageState& operator=(const RequiredPercentageState&) = delete;

    // The check of each column (not owned); a later check on the same
    // column replaces the earlier one, which then stays undecided.
    std::map<uint32_t, ValRequiredPercentage*> checksByPosition;
    // Copied from the checks as they register.
    bool headerLine = false;
    // The counting pass has run.
    bool done = false;

private:
    friend class ValRequiredPercentage;
    uint32_t holders = 0;
};

class ValRequiredPercentage : public CrossRowValidator {
public:
    // For the archive reader: no state; such a check is shown, never run.
    ValRequiredPercentage();
    // `position` is the field's 0-based column, `requiredPercentage` 0 to
    // 100. Registers in `state` (which may be null) and holds it.
    ValRequiredPercentage(bool headerLine, int32_t position, const std::string& fieldId,
                          const std::string& fieldName, int32_t requiredPercentage,
                          RequiredPercentageState* state);
    // Releases the state; the last holder deletes it.
    ~ValRequiredPercentage() override;

    ValRequiredPercentage(const ValRequiredPercentage&) = delete;
    ValRequiredPercentage& operator=(const ValRequiredPercentage&) = delete;

    // The first call of any check of the file reads the file and records
    // the finding of every registered check (INFORMACION when it passes,
    // ERROR with the first affected line when not). True when this check's
    // found percentage reaches the required one. The error-limit exception
    // leaves the counting pass undone and passes through.
    bool validate(const std::string& filePath, const std::string& separator,
                  ValidationContext& context) override;
    void skipValidation(int32_t reason, ValidationContext& context) override;
    void reportSkipped(ValidationContext& context) override;

    int32_t getRequiredPercentage() const { return requiredPercentage; }
    double getFoundPercentage() const { return foundPercentage; }
    const std::string& getFieldName() const { return fieldName; }
    int32_t getPosition() const { return position; }
    int32_t getPresentLines() const { return presentLines; }
    int32_t getTotalLines() const { return totalLines; }
    // 0: the error limit was reached; 1: the file has format errors.
    int32_t getSkipReason() const { return skipReason; }
    const std::string& getFieldId() const { return fieldId; }
    // The state shared with the file's other checks (null for a check read
    // from an archive); the rules reader hands it to the next check.
    RequiredPercentageState* getState() const { return state; }

    // A percentage as the findings write it: the default form of a double
    // in the C locale (at most six significant digits: 100, 75, 66.6667).
    static std::string formatPercentage(double value);

private:
    void runFilePass(const std::string& filePath, const std::string& separator,
                     ValidationContext& context);
    // Decides this check from the column counts of the pass.
    void decide(int32_t present, int32_t lines, int32_t firstEmptyLine,
                ValidationContext& context);

    // Stored state keeps every member but `state`, in this order.
    int32_t position = 0;
    std::string fieldName;
    int32_t requiredPercentage = 0;
    std::string fieldId;
    RequiredPercentageState* state = nullptr;
    double foundPercentage = 0;
    int32_t presentLines = 0;
    int32_t totalLines = 0;
    int32_t skipReason = 0;
    bool partialNoted = false;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
