/*
 * Implements the tree's root mostly by passing questions on to the file set and answering for it
 * when there is none. The root's own load error takes precedence over the file set's.
 */
#include "Validator.h"

#include "FileSetValidator.h"
#include "IntegrityChecker.h"

Validator::Validator(FileSetValidator* fileSet)
    : ValResultList("Validator", 100),
      validationTime(0),
      loadErrorFlag(false),
      sendingStarted(false),
      fileSet(fileSet) {}

Validator::~Validator() {
    delete fileSet;
    clearIntegrityCheckers();
}

void Validator::validate(ValidationStatus* status) {
    validationTime = std::time(nullptr);
    if (fileSet != nullptr)
        fileSet->validate(status);
}

void Validator::setLoadError(const std::string& text) {
    if (loadErrorFlag)
        return;
    loadErrorFlag = true;
    loadError = text;
}

bool Validator::hasLoadError() const {
    // A missing file set counts as a load error by itself, so this can be true while
    // getLoadError() returns an empty text.
    return loadErrorFlag || fileSet == nullptr || fileSet->hasLoadError();
}

std::string Validator::getLoadError() const {
    if (loadErrorFlag)
        return loadError;
    if (fileSet != nullptr && fileSet->hasLoadError())
        return fileSet->getLoadError();
    return "";
}

bool Validator::hasResults(ValResultSeverity severity) const {
    return fileSet != nullptr && fileSet->hasResults(severity);
}

void Validator::addIntegrityChecker(IntegrityChecker* checker) {
    integrityCheckers.push_back(checker);
}

void Validator::clearIntegrityCheckers() {
    for (IntegrityChecker* checker : integrityCheckers)
        delete checker;
    // The destructor and later preparations come through here again; emptied, the list holds no
    // pointer to a deleted checker.
    integrityCheckers.clear();
}

std::vector<IntegrityChecker*> Validator::getIntegrityCheckers() const {
    // The list is a copy, but its pointers die with clearIntegrityCheckers() or the tree.
    std::vector<IntegrityChecker*> all = integrityCheckers;
    if (fileSet != nullptr) {
        std::vector<IntegrityChecker*> fromFiles = fileSet->getIntegrityCheckers();
        all.insert(all.end(), fromFiles.begin(), fromFiles.end());
    }
    return all;
}
