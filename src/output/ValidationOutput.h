// Turns a finished validation (the Validator tree after a run) into files:
// the summary XML and the info file that travel inside a submission, the
// financial-report workbook, the saved validation that the history window
// shows again without validating, and the debug table of the financial
// report's reconciliations.
// Stateless: callers construct one on the stack for a call or two; the tree,
// paths and user-name source are only borrowed for the call.

#ifndef TARNEL_OUTPUT_VALIDATIONOUTPUT_H
#define TARNEL_OUTPUT_VALIDATIONOUTPUT_H

#include <cstdint>
#include <string>
#include <vector>

class UserNameSource;
class ValInformeFinanciero;
class ValReference;
class ValRequiredPercentage;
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

    // ---- Summaries of a submission ---------------------------------------
    static const char* const kSummaryFileName;  // "validation_out.xml"
    static const char* const kInfoFileName;     // "info"

    // The summary XML and the info file, written into `folder` with CR LF
    // line ends and numbers in the C locale. `path` is set before anything
    // is opened: `folder` and the name joined with "/" (none after a folder
    // ending in "/", "\" or ":"), every "\" turned into "/". 0 when
    // written; 1 when the file cannot be created, written or closed.
    // The summary lists only the data files that were found.
    int writeValidationOutXml(const Validator& validator, const std::string& folder,
                              std::string& path);
    // Prints "fecha es " and the time stamp it writes.
    int writeInfoFile(const std::string& folder, const UserNameSource& user,
                      const Validator& validator, std::string& path);

    // The figures of the two files. An average over no checks, and a
    // global percentage over no counted line, is 0.
    // Mean of the whole-number required percentages.
    double averageRequiredPercentage(const std::vector<ValRequiredPercentage*>& checks) const;
    // Mean of the found percentages.
    double averageFoundPercentage(const std::vector<ValRequiredPercentage*>& checks) const;
    // Rows checked minus rows that passed, summed.
    uint64_t countReferenceErrors(const std::vector<ValReference*>& references) const;
    // 100 x present lines / counted lines over every required-percentage
    // check of every found file: weighted by lines.
    double computeGlobalRequiredPercentage(const Validator& validator) const;
    // The mean found percentage over the same checks: unweighted.
    double computeAverageFoundPercentage(const Validator& validator) const;
    // Rows that passed and rows checked over every reference check of the
    // file set, found origin or not; both start at 0.
    void countReferenceRows(const Validator& validator, uint64_t& correctRows,
                            uint64_t& totalRows) const;
    // The financial-report workbook. The template is "Informe_Financiero.xls"
    // when it exists, else "Informe_Financiero.xlsx", in the folder
    // "informe_financiero"/`version` under the start directory; the output
    // has the template's name in the data folder, and a former output is
    // deleted first. The template's cells receive the values of the report
    // at `reportPath` (0 or "" for those it lacks), each keeping the cell's
    // format; `version` "1" or "2" picks the layout of the lower part, any
    // other fills the common part only. Returns the path written, or ""
    // when there is no template (nothing touched), it cannot be loaded (no
    // ".xls" ever can) or the workbook could not be saved (nothing left
    // behind). A report value that is no integer throws
    // std::invalid_argument ("mpz_set_str") and nothing is saved. Traces its
    // steps on standard output.
    std::string writeFinancialReportWorkbook(const std::string& version,
                                             const std::string& reportPath);
    // The same under an explicit start folder, for the operation above and
    // for tests.
    std::string writeFinancialReportWorkbookIn(const std::string& startFolder,
                                               const std::string& version,
                                               const std::string& reportPath);

    // ---- Financial-report CSV --------------------------------------------
    static const char* const kDebugMarkerFile;        // "DEBUG_OSTRUM"
    static const char* const kInformeFinancieroCsv;   // "data/informe_financiero.csv"

    // Only while the debug marker exists in the start directory: replaces
    // the CSV under it with both values of every reconciliation of kinds 1
    // and 2 (as the report gives it, as the program computed it), CR LF,
    // ";" without quotes, integers in plain decimal. A file that cannot be
    // created is left alone, silently: the report check goes on.
    void writeInformeFinancieroCsv(const ValInformeFinanciero& report);
    // The same under `startFolder` in place of the start directory.
    void writeInformeFinancieroCsv(const ValInformeFinanciero& report,
                                   const std::string& startFolder);
};

#endif
