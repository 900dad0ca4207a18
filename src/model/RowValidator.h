// The row structure check of one data file. It owns the file's field
// validators and row rules; the file driver hands it every line of the
// file: it splits the line, reports a wrong number of fields, and otherwise
// runs the field checks of the non-empty values and then the row rules.

#ifndef TARNEL_MODEL_ROWVALIDATOR_H
#define TARNEL_MODEL_ROWVALIDATOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "HelpProvider.h"
#include "ValResultList.h"

class CrossFieldValidator;
class FieldValidator;
class RowSplitter;
class TagProcessor;
class ValDataType;
class ValLength;
class ValRule;
class ValWhitespace;
class ValidationContext;

class RowValidator : public ValResultList, public HelpProvider {
public:
    // For the archive reader.
    RowValidator();
    // `rowHelpText` is the message of a row with a wrong number of fields,
    // with "#CAMPOS_DETECTADOS" and "#CAMPOS_ESPERADOS" for the counts.
    RowValidator(const std::string& helpText, const std::string& rowHelpText,
                 TagProcessor* tagProcessor);
    // Deletes the field validators, the row rules and the splitter.
    ~RowValidator() override;

    RowValidator(const RowValidator&) = delete;
    RowValidator& operator=(const RowValidator&) = delete;

    void setSeparator(const std::string& text) { separator = text; }
    std::string getSeparator() const { return separator; }
    void setFieldCount(uint32_t count) { fieldCount = count; }
    uint32_t getFieldCount() const { return fieldCount; }

    // Append and take ownership.
    void addFieldValidator(FieldValidator* validator);
    void addCrossFieldValidator(CrossFieldValidator* validator);

    // Keeps a copy and hands it to every row rule.
    void setFieldInfoList(const FieldInfoList& list);
    const FieldInfoList& getFieldInfoList() const { return fieldInfoList; }

    // Decides, once per file, which field validators the row check runs
    // and builds the splitter: all of them without `restrict`, else those
    // whose column is in `positions` (and only those columns normalised).
    void selectFieldValidators(bool restrict, const std::set<uint32_t>* positions);
    // Lets every row rule note that the user left rules out.
    void reportSkippedChecks(ValidationContext& context);

    // One line of the file, without its line end. An empty line, or one of
    // blanks only, is no row and passes without a finding. A wrong number of
    // fields gives one NUMERO_DE_CAMPOS error and nothing else runs.
    // Otherwise every selected field check runs on the non-empty values and,
    // when all passed and rules are selected, every row rule. False when
    // anything failed. The error-limit exception passes through. The result
    // handler reads the row's values from this validator until its
    // keepCurrentRowValues() is called, which the file driver does at the
    // end of its pass.
    bool validate(const std::string& line, ValidationContext& context);
    bool validate(const char* line, size_t length, ValidationContext& context);

    // What validate() changes as it checks a row, for a thread that checks
    // rows of the file beside the run's own thread: its split rows and the
    // row rules' evaluation state.
    class Scratch;
    struct ScratchDeleter {
        void operator()(Scratch* scratch) const;
    };
    using ScratchPtr = std::unique_ptr<Scratch, ScratchDeleter>;
    // A scratch for such a thread, once the file's checks are selected
    // (selectFieldValidators). Null when the rows cannot be checked that
    // way: a partial validation (its notes change the checks) or a row
    // check that is no row rule.
    ScratchPtr newScratch(const ValidationContext& context) const;
    // validate() with a thread's own scratch; several threads may call it
    // at once, each with its own scratch and handler.
    bool validate(const char* line, size_t length, ValidationContext& context, Scratch& scratch);
    // Leaves the handler reading `line` as the current row, as validate()
    // of that line leaves it: only for a line of the right number of
    // fields, in a run that checks format or rules.
    void bindRow(const char* line, size_t length, ValidationContext& context);

    // Its own list, any field validator or any row rule holds a result of
    // that severity.
    bool hasResults(ValResultSeverity severity) const;

    const std::vector<FieldValidator*>& getFieldValidators() const { return fieldValidators; }
    const std::vector<CrossFieldValidator*>& getCrossFieldValidators() const {
        return crossFieldValidators;
    }
    // The checks of one kind over all field validators, in order.
    std::vector<ValDataType*> getDataTypeValidators() const;
    std::vector<ValLength*> getLengthValidators() const;
    std::vector<ValWhitespace*> getWhitespaceValidators() const;
    // The row rules among the cross-field checks, in order.
    std::vector<ValRule*> getRuleValidators() const;

private:
    void reportFieldCount(size_t found, ValidationContext& context);
    bool check(const char* line, size_t length, ValidationContext& context,
               std::vector<std::string>& row, std::vector<std::string>& next, Scratch* scratch);

    // Stored state keeps these in this order.
    std::string separator;
    uint32_t fieldCount;
    std::vector<FieldValidator*> fieldValidators;
    std::vector<FieldValidator*> selectedFieldValidators;  // not owned
    std::vector<CrossFieldValidator*> crossFieldValidators;
    FieldInfoList fieldInfoList;
    std::unique_ptr<RowSplitter> rowSplitter;

    // The last row handed to the checks, which the result handler reads in
    // place, and the line being split; kept so that lines split without
    // allocating. A line that is no good row never overwrites `values`.
    std::vector<std::string> values;
    std::vector<std::string> nextValues;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
