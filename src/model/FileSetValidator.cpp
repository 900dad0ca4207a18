/*
 * Runs the validation of a folder and keeps the validators with their findings as one tree.
 * validate() records integrity first, which also loads the data files, then checks each file, the
 * rules across files, each file again, the financial report and the attachments. Two maps by file
 * code carry state between the steps: which files still count as valid, and which may get a
 * further pass. The checking steps catch the error-limit exception themselves, so the next step
 * still runs. The query methods read the findings and count those of a reference for its origin
 * file.
 */
#include "FileSetValidator.h"

#include <iostream>

#include "CrossFileValidator.h"
#include "FileSetInfo.h"
#include "FileValidator.h"
#include "IntegrityChecker.h"
#include "PathJoin.h"
#include "TooManyErrorsException.h"
#include "ValInformeFinanciero.h"
#include "ValReference.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

const char* const kFileCodeProperty = "codigo_archivo";
const char* const kUnexpectedFailure = "Error inesperado: ";

// Status may be null, and then progress is dropped. Callers pass -1 as the fraction when they have
// no share of the work to report.
void post(ValidationStatus* status, const std::string& text, double fraction) {
    if (status != nullptr)
        status->post(text, fraction);
}

}  // namespace

FileSetValidator::FileSetValidator()
    : ValResultList("FileSetValidator", 100),
      validationTime(0),
      loadErrorFlag(false),
      financialReport(nullptr),
      resultHandler(0) {}

FileSetValidator::FileSetValidator(const std::string& directory, int32_t errorLimit,
                                   const PartialValidationOptions& options)
    : ValResultList("FileSetValidator", 100),
      validationTime(0),
      loadErrorFlag(false),
      directory(directory),
      financialReport(nullptr),
      resultHandler(errorLimit),
      options(options) {}

// The tree owns what its three pointer lists and the report pointer hold, so an object added here
// must not be deleted or added to a second tree.
FileSetValidator::~FileSetValidator() {
    std::cout << "~FileSetValidator() begin" << std::endl;
    std::cout << "Delete FileValidators" << std::endl;
    for (FileValidator* validator : fileValidators)
        delete validator;
    std::cout << "Delete CrossFileValidators" << std::endl;
    for (CrossFileValidator* validator : crossFileValidators)
        delete validator;
    std::cout << "Delete IntegrityCheckers" << std::endl;
    for (IntegrityChecker* checker : integrityCheckers)
        delete checker;
    std::cout << "Delete informe financiero" << std::endl;
    delete financialReport;
    std::cout << "~FileSetValidator() end" << std::endl;
}

// Takes ownership. The order of adding is the order in which files are loaded and checked, and the
// pointer must not be null because the loops use it unchecked.
void FileSetValidator::addFileValidator(FileValidator* validator) {
    fileValidators.push_back(validator);
}

void FileSetValidator::addCrossFileValidator(CrossFileValidator* validator) {
    crossFileValidators.push_back(validator);
}

// Takes ownership and frees the report it replaces. Without the test for the same pointer, setting
// the current report again would delete it and keep a dangling pointer. Null removes the report.
void FileSetValidator::setInformeFinanciero(ValInformeFinanciero* report) {
    if (report == financialReport)
        return;
    delete financialReport;
    financialReport = report;
}

void FileSetValidator::setPeriod(const Period& newPeriod) {
    period = newPeriod;
}

void FileSetValidator::setProperty(const std::string& name, const std::string& value) {
    properties[name] = value;
}

// The first error wins: later texts are ignored.
void FileSetValidator::setLoadError(const std::string& text) {
    if (loadErrorFlag)
        return;
    loadErrorFlag = true;
    loadError = text;
}

// Not const, because a lookup of an unknown name adds that name with an empty value and returns
// it.
std::string FileSetValidator::getProperty(const std::string& name) {
    return properties[name];
}

// With two validators of the same code the first one added is found; null when none has it.
FileValidator* FileSetValidator::findFileValidator(const std::string& code) const {
    for (FileValidator* validator : fileValidators)
        if (validator->getProperty(kFileCodeProperty) == code)
            return validator;
    return nullptr;
}

// Worked out on first use and then kept, so later calls return the same path.
std::string FileSetValidator::getErrorsCsvPath() {
    if (errorsCsvPath.empty())
        errorsCsvPath = joinPath(joinPath(startDirectory(), "data"), "errores.csv");
    return errorsCsvPath;
}

std::vector<ValReference*> FileSetValidator::getReferenceValidators() const {
    std::vector<ValReference*> references;
    for (CrossFileValidator* validator : crossFileValidators)
        if (ValReference* reference = dynamic_cast<ValReference*>(validator))
            references.push_back(reference);
    return references;
}

std::vector<ValReference*> FileSetValidator::getReferencesFrom(const std::string& code) const {
    std::vector<ValReference*> references;
    for (ValReference* reference : getReferenceValidators())
        if (reference->getOrigin().getFileCode() == code)
            references.push_back(reference);
    return references;
}

// Sums over the references that start from this file; a code without references gives 0. The four
// hasReference methods are this sum for one severity each.
uint32_t FileSetValidator::countReferenceResults(const std::string& code,
                                                 ValResultSeverity severity) const {
    uint32_t count = 0;
    for (ValReference* reference : getReferencesFrom(code))
        count += reference->countResults(severity);
    return count;
}

bool FileSetValidator::hasReferenceErrors(const std::string& code) const {
    return countReferenceResults(code, ERROR) > 0;
}

bool FileSetValidator::hasReferenceNonBlockingErrors(const std::string& code) const {
    return countReferenceResults(code, ERROR_NO_BLOQUEANTE) > 0;
}

bool FileSetValidator::hasReferenceSkippedValidations(const std::string& code) const {
    return countReferenceResults(code, OMITIR_VALIDACIONES) > 0;
}

bool FileSetValidator::hasReferenceWarnings(const std::string& code) const {
    return countReferenceResults(code, ADVERTENCIA) > 0;
}

// Findings of a reference count for its origin file, so a file can have errors here while its own
// validator has none.
bool FileSetValidator::fileHasResults(ValResultSeverity severity, const std::string& code) const {
    if (countReferenceResults(code, severity) > 0)
        return true;
    FileValidator* file = findFileValidator(code);
    return file != nullptr && file->hasResults(severity);
}

// Asks every part of the tree, starting with this object's own list, where failures of the
// attachment step are recorded, and stops at the first hit.
bool FileSetValidator::hasResults(ValResultSeverity severity) const {
    if (ValResultList::hasResults(severity))
        return true;
    for (FileValidator* validator : fileValidators)
        if (validator->hasResults(severity))
            return true;
    for (CrossFileValidator* validator : crossFileValidators)
        if (validator->hasResults(severity))
            return true;
    if (attachments.hasResults(severity))
        return true;
    return financialReport != nullptr && financialReport->hasResults(severity);
}

void FileSetValidator::validate(ValidationStatus* status) {
    validationTime = std::time(nullptr);

    // Built before the context, which takes it in its constructor. Two validators with the same
    // code leave one entry, that of the later one.
    FileSetInfo fileSetInfo;
    for (FileValidator* validator : fileValidators)
        fileSetInfo.addFile(validator->getProperty(kFileCodeProperty),
                            validator->getFieldInfoList());
    ValidationContext context(&resultHandler, status, fileSetInfo, &options);
    // Each data file is read once, here, and every pass walks that copy.
    DataFileStore dataFiles(readSettings);
    // The store is a local of this call, so nothing that outlives the run may keep a pointer into
    // it.
    context.setDataFiles(&dataFiles);

    resultHandler.setPeriod(getProperty("anno_plazo"), getProperty("mes_plazo"));
    // Opened before the first check, so that findings have their output from the start.
    resultHandler.openOutput(getErrorsCsvPath());

    // Has to come before the passes: this step puts the files into the store, and a pass that
    // finds no held copy reads the file from disk again.
    recordIntegrity(status, dataFiles);

    // Valid decides which checks across files may run; active decides whether a file gets another
    // pass. A file with ordinary errors becomes invalid but stays active, while one that hits the
    // error limit loses both.
    FileMap validFiles;
    FileMap activeFiles;
    for (FileValidator* validator : fileValidators) {
        std::string code = validator->getProperty(kFileCodeProperty);
        validFiles[code] = true;
        activeFiles[code] = true;
    }

    // The order matters: the first pass settles validFiles, which the summary prints and the
    // checks across files rely on. The second pass can still mark files invalid, and the financial
    // report sees that result.
    validateFiles(CrossRowValidator::kPreCrossFilePass, context, validFiles, activeFiles);
    printSummary(validFiles);
    validateCrossFiles(context, validFiles, activeFiles);
    validateFiles(CrossRowValidator::kPostCrossFilePass, context, validFiles, activeFiles);
    validateFinancialReport(context, validFiles);
    validateAttachments(context);

    std::cout << "-- Validacion terminada -- " << std::endl;
    resultHandler.closeOutput();
}

void FileSetValidator::recordIntegrity(ValidationStatus* status, DataFileStore& dataFiles) {
    // A tree is run once; should it run again, the records are those of the
    // new run and not an accumulation of both.
    for (IntegrityChecker* checker : integrityCheckers)
        delete checker;
    integrityCheckers.clear();

    // The memory budget is used up in this order, so earlier files have first call on it. A file
    // that is not held gets a checker that is given the path alone.
    for (FileValidator* validator : fileValidators) {
        std::string path = joinPath(directory, validator->getFileName());
        post(status, "Registrando " + path, -1);
        if (const DataFile* held = dataFiles.hold(path))
            integrityCheckers.push_back(new IntegrityChecker(path, *held, dataFiles.getThreads()));
        else
            integrityCheckers.push_back(new IntegrityChecker(path));
    }
    // Attachments and the report's XML are recorded by path and take nothing from the budget for
    // data files.
    for (const Attachment& attachment : attachments)
        integrityCheckers.push_back(new IntegrityChecker(joinPath(directory, attachment.getName())));
    if (financialReport != nullptr)
        integrityCheckers.push_back(
            new IntegrityChecker(joinPath(directory, financialReport->getXmlFileName())));
}

// One pass over the active files, before or after the checks across files as `pass` says. Flags
// are only ever cleared here: a file that failed the first pass stays invalid even if it passes
// the second.
void FileSetValidator::validateFiles(int32_t pass, ValidationContext& context,
                                     FileMap& validFiles, FileMap& activeFiles) {
    // A double, so that the progress division keeps its fraction: the second of four files posts 2
    // / 4.0 = 0.5. With no files the loop does not run and nothing is divided by zero.
    const double count = static_cast<double>(fileValidators.size());
    uint32_t position = 1;
    for (FileValidator* validator : fileValidators) {
        std::string code = validator->getProperty(kFileCodeProperty);
        if (!activeFiles[code])
            continue;
        post(context.getStatus(), "Validando " + validator->getFileName(), position / count);
        ++position;
        try {
            bool passed = pass == CrossRowValidator::kPreCrossFilePass
                              ? validator->validatePreCrossFile(directory, context)
                              : validator->validatePostCrossFile(directory, context);
            if (!passed)
                validFiles[code] = false;
        } catch (const TooManyErrorsException&) {
            // A file cut short was not fully checked: it is not valid for
            // the checks across files, and it gets no further pass.
            activeFiles[code] = false;
            validFiles[code] = false;
        } catch (const std::exception& failure) {
            validFiles[code] = false;
            // Names the file to the handler again, so that the failure is recorded under it
            // however far the validator got.
            resultHandler.setCurrentFile(validator->getFileName(), validator->getFieldInfoList());
            // After an unexpected failure the file may still get its second pass, unless recording
            // the failure itself reached the error limit.
            if (recordFailure(validator, ARCHIVO, ARCHIVO_SALTADO, failure))
                activeFiles[code] = false;
        }
    }
}

void FileSetValidator::printSummary(const FileMap& validFiles) const {
    const std::string line(33, '-');
    std::cout << line << std::endl;
    std::cout << "Resumen validaciones individuales por archivo" << std::endl;
    for (const auto& file : validFiles)
        std::cout << file.first << "     " << (file.second ? "good" : "bad") << std::endl;
    std::cout << line << std::endl;
}

void FileSetValidator::validateCrossFiles(ValidationContext& context, const FileMap& validFiles,
                                          const FileMap& activeFiles) {
    // Tells skipValidation() which files are mandatory, for the checks whose files are not all fit
    // to be used.
    FileMap requiredFiles;
    for (FileValidator* validator : fileValidators)
        requiredFiles[validator->getProperty(kFileCodeProperty)] = validator->isRequired() != 0;

    for (CrossFileValidator* validator : crossFileValidators) {
        try {
            // The check itself decides from the valid flags whether it can run; if not, it is told
            // so and can record the skip.
            if (validator->canValidate(validFiles))
                validator->validate(context);
            else
                validator->skipValidation(0, requiredFiles, context);
        } catch (const TooManyErrorsException&) {
            // Aborts this check alone; the loop goes on with the next one, and the flags of the
            // files stay as they are.
            validator->validationAborted(activeFiles);
        } catch (const std::exception& failure) {
            ValResultType type = validator->getKind() == "reference" ? REFERENCIA : RESUMEN_XML;
            if (recordFailure(validator, CONJUNTO_DE_ARCHIVOS, type, failure))
                validator->validationAborted(activeFiles);
        }
    }
}

void FileSetValidator::validateFinancialReport(ValidationContext& context,
                                               const FileMap& validFiles) {
    if (financialReport == nullptr)
        return;  // only a tree read back from an incomplete rules document
    try {
        // When the files it needs are not valid, the report is passed over without a finding from
        // this method.
        if (financialReport->canValidate(validFiles)) {
            // The XML has no columns described as fields, so the handler gets an empty list in
            // place of the last data file's.
            resultHandler.setCurrentFile(financialReport->getXmlFileName(), FieldInfoList());
            financialReport->validate(context);
        }
    } catch (const TooManyErrorsException&) {
        // Ends the report's step; the attachments still run.
    } catch (const std::exception& failure) {
        // The result is ignored, since this step has nothing left to stop.
        recordFailure(financialReport, ARCHIVO, RESUMEN_XML, failure);
    }
}

void FileSetValidator::validateAttachments(ValidationContext& context) {
    // Both handlers keep the exception inside this step, so validate() still gets to close the
    // output.
    try {
        attachments.validate(directory, context);
    } catch (const TooManyErrorsException&) {
    } catch (const std::exception& failure) {
        recordFailure(this, CONJUNTO_DE_ARCHIVOS, RESUMEN_XML, failure);
    }
}

// Turns an unexpected exception into an ERROR on `list` and echoes it to the console. True means
// that adding it reached the error limit, and the caller then treats its file or check as cut
// short.
bool FileSetValidator::recordFailure(ValResultList* list, ValResultLevel level,
                                     ValResultType type, const std::exception& failure) {
    std::cout << kUnexpectedFailure << failure.what() << std::endl;
    // Callers are already inside a catch block, whose sibling handlers would not catch a new
    // exception. Left uncaught here, the limit would escape their loop and end the whole run.
    try {
        resultHandler.addResult(list, ERROR, level, type,
                                std::string(kUnexpectedFailure) + failure.what());
    } catch (const TooManyErrorsException&) {
        return true;
    }
    return false;
}
