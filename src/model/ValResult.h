// One finding of a validation run: how serious it is, what it concerns,
// which check made it, where (file, row, field) and the message for the
// user. The result handler builds them; lists, views, the errors CSV and
// the stored state copy them by value.

#ifndef TARNEL_MODEL_VALRESULT_H
#define TARNEL_MODEL_VALRESULT_H

#include <cstdint>
#include <map>
#include <string>

#include <boost/serialization/access.hpp>

#include "ValResultEnums.h"

class ValResult {
public:
    // Row value of a result made before the handler had any row.
    static constexpr uint32_t NO_ROW = 0xFFFFFFFFu;

    // For the archive reader, which fills every member.
    ValResult();
    // `row` counts the data file's lines from 1 (0: no row applies);
    // `fieldPosition` counts from 0 (-1: no current field). `message` has
    // its tags already expanded; `tags` are the values handed in with it.
    ValResult(ValResultSeverity severity, ValResultLevel level, ValResultType type,
              const std::string& fileName, uint32_t row, int32_t fieldPosition,
              const std::string& fieldId, const std::string& fieldName,
              const std::string& validatorText, const std::string& message,
              const std::map<std::string, std::string>& tags);
    virtual ~ValResult() = default;

    ValResult(const ValResult&) = default;
    ValResult& operator=(const ValResult&) = default;

    ValResultSeverity getSeverity() const { return severity; }
    ValResultLevel getLevel() const { return level; }
    ValResultType getType() const { return type; }
    const std::string& getFileName() const { return fileName; }
    uint32_t getRow() const { return row; }
    int32_t getFieldPosition() const { return fieldPosition; }
    const std::string& getFieldId() const { return fieldId; }
    const std::string& getFieldName() const { return fieldName; }
    const std::string& getValidatorText() const { return validatorText; }
    const std::string& getMessage() const { return message; }
    const std::map<std::string, std::string>& getTags() const { return tags; }

private:
    // Stored state keeps these in this order.
    ValResultSeverity severity;
    ValResultLevel level;
    ValResultType type;
    std::string fileName;
    uint32_t row;
    int32_t fieldPosition;
    std::string fieldId;
    std::string fieldName;
    std::string validatorText;
    std::string message;
    std::map<std::string, std::string> tags;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
