/*
 * Hands the file-set data to the result handler when a run's context is built, and later records
 * the notes for checks that the user left out.
 */
#include "ValidationContext.h"

#include "ValResultHandler.h"

const char* const ValidationContext::kPartialValidationNote =
    "Validación omitida por petición del usuario";

ValidationContext::ValidationContext(ValResultHandler* resultHandler, ValidationStatus* status,
                                     const FileSetInfo& fileSetInfo,
                                     const PartialValidationOptions* options)
    : status(status),
      resultHandler(resultHandler),
      options(options),
      fileSetInfo(fileSetInfo),
      selectedFields(nullptr) {
    // A null handler is accepted here, but the note methods below use it without a test, so a
    // check that may call them needs a real one.
    if (resultHandler != nullptr) {
        resultHandler->setFileSetInfo(fileSetInfo);
    }
}

// The note goes through addResult like any finding, so it is stored and counted, but its severity
// keeps it out of the CSV and away from the error limit.
void ValidationContext::notePartialValidation(ValResultList* check, ValResultLevel level,
                                              ValResultType type) {
    resultHandler->addResult(check, VALIDACION_PARCIAL, level, type, kPartialValidationNote);
}

void ValidationContext::notePartialValidationOnce(ValResultList* check, ValResultLevel level,
                                                  ValResultType type, bool& noted) {
    if (noted) {
        return;
    }
    noted = true;
    notePartialValidation(check, level, type);
}
