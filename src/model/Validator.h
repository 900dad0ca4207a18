// The root of the validator tree: one rules document applied to one folder.
// It holds the FileSetValidator (null when the rules could not be read, and
// then only the load error), the time of the last run, the mark that the
// files went to the submission step and that step's integrity checkers.
// The rules reader builds it, the worker runs it, views and the stored state
// read it.

#ifndef TARNEL_MODEL_VALIDATOR_H
#define TARNEL_MODEL_VALIDATOR_H

#include <ctime>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "ValResultList.h"

class FileSetValidator;
class IntegrityChecker;
class ValidationStatus;

class Validator : public ValResultList {
public:
    // Takes ownership of `fileSet`, which may be null.
    explicit Validator(FileSetValidator* fileSet = nullptr);
    // Deletes the file set and the root's own integrity checkers.
    ~Validator() override;

    Validator(const Validator&) = delete;
    Validator& operator=(const Validator&) = delete;

    // Stamps the start time and runs the file set; without a file set there
    // is nothing to run and only the time is stamped.
    virtual void validate(ValidationStatus* status);

    std::time_t getValidationTime() const { return validationTime; }
    FileSetValidator* getFileSetValidator() const { return fileSet; }

    // Keeps the first text only.
    void setLoadError(const std::string& text);
    // The root's own error, a missing file set, or the file set's error.
    bool hasLoadError() const;
    // The root's own text, else the file set's, else empty.
    std::string getLoadError() const;

    void setSendingStarted() { sendingStarted = true; }
    bool isSendingStarted() const { return sendingStarted; }

    // The file set's answer; false without a file set.
    bool hasResults(ValResultSeverity severity) const;
    bool hasErrors() const { return hasResults(ERROR); }
    bool hasNonBlockingErrors() const { return hasResults(ERROR_NO_BLOQUEANTE); }
    bool hasSkippedValidations() const { return hasResults(OMITIR_VALIDACIONES); }
    bool hasWarnings() const { return hasResults(ADVERTENCIA); }

    // Takes ownership.
    void addIntegrityChecker(IntegrityChecker* checker);
    // Deletes the root's own checkers (those of a submission prepared
    // earlier, which a new preparation replaces); the file set's stay.
    void clearIntegrityCheckers();
    // The root's own checkers, then the file set's (not owned by the caller).
    std::vector<IntegrityChecker*> getIntegrityCheckers() const;

private:
    // Stored state keeps these in this order.
    std::time_t validationTime;
    bool loadErrorFlag;
    std::string loadError;
    bool sendingStarted;
    FileSetValidator* fileSet;
    std::vector<IntegrityChecker*> integrityCheckers;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
