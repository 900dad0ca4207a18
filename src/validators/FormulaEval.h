// Evaluator of the rule language: gives a parse tree (FormulaParser.h) its
// meaning on one row of a data file. Row rules, references, financial-report
// reconciliations and message templates evaluate through these functions.
// Numbers are exact rationals, dates eight-digit texts, texts byte strings;
// every failure comes back as a flag and a Spanish message, never a throw.

#ifndef TARNEL_VALIDATORS_FORMULAEVAL_H
#define TARNEL_VALIDATORS_FORMULAEVAL_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FieldInfoList.h"
#include "FormulaParser.h"
#include "FormulaValue.h"

using FieldPositionMap = std::map<std::string, int32_t>;  // field id -> column
using FieldKindMap = std::map<std::string, int32_t>;      // field id -> FormulaValueKind

struct EvalCache;

// What evaluation remembers between rows: the column and kind bound to each
// variable leaf, parsed number literals and scratch values, so that a rule
// evaluated on every row of a large file neither looks fields up nor
// allocates again. Copies start empty (a copy may point at other maps).
class EvalMemo {
public:
    EvalMemo();
    ~EvalMemo();
    EvalMemo(const EvalMemo&);
    EvalMemo& operator=(const EvalMemo&);
    EvalMemo(EvalMemo&&) noexcept;
    EvalMemo& operator=(EvalMemo&&) noexcept;

    EvalCache& get() const;
    void clear() const;

private:
    mutable std::unique_ptr<EvalCache> cache;
};

// The context of an evaluation. The caller owns it and everything it points
// to, and sets rowValues before each row. A context belongs to one thread at
// a time; several contexts may evaluate the same tree at once.
struct EvalCtx {
    const std::vector<std::string>* rowValues = nullptr;  // null reads as a row without values
    const FieldPositionMap* positions = nullptr;
    const FieldKindMap* valueKinds = nullptr;
    int32_t year = 0;
    int32_t month = 0;  // 1 to 12
    std::string currentFieldId;  // the field that "#A" names

    // Variables are bound to columns on first use and the binding is kept.
    // Pointing the context at other maps, or changing currentFieldId, is
    // noticed; whoever changes the maps' contents in place must call this.
    void forgetBindings() const { memo.clear(); }

    EvalMemo memo;
};

// Value kind of a field data-type code (1 integer, 2 text, 3 decimal,
// 4 date, 5 timestamp, 6 time); any other code reads as decimal.
int32_t valueKindOfFieldType(int32_t type);

// Fills positions and valueKinds from the file's fields (both are cleared
// first) and points ctx at them, with year, month and the current field id.
// The maps must outlive ctx. rowValues is left to the caller.
void buildEvalCtx(EvalCtx& ctx, const FieldInfoList& fields, FieldPositionMap& positions,
                  FieldKindMap& valueKinds, int32_t year, int32_t month,
                  const std::string& currentFieldId);

// A condition: 1 or 0. On failure sets error to 1, message to the reason and
// returns 0. Callers pass error as 0 and message empty. A null node is false.
int32_t evalBoolExpression(const FormulaNode* node, const EvalCtx& ctx, int32_t& error,
                           std::string& message);

// A value. On failure sets error to 1 and message; the value's kind is then
// meaningless. Texts of the result may point into the row values or the
// tree, which must outlive the value.
FormulaValue evalValueExpression(const FormulaNode* node, const EvalCtx& ctx, int32_t& error,
                                 std::string& message);

// Numbers as their reduced fraction ("-3", "7/2"), months and days the same
// with "M" or "D" ("3M"), a text itself, a date its eight digits, none "".
std::string formulaValueToText(const FormulaValue& value);
// The same, appended to out (reuses out's storage).
void appendFormulaValueText(const FormulaValue& value, std::string& out);

#endif
