// Turns a finished validation into files. For now it keeps the last
// validated tree, results included, in the saved-validation file so that the
// history window can show it again without validating. Callers construct
// one on the stack for a call or two; it holds no state.

#ifndef TARNEL_OUTPUT_VALIDATIONOUTPUT_H
#define TARNEL_OUTPUT_VALIDATIONOUTPUT_H

#include <string>

class Validator;

class ValidationOutput {
public:
    // "data/ser_valid", relative to the start directory.
    static const char* const kSavedValidatorFile;

    ValidationOutput() = default;
    virtual ~ValidationOutput() = default;

    // Replaces the saved-validation file with `validator` (the data folder
    // is created when missing). The tree goes to a temporary file in the
    // same folder that is renamed over the old one only once complete, so a
    // failed save never leaves a cut file. False, with a line on standard
    // output that gives the reason (the system's for a failed write, such
    // as "No space left on device"), when it could not be saved; it never
    // throws, as it also runs while a results window is destroyed.
    bool saveValidator(const Validator& validator);
    // Fills `validator`, which must have been built without a file set.
    // False and silent when there is no saved file. False, with
    // "Error al deserializar: " and the reason on standard output, when the
    // file is damaged, foreign or cut short; `validator` is then partly
    // filled and must not be shown.
    bool loadValidator(Validator& validator);
    bool savedValidatorExists();

    // The same on an explicit file, for the operations above and for tests.
    bool saveValidatorTo(const std::string& path, const Validator& validator);
    bool loadValidatorFrom(const std::string& path, Validator& validator);

    // The saved-validation file under the start directory.
    static std::string savedValidatorPath();
};

#endif
