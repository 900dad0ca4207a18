// What every check receives while it runs: the progress channel, the result
// handler, the user's partial-validation options, the field lists of all
// files, the data files the run holds in memory and an optional restriction
// of the row check to some columns. One lives on the stack of each file-set
// run; it owns none of its pointers.

#ifndef TARNEL_MODEL_VALIDATIONCONTEXT_H
#define TARNEL_MODEL_VALIDATIONCONTEXT_H

#include <cstdint>
#include <set>
#include <string>

#include "FileSetInfo.h"
#include "ValResultEnums.h"

class DataFileStore;
class PartialValidationOptions;
class ValResultHandler;
class ValResultList;
class ValidationStatus;

class ValidationContext {
public:
    // Message of the note that a check records when a partial validation
    // left its kind out.
    static const char* const kPartialValidationNote;

    // Copies `fileSetInfo` and hands a copy to the handler as well. None of
    // the pointers is owned; each must outlive the context.
    ValidationContext(ValResultHandler* resultHandler, ValidationStatus* status,
                      const FileSetInfo& fileSetInfo, const PartialValidationOptions* options);
    virtual ~ValidationContext() = default;

    ValidationContext(const ValidationContext&) = delete;
    ValidationContext& operator=(const ValidationContext&) = delete;

    ValidationStatus* getStatus() const { return status; }
    ValResultHandler* getResultHandler() const { return resultHandler; }
    const PartialValidationOptions* getOptions() const { return options; }
    const FileSetInfo& getFileSetInfo() const { return fileSetInfo; }

    // While not null the row check and the file iterator work only on these
    // 0-based columns; null means every column. Not owned: a check that sets
    // it clears it (null) before its set goes away.
    void setSelectedFields(const std::set<uint32_t>* fields) { selectedFields = fields; }
    const std::set<uint32_t>* getSelectedFields() const { return selectedFields; }

    // The data files the run holds in memory; null (none held, every pass
    // reads its file as a stream) unless the run sets it. Not owned.
    void setDataFiles(const DataFileStore* files) { dataFiles = files; }
    const DataFileStore* getDataFiles() const { return dataFiles; }

    // Records on `check` the finding VALIDACION_PARCIAL with the note above,
    // at the given level and type. The Once form does so only while `noted`
    // is false and then sets it, so a check switched off by the user says
    // so at its first value and stays silent afterwards; `noted` is the
    // check's own flag.
    void notePartialValidation(ValResultList* check, ValResultLevel level, ValResultType type);
    void notePartialValidationOnce(ValResultList* check, ValResultLevel level, ValResultType type,
                                   bool& noted);

private:
    // Checks read these through the accessors; kept in this order.
    ValidationStatus* status;
    ValResultHandler* resultHandler;
    const PartialValidationOptions* options;
    FileSetInfo fileSetInfo;
    const std::set<uint32_t>* selectedFields;
    const DataFileStore* dataFiles = nullptr;
};

#endif
