/*
 * Checks one parsed formula against one row at a time and turns a failure into a finding. The
 * constructor parses the formula into a tree; setFieldInfoList() must then run before rows are
 * checked, because it refills the maps the evaluation reads and works out the rule's own column.
 * Both validate() overloads end in evaluate(), one with the object's own context and message
 * buffer, the other with those of the caller's Scratch, so the tree and the maps are shared while
 * the state that changes from row to row is not.
 */
#include "ValRule.h"

#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

const int32_t kTextType = 2;
const char* const kLinkVariable = "#LINK_DOMINIO";
const char* const kLinkMarkup = "<span color=\"blue\" underline=\"single\">aquí</span>";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bounds of `text` without its leading and trailing blanks.
void trimBounds(const std::string& text, size_t& begin, size_t& end) {
    // For "  12 " this ends with begin 2 and end 4. An all-blank text leaves both at its size,
    // which the callers recognise by begin == end.
    begin = 0;
    end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
}

}  // namespace

ValRule::ValRule()
    : year(0), month(0), evaluateEmpty(0), parseError(0), skipNoted(false) {
    typeName = "ValRule";
    buildEvalCtx(context, fieldInfoList, positions, valueKinds, 0, 0, fieldId);
}

ValRule::ValRule(const std::string& formula, const std::string& ruleId,
                 const std::string& ruleName, const std::string& fieldId, uint32_t year,
                 uint32_t month, int32_t evaluateEmpty, const std::string& helpText,
                 const std::string& rowHelpText, TagProcessor* tagProcessor,
                 const std::string& helpLink)
    : HelpProvider(helpText, rowHelpText, tagProcessor),
      formula(formula),
      ruleName(ruleName),
      ruleId(ruleId),
      fieldId(fieldId),
      year(year),
      month(month),
      evaluateEmpty(evaluateEmpty),
      parseError(0),
      helpLink(helpLink),
      skipNoted(false) {
    typeName = "ValRule";
    displayName = ruleName;
    title = "Validación de regla (" + ruleName + ")";
    // addError() passes these tags along with every finding of the rule.
    tags["rule_name"] = ruleName;
    tags["rule_id"] = ruleId;
    parse();
    buildEvalCtx(context, fieldInfoList, positions, valueKinds, static_cast<int32_t>(year),
                 static_cast<int32_t>(month), fieldId);
}

void ValRule::parse() {
    uint32_t error = 0;
    tree.reset(parseFormula(formula.c_str(), &error));
    // A missing tree counts as an error even when the parser leaves the code at 0, so after
    // parse() a zero parseError means there is a tree to evaluate.
    parseError = (error != 0 || !tree) ? 1 : 0;
}

void ValRule::setFieldInfoList(const FieldInfoList& list) {
    CrossFieldValidator::setFieldInfoList(list);
    buildEvalCtx(context, fieldInfoList, positions, valueKinds, static_cast<int32_t>(year),
                 static_cast<int32_t>(month), fieldId);
    // The maps were refilled in place: drop what the evaluator bound.
    context.forgetBindings();
    const auto position = positions.find(fieldId);
    // The column is unsigned and cannot hold -1, so a field without a usable position gets column
    // 0.
    fieldPosition = position == positions.end() || position->second < 0
                        ? 0
                        : static_cast<uint32_t>(position->second);
    const auto field = fieldInfoList.find(fieldId);
    fieldType = field == fieldInfoList.end() ? kTextType : field->second.getType();
}

void ValRule::addError(ValidationContext& context, const std::string& message) {
    context.getResultHandler()->addResult(this, ERROR, CAMPO, REGLA, message, tags);
}

ValRule::Scratch ValRule::newScratch() const {
    // A copy points at the same maps and starts without bindings.
    return Scratch{context, std::string()};
}

bool ValRule::validate(const std::vector<std::string>& values, ValidationContext& run) {
    const PartialValidationOptions* options = run.getOptions();
    // Having no options means the rule runs. The Scratch overload leaves this test out, because
    // skipNoted is a member shared by its callers.
    if (options != nullptr && !options->shouldValidateRules()) {
        run.notePartialValidationOnce(this, CAMPO, REGLA, skipNoted);
        return true;
    }
    return evaluate(values, run, context, errorMessage);
}

bool ValRule::validate(const std::vector<std::string>& values, ValidationContext& run,
                       Scratch& scratch) {
    return evaluate(values, run, scratch.context, scratch.errorMessage);
}

bool ValRule::evaluate(const std::vector<std::string>& values, ValidationContext& run,
                       EvalCtx& evalContext, std::string& evalMessage) {
    // A row too short for the field reads as an empty value.
    static const std::string kNoValue;
    const std::string& value = fieldPosition < values.size() ? values[fieldPosition] : kNoValue;
    size_t begin = 0;
    size_t end = 0;
    trimBounds(value, begin, end);
    // A value of spaces only is blank too. This comes before the syntax check, so a broken formula
    // gives no finding on a blank field unless evaluateEmpty is set.
    if (begin == end && evaluateEmpty == 0) return true;

    ValResultHandler* handler = run.getResultHandler();
    handler->setCurrentField(static_cast<int32_t>(fieldPosition));

    if (parseError != 0) {
        size_t fb = 0;
        size_t fe = 0;
        trimBounds(formula, fb, fe);
        addError(run, "Sintaxis incorrecta en la fórmula " +
                          (fb == fe ? std::string("[vacío]") : formula.substr(fb, fe - fb)));
        return false;
    }

    // The context points to the caller's row only during the call. It is reused for the next row,
    // and a pointer left in it would outlive these values.
    evalContext.rowValues = &values;
    int32_t error = 0;
    // The buffer still holds the text of an earlier row.
    evalMessage.clear();
    const int32_t holds = evalBoolExpression(tree.get(), evalContext, error, evalMessage);
    evalContext.rowValues = nullptr;

    // The error is tested first: the returned value counts only when the evaluation went through.
    if (error != 0) {
        // The evaluator's message may quote a data value: it goes in as a
        // variable so that tags inside the value are never expanded.
        std::string reason = "#MENSAJE";
        handler->setTagValue(reason, "#MENSAJE", evalMessage, kTextType);
        addError(run, "Error en la interpretación de la fórmula \"" + formula + "\": " + reason);
        return false;
    }
    if (holds != 0) return true;

    std::string message = getRowHelpText();
    // The value goes in as it was read, with any outer blanks, and under the field's own type
    // code.
    handler->setTagValue(message, "#VALOR", value, fieldType);
    addError(run, message);
    return false;
}

void ValRule::reportSkipped(ValidationContext& run) {
    const PartialValidationOptions* options = run.getOptions();
    if (options != nullptr && !options->shouldValidateRules()) {
        run.notePartialValidation(this, CAMPO, REGLA);
    }
}

std::string ValRule::getHelpText() const {
    // A copy is changed, so helpText keeps the variable that getHelpLink() looks for.
    std::string text = helpText;
    if (text.find(kLinkVariable) != std::string::npos) {
        replaceVariable(text, kLinkVariable, kLinkMarkup, kTextType);
    }
    return expandHelpText(text);
}

std::string ValRule::getHelpLink() const {
    return helpText.find(kLinkVariable) != std::string::npos ? helpLink : std::string();
}
