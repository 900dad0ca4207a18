// The validators of one folder of data files: one FileValidator per data
// file, the checks across files (references), the financial report, the
// statistical-table attachments and the run's result handler, all owned.
// The rules reader builds it, the validation worker runs it once through
// validate(), and the result views and the stored state read it afterwards.

#ifndef TARNEL_MODEL_FILESETVALIDATOR_H
#define TARNEL_MODEL_FILESETVALIDATOR_H

#include <cstdint>
#include <ctime>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "AttachmentsValidator.h"
#include "DataFileStore.h"
#include "PartialValidationOptions.h"
#include "Period.h"
#include "ValResultHandler.h"
#include "ValResultList.h"

class CrossFileValidator;
class FileValidator;
class IntegrityChecker;
class TagProcessor;
class ValInformeFinanciero;
class ValReference;
class ValidationContext;
class ValidationStatus;

class FileSetValidator : public ValResultList {
public:
    // The archive reader's form: no folder, no error limit, full validation.
    FileSetValidator();
    // Files are looked up in `directory`; `errorLimit` ERROR findings stop
    // a file (0: never); `options` say what the user asked to validate.
    FileSetValidator(const std::string& directory, int32_t errorLimit,
                     const PartialValidationOptions& options);
    // Deletes the file validators, the cross-file validators, the integrity
    // checkers and the financial report, tracing each step on standard
    // output.
    ~FileSetValidator() override;

    FileSetValidator(const FileSetValidator&) = delete;
    FileSetValidator& operator=(const FileSetValidator&) = delete;

    // Building, in rules-document order; each takes ownership.
    void addFileValidator(FileValidator* validator);
    void addCrossFileValidator(CrossFileValidator* validator);
    // Replaces (and deletes) any report validator set before.
    void setInformeFinanciero(ValInformeFinanciero* report);
    void setPeriod(const Period& period);
    void setProperty(const std::string& name, const std::string& value);
    // Keeps the first text only.
    void setLoadError(const std::string& text);

    // A name never set is inserted with an empty value.
    std::string getProperty(const std::string& name);
    Period getPeriod() const { return period; }
    std::string getDirectory() const { return directory; }
    std::vector<FileValidator*> getFileValidators() const { return fileValidators; }
    // The first file validator whose "codigo_archivo" is `code`, or null.
    FileValidator* findFileValidator(const std::string& code) const;
    std::vector<CrossFileValidator*> getCrossFileValidators() const { return crossFileValidators; }
    ValInformeFinanciero* getInformeFinanciero() const { return financialReport; }
    AttachmentsValidator& getAttachmentsValidator() { return attachments; }
    const AttachmentsValidator& getAttachmentsValidator() const { return attachments; }
    ValResultHandler& getResultHandler() { return resultHandler; }
    TagProcessor* getTagProcessor() { return resultHandler.getTagProcessor(); }
    const std::map<ValResultSeverity, uint32_t>& getSeverityCounts() const {
        return resultHandler.getSeverityCounts();
    }
    const std::map<std::string, std::map<ValResultSeverity, uint32_t>>& getFileCounts() const {
        return resultHandler.getFileCounts();
    }
    const PartialValidationOptions& getOptions() const { return options; }
    bool hasLoadError() const { return loadErrorFlag; }
    std::string getLoadError() const { return loadError; }
    std::vector<IntegrityChecker*> getIntegrityCheckers() const { return integrityCheckers; }
    // "data/errores.csv" under the start directory unless a path was set.
    std::string getErrorsCsvPath();
    void setErrorsCsvPath(const std::string& path) { errorsCsvPath = path; }
    std::time_t getValidationTime() const { return validationTime; }
    // How the next run holds its data files in memory (DataFileStore);
    // not stored with the tree.
    void setReadSettings(const DataFileStore::Settings& settings) { readSettings = settings; }

    // The reference checks among the cross-file validators, in order; the
    // From form only those whose origin file code is exactly `code`.
    std::vector<ValReference*> getReferenceValidators() const;
    std::vector<ValReference*> getReferencesFrom(const std::string& code) const;
    uint32_t countReferenceResults(const std::string& code, ValResultSeverity severity) const;
    bool hasReferenceErrors(const std::string& code) const;
    bool hasReferenceNonBlockingErrors(const std::string& code) const;
    bool hasReferenceSkippedValidations(const std::string& code) const;
    bool hasReferenceWarnings(const std::string& code) const;

    // The references from the file, or the file's own validators, hold a
    // result of that severity.
    bool fileHasResults(ValResultSeverity severity, const std::string& code) const;
    bool fileHasErrors(const std::string& code) const { return fileHasResults(ERROR, code); }
    bool fileHasNonBlockingErrors(const std::string& code) const {
        return fileHasResults(ERROR_NO_BLOQUEANTE, code);
    }
    bool fileHasSkippedValidations(const std::string& code) const {
        return fileHasResults(OMITIR_VALIDACIONES, code);
    }
    bool fileHasWarnings(const std::string& code) const { return fileHasResults(ADVERTENCIA, code); }

    // The file set's own list, any file validator, any cross-file
    // validator, the attachments or the financial report holds a result of
    // that severity.
    bool hasResults(ValResultSeverity severity) const;
    bool hasErrors() const { return hasResults(ERROR); }
    bool hasNonBlockingErrors() const { return hasResults(ERROR_NO_BLOQUEANTE); }
    bool hasSkippedValidations() const { return hasResults(OMITIR_VALIDACIONES); }
    bool hasWarnings() const { return hasResults(ADVERTENCIA); }

    // The run, on the worker thread: integrity records, the pre-cross-file
    // pass over every file, the console summary, the cross-file checks of
    // the files that stayed valid, the post-cross-file pass, the financial
    // report and the attachments. Progress goes to `status` (may be null).
    // No exception leaves it: a file stopped at its error limit counts as
    // invalid, and any other failure of a file or a check is recorded as an
    // ERROR on it and the run goes on.
    void validate(ValidationStatus* status);

private:
    using FileMap = std::map<std::string, bool>;

    void recordIntegrity(ValidationStatus* status, DataFileStore& dataFiles);
    void validateFiles(int32_t pass, ValidationContext& context, FileMap& validFiles,
                       FileMap& activeFiles);
    void printSummary(const FileMap& validFiles) const;
    void validateCrossFiles(ValidationContext& context, const FileMap& validFiles,
                            const FileMap& activeFiles);
    void validateFinancialReport(ValidationContext& context, const FileMap& validFiles);
    void validateAttachments(ValidationContext& context);
    // Records `failure` as an ERROR on `list`; true when that finding
    // brought the current file to its error limit.
    bool recordFailure(ValResultList* list, ValResultLevel level, ValResultType type,
                       const std::exception& failure);

    // Stored state keeps these in this order.
    std::time_t validationTime;
    std::string loadError;
    bool loadErrorFlag;
    std::string directory;
    Period period;
    std::vector<FileValidator*> fileValidators;
    AttachmentsValidator attachments;
    std::vector<CrossFileValidator*> crossFileValidators;
    ValInformeFinanciero* financialReport;
    std::vector<IntegrityChecker*> integrityCheckers;
    ValResultHandler resultHandler;
    std::string errorsCsvPath;
    std::map<std::string, std::string> properties;
    PartialValidationOptions options;

    DataFileStore::Settings readSettings;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
