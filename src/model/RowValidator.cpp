/*
 * Takes the lines of a data file one at a time, splits each into column values and checks them in
 * a fixed order: blank line, field count, field checks, row rules. Every validate() overload ends
 * in check(); they differ in whose row buffers and rule state it works on, the validator's own or
 * a thread's Scratch. A line is split into a spare buffer, which is swapped with the current row
 * once its field count is right, because the result handler reads the current row in place. The
 * field count and the field validators must be set before selectFieldValidators() uses them;
 * check() and bindRow() call it themselves when there is no splitter yet.
 */
#include "RowValidator.h"

#include "CrossFieldValidator.h"
#include "FieldValidator.h"
#include "PartialValidationOptions.h"
#include "RowSplitter.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValResultHandler.h"
#include "ValRule.h"
#include "ValWhitespace.h"
#include "ValidationContext.h"

namespace {

const int32_t kTextType = 2;

// True for length zero too. A tab counts as blank even where it is the separator: in a
// tab-separated file a line of two tabs is no row, rather than a row of three empty values.
bool isBlankLine(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char c = line[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

void setListTexts(std::string& typeName, std::string& displayName, std::string& title) {
    typeName = "RowValidator";
    displayName = "Error de estructura de fila";
    title = "Errores de estructura de fila";
}

}  // namespace

class RowValidator::Scratch {
public:
    std::vector<std::string> values;
    std::vector<std::string> nextValues;
    // One per row check, in order.
    std::vector<ValRule::Scratch> rules;
};

RowValidator::RowValidator() : fieldCount(0) {
    setListTexts(typeName, displayName, title);
}

RowValidator::RowValidator(const std::string& helpText, const std::string& rowHelpText,
                           TagProcessor* tagProcessor)
    : ValResultList("RowValidator", 100),
      HelpProvider(helpText, rowHelpText, tagProcessor),
      fieldCount(0) {
    setListTexts(typeName, displayName, title);
}

// The selected field validators are the same objects as those in fieldValidators, so deleting that
// list as well would free them twice.
RowValidator::~RowValidator() {
    for (FieldValidator* v : fieldValidators) delete v;
    for (CrossFieldValidator* v : crossFieldValidators) delete v;
}

void RowValidator::addFieldValidator(FieldValidator* validator) {
    fieldValidators.push_back(validator);
}

void RowValidator::addCrossFieldValidator(CrossFieldValidator* validator) {
    crossFieldValidators.push_back(validator);
}

// Only rules already added receive the list here, so they have to be added first. An existing
// splitter is bound again because it keeps the integer columns it worked out from the former list.
void RowValidator::setFieldInfoList(const FieldInfoList& list) {
    fieldInfoList = list;
    for (CrossFieldValidator* rule : crossFieldValidators) rule->setFieldInfoList(fieldInfoList);
    if (rowSplitter) rowSplitter->bindFields(fieldInfoList);
}

void RowValidator::selectFieldValidators(bool restrict, const std::set<uint32_t>* positions) {
    selectedFieldValidators.clear();
    if (!restrict || positions == nullptr) {
        // Without a set there is nothing to restrict to: every column.
        selectedFieldValidators = fieldValidators;
        rowSplitter.reset(new RowSplitter(fieldCount));
    } else {
        for (FieldValidator* v : fieldValidators) {
            const int32_t p = v->getPosition();
            // The sign is tested before the cast, since -1 would become 4294967295 and be looked
            // up as a column.
            if (p >= 0 && positions->count(static_cast<uint32_t>(p)) != 0) {
                selectedFieldValidators.push_back(v);
            }
        }
        rowSplitter.reset(new RowSplitter(fieldCount, positions));
    }
    rowSplitter->bindFields(fieldInfoList);
}

void RowValidator::reportSkippedChecks(ValidationContext& context) {
    for (CrossFieldValidator* rule : crossFieldValidators) rule->reportSkipped(context);
}

void RowValidator::reportFieldCount(size_t found, ValidationContext& context) {
    ValResultHandler* handler = context.getResultHandler();
    // Works on a copy, so the stored text keeps its tags for the next row with a wrong count.
    std::string message = getRowHelpText();
    handler->setTagValue(message, "#CAMPOS_DETECTADOS", std::to_string(found), kTextType);
    handler->setTagValue(message, "#CAMPOS_ESPERADOS", std::to_string(fieldCount), kTextType);
    handler->addResult(this, ERROR, FILA, NUMERO_DE_CAMPOS, message);
}

bool RowValidator::validate(const std::string& line, ValidationContext& context) {
    return check(line.data(), line.size(), context, values, nextValues, nullptr);
}

bool RowValidator::validate(const char* line, size_t length, ValidationContext& context) {
    return check(line, length, context, values, nextValues, nullptr);
}

bool RowValidator::validate(const char* line, size_t length, ValidationContext& context,
                            Scratch& scratch) {
    return check(line, length, context, scratch.values, scratch.nextValues, &scratch);
}

void RowValidator::ScratchDeleter::operator()(Scratch* scratch) const {
    delete scratch;
}

RowValidator::ScratchPtr RowValidator::newScratch(const ValidationContext& context) const {
    const PartialValidationOptions* options = context.getOptions();
    if (options != nullptr && options->isPartial()) return nullptr;
    ScratchPtr scratch(new Scratch());
    for (CrossFieldValidator* v : crossFieldValidators) {
        // check() later casts each rule without testing it and takes its state by index. Both rely
        // on this loop: every check is proved to be a ValRule and gets one entry, in list order,
        // so no check may be added while a scratch is in use.
        const ValRule* rule = dynamic_cast<const ValRule*>(v);
        if (rule == nullptr) return nullptr;
        scratch->rules.push_back(rule->newScratch());
    }
    return scratch;
}

// Splits into the validator's own buffers and checks nothing, so it must not overlap a validate()
// call that uses those same buffers.
void RowValidator::bindRow(const char* line, size_t length, ValidationContext& context) {
    if (!rowSplitter) selectFieldValidators(false, nullptr);
    rowSplitter->splitBound(line, length, separator, true, nextValues);
    values.swap(nextValues);
    context.getResultHandler()->bindCurrentRowValues(values);
}

bool RowValidator::check(const char* line, size_t length, ValidationContext& context,
                         std::vector<std::string>& row, std::vector<std::string>& next,
                         Scratch* scratch) {
    // A blank line is no row, here as in the file's row count and in every
    // whole-file pass, so the counts of valid rows stay consistent.
    if (isBlankLine(line, length)) return true;
    // Building the splitter changes members that all threads share, so it must already exist when
    // several threads check rows at once.
    if (!rowSplitter) selectFieldValidators(false, nullptr);

    rowSplitter->splitBound(line, length, separator, true, next);
    // With four fields and ";" as separator, "a;b;c;" splits into four values, the last one empty,
    // and goes on; "a;b;c" gives three and is reported. The bad line stays in `next`, so the
    // handler still reads the previous good row.
    if (next.size() != fieldCount) {
        reportFieldCount(next.size(), context);
        return false;
    }

    const PartialValidationOptions* options = context.getOptions();
    const bool rules = options == nullptr || options->shouldValidateRules();
    const bool format = options == nullptr || options->shouldValidateFormat();
    // Only the field count was wanted. The row is not swapped in, so the handler's current row
    // stays as it was.
    if (!format && !rules) return true;

    ValResultHandler* handler = context.getResultHandler();
    row.swap(next);
    handler->bindCurrentRowValues(row);
    bool ok = true;
    // These checks also run when only rules are selected, because their outcome decides whether
    // the rules run. A failure does not end the loop, so one row can give findings in several
    // columns.
    for (FieldValidator* v : selectedFieldValidators) {
        const int32_t p = v->getPosition();
        // The row has exactly fieldCount values here, so this skips validators placed outside the
        // declared columns, such as position 5 in a file of five.
        if (p < 0 || static_cast<size_t>(p) >= row.size()) continue;
        const std::string& value = row[static_cast<size_t>(p)];
        if (value.empty()) continue;
        handler->setCurrentField(p);
        if (!v->validate(value, context)) ok = false;
    }
    if (ok && rules) {
        for (size_t i = 0; i < crossFieldValidators.size(); ++i) {
            // A scratch exists only if newScratch() found every check to be a ValRule, which makes
            // the static_cast valid. Without one, the rule is called without separate state.
            const bool passed =
                scratch != nullptr
                    ? static_cast<ValRule*>(crossFieldValidators[i])->validate(row, context,
                                                                               scratch->rules[i])
                    : crossFieldValidators[i]->validate(row, context);
            if (!passed) ok = false;
        }
    }
    return ok;
}

// The qualified call asks this object's own list; without the qualifier the method would call
// itself forever. Field validators left out by the selection are asked as well.
bool RowValidator::hasResults(ValResultSeverity severity) const {
    if (ValResultList::hasResults(severity)) return true;
    for (const FieldValidator* v : fieldValidators) {
        if (v->hasResults(severity)) return true;
    }
    for (const CrossFieldValidator* v : crossFieldValidators) {
        if (v->hasResults(severity)) return true;
    }
    return false;
}

// Columns without such a check are skipped, so an index in the result is not a column number. The
// same holds for the length and whitespace lists below.
std::vector<ValDataType*> RowValidator::getDataTypeValidators() const {
    std::vector<ValDataType*> out;
    for (const FieldValidator* v : fieldValidators) {
        if (ValDataType* check = v->getDataTypeValidator()) out.push_back(check);
    }
    return out;
}

std::vector<ValLength*> RowValidator::getLengthValidators() const {
    std::vector<ValLength*> out;
    for (const FieldValidator* v : fieldValidators) {
        if (ValLength* check = v->getLengthValidator()) out.push_back(check);
    }
    return out;
}

std::vector<ValWhitespace*> RowValidator::getWhitespaceValidators() const {
    std::vector<ValWhitespace*> out;
    for (const FieldValidator* v : fieldValidators) {
        if (ValWhitespace* check = v->getWhitespaceValidator()) out.push_back(check);
    }
    return out;
}

std::vector<ValRule*> RowValidator::getRuleValidators() const {
    std::vector<ValRule*> out;
    for (CrossFieldValidator* v : crossFieldValidators) {
        if (ValRule* rule = dynamic_cast<ValRule*>(v)) out.push_back(rule);
    }
    return out;
}
