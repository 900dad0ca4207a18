// One data file of the folder: its name, whether it must be present, its
// fields, the row check that validates every line and the checks over all
// of its rows (uniqueness, required percentages). The file-set run calls it
// before the cross-file checks (the line-by-line pass and the pass-0
// row checks) and after them (the pass-1 row checks); its answers tell the
// run whether the file counts as valid, and its queries feed the views.

#ifndef TARNEL_MODEL_FILEVALIDATOR_H
#define TARNEL_MODEL_FILEVALIDATOR_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "ValResultList.h"

class CrossRowValidator;
class RowValidator;
class ValDataType;
class ValLength;
class ValRequiredPercentage;
class ValResultHandler;
class ValRule;
class ValUnique;
class ValWhitespace;
class ValidationContext;

class FileValidator : public ValResultList {
public:
    // For the archive reader.
    FileValidator();
    // `hasHeaderLine`: the file's first line is read and not validated.
    explicit FileValidator(bool hasHeaderLine);
    // Deletes the row check and every cross-row check.
    ~FileValidator() override;

    FileValidator(const FileValidator&) = delete;
    FileValidator& operator=(const FileValidator&) = delete;

    // Building, by the rules reader.
    void setFileName(const std::string& name) { fileName = name; }
    // Non-zero: the file must be present.
    void setRequired(int32_t value) { required = value; }
    void addField(uint32_t position, const std::string& id, const std::string& name,
                  int32_t dataType);
    // Takes ownership (an earlier row check is deleted).
    void setRowValidator(RowValidator* validator);
    // Appends and takes ownership.
    void addCrossRowValidator(CrossRowValidator* validator);
    // Inserts or replaces (id, codigo_archivo, nombre).
    void setProperty(const std::string& name, const std::string& value);

    const std::string& getFileName() const { return fileName; }
    bool isRequired() const { return required != 0; }
    const FieldInfoList& getFieldInfoList() const { return fieldInfoList; }
    RowValidator* getRowValidator() const { return rowValidator; }
    const std::vector<CrossRowValidator*>& getCrossRowValidators() const {
        return crossRowValidators;
    }
    // Lines with content of the last pre-cross-file pass, and those of them
    // that the row check accepted.
    int32_t getRowCount() const { return rowCount; }
    int32_t getValidRowCount() const { return validRowCount; }
    bool wasProcessed() const { return processed; }
    bool fileFound() const { return found; }
    bool hasHeaderLine() const { return headerLine; }
    // A name never set reads (and is then stored) as empty.
    std::string getProperty(const std::string& name);
    const std::map<std::string, std::string>& getProperties() const { return properties; }

    // The checks of one kind, in order.
    std::vector<ValDataType*> getDataTypeValidators() const;
    std::vector<ValLength*> getLengthValidators() const;
    std::vector<ValWhitespace*> getWhitespaceValidators() const;
    std::vector<ValRule*> getRuleValidators() const;
    std::vector<ValUnique*> getUniqueValidators() const;
    std::vector<ValRequiredPercentage*> getRequiredPercentageValidators() const;

    // The line-by-line pass and the pass-0 row checks over `directory`'s
    // copy of the file. True when the file is present, every line passed
    // and every pass-0 check passed. A file with format errors skips its
    // row checks (reason 1). The error-limit exception tells the remaining
    // row checks that they are skipped (reason 0) and passes through.
    // A file that exists but cannot be read to its end (a folder, a FIFO,
    // a read error) gives one ERROR "No fue posible leer el archivo ...",
    // and its row checks, like those of a missing file, neither run nor
    // are told anything, in this pass or the next. The lines come from the
    // run's held copy of the file when the context has one (FileRowPass).
    bool validatePreCrossFile(const std::string& directory, ValidationContext& context);
    // The pass-1 row checks. True when they all pass, and for a missing or
    // unreadable file.
    bool validatePostCrossFile(const std::string& directory, ValidationContext& context);
    // Every row check, pass 0 first, is told skipValidation(reason):
    // 0 the error limit was reached, 1 the file has format errors.
    void skipCrossRowValidators(int32_t reason, ValidationContext& context);

    // Severity codes: ERROR, ERROR_NO_BLOQUEANTE, OMITIR_VALIDACIONES,
    // ADVERTENCIA. Its own list, the row check (with its field checks and
    // rules) or any row check.
    bool hasResults(ValResultSeverity severity) const;
    // The row structure check's own list, or any data-type, length or
    // whitespace check.
    bool hasFormatResults(ValResultSeverity severity) const;
    bool hasFormatErrors() const { return hasFormatResults(ERROR); }
    bool hasFormatNonBlockingErrors() const { return hasFormatResults(ERROR_NO_BLOQUEANTE); }
    bool hasFormatSkippedValidations() const { return hasFormatResults(OMITIR_VALIDACIONES); }
    bool hasFormatWarnings() const { return hasFormatResults(ADVERTENCIA); }
    // Any row rule or uniqueness check.
    bool hasRuleResults(ValResultSeverity severity) const;
    bool hasRuleErrors() const { return hasRuleResults(ERROR); }
    bool hasRuleNonBlockingErrors() const { return hasRuleResults(ERROR_NO_BLOQUEANTE); }
    bool hasRuleSkippedValidations() const { return hasRuleResults(OMITIR_VALIDACIONES); }
    bool hasRuleWarnings() const { return hasRuleResults(ADVERTENCIA); }
    // Any required-percentage check.
    bool hasRequiredPercentageResults(ValResultSeverity severity) const;
    bool hasRequiredPercentageErrors() const { return hasRequiredPercentageResults(ERROR); }
    bool hasRequiredPercentageNonBlockingErrors() const {
        return hasRequiredPercentageResults(ERROR_NO_BLOQUEANTE);
    }
    bool hasRequiredPercentageSkippedValidations() const {
        return hasRequiredPercentageResults(OMITIR_VALIDACIONES);
    }
    bool hasRequiredPercentageWarnings() const {
        return hasRequiredPercentageResults(ADVERTENCIA);
    }

private:
    std::string separator() const;
    // Records that the file could not be read and returns false.
    bool reportUnreadable(ValResultHandler* handler, const std::string& reason);
    // Runs the row checks of `pass` from the first; at the error limit the
    // later ones of that pass are told they are skipped and the exception
    // goes on. False when one failed.
    bool runCrossRowValidators(int32_t pass, const std::string& path,
                               ValidationContext& context);

    // Stored state keeps these in this order.
    FieldInfoList fieldInfoList;
    std::string fileName;
    int32_t required;
    bool headerLine;
    RowValidator* rowValidator;
    std::vector<CrossRowValidator*> crossRowValidators;
    int32_t rowCount;
    int32_t validRowCount;
    bool processed;
    bool found;
    std::map<std::string, std::string> properties;

    // The last pre-cross-file pass could not read the file; not stored.
    bool unreadable;

    // The line loop's buffer, kept so that lines are read without
    // allocating.
    std::string line;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
