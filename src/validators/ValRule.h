// A row rule: a condition of the rule language attached to one field of a
// data file, which must hold on every row. The rules reader builds one per
// rule of a field; the file's row check calls it for each row whose field
// checks passed. Syntax and evaluation errors are findings, never throws.

#ifndef TARNEL_VALIDATORS_VALRULE_H
#define TARNEL_VALIDATORS_VALRULE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "CrossFieldValidator.h"
#include "FormulaEval.h"
#include "FormulaParser.h"
#include "HelpProvider.h"

class TagProcessor;
class ValidationContext;

class ValRule : public CrossFieldValidator, public HelpProvider {
public:
    // For the archive reader: empty texts and maps, no processor, no tree.
    ValRule();
    // Parses `formula` once, here. `fieldId` names the field the rule
    // belongs to (the field of every finding, and what "#A" names).
    // `evaluateEmpty` non-zero evaluates the rule on an empty value too.
    // `rowHelpText` is the message of a row that breaks the rule, with
    // "#VALOR" for the field's value; `helpLink` replaces "#LINK_DOMINIO".
    ValRule(const std::string& formula, const std::string& ruleId, const std::string& ruleName,
            const std::string& fieldId, uint32_t year, uint32_t month, int32_t evaluateEmpty,
            const std::string& helpText, const std::string& rowHelpText,
            TagProcessor* tagProcessor, const std::string& helpLink);
    ~ValRule() override = default;

    ValRule(const ValRule&) = delete;
    ValRule& operator=(const ValRule&) = delete;

    // What validate() changes as it evaluates a row. A thread that checks
    // rows beside the run's own thread passes a scratch of its own.
    struct Scratch {
        EvalCtx context;
        std::string errorMessage;
    };

    // Binds the formula's field ids to the file's columns, once per file.
    void setFieldInfoList(const FieldInfoList& list) override;
    // True when the row satisfies the rule or the field is blank; else one
    // ERROR finding (the row message, or the syntax or evaluation error).
    // When rules are not selected it notes that once and passes every row.
    bool validate(const std::vector<std::string>& values, ValidationContext& context) override;
    // The same with another thread's scratch, which several threads may
    // call at once; only for runs with rules selected (noting that they are
    // not changes the check itself).
    bool validate(const std::vector<std::string>& values, ValidationContext& context,
                  Scratch& scratch);
    // A scratch for another thread, bound as setFieldInfoList() left this
    // check's own.
    Scratch newScratch() const;
    // Records the note of a partial validation without rules.
    void reportSkipped(ValidationContext& context) override;

    // The help text with "#LINK_DOMINIO" shown as a blue underlined link
    // word, then its tags expanded.
    std::string getHelpText() const override;
    // The help address when the help text names "#LINK_DOMINIO", else "".
    std::string getHelpLink() const override;

    const std::string& getFormula() const { return formula; }
    const std::string& getRuleName() const { return ruleName; }
    const std::string& getRuleId() const { return ruleId; }
    const std::string& getFieldId() const { return fieldId; }
    bool hasParseError() const { return parseError != 0; }

private:
    void parse();
    void addError(ValidationContext& context, const std::string& message);
    bool evaluate(const std::vector<std::string>& values, ValidationContext& run,
                  EvalCtx& evalContext, std::string& evalMessage);

    // Stored state keeps these in this order (tree, context and the two
    // maps are rebuilt, not stored).
    std::string formula;
    std::string ruleName;
    std::string ruleId;
    std::string fieldId;
    uint32_t year;
    uint32_t month;
    int32_t evaluateEmpty;
    FormulaTree tree;
    uint32_t parseError;
    EvalCtx context;
    FieldPositionMap positions;
    FieldKindMap valueKinds;
    std::map<std::string, std::string> tags;
    std::string helpLink;
    bool skipNoted;

    // Worked out by setFieldInfoList: the rule's column and data-type code.
    uint32_t fieldPosition = 0;
    int32_t fieldType = 2;
    std::string errorMessage;  // reused between rows

    // Stored state: the archive routine (reading parses the formula again).
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
