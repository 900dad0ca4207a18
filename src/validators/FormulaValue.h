// A typed value of the rule language: an exact rational (decimal, integer,
// months, days), a byte text, or an eight-digit date. Produced by
// evalValueExpression and turned into text by formulaValueToText; row rules,
// references, reconciliations and message templates read it.

#ifndef TARNEL_VALIDATORS_FORMULAVALUE_H
#define TARNEL_VALIDATORS_FORMULAVALUE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <gmpxx.h>

// Kinds of values, and of fields (a field's data type maps onto them).
// Timestamp and time are field kinds only: such fields are read by detection.
enum FormulaValueKind : int32_t {
    VALUE_DECIMAL = 0,
    VALUE_INTEGER = 1,
    VALUE_TEXT = 2,
    VALUE_DATE = 3,
    VALUE_PERIOD_END = 4,  // stays on the last day of its month under month arithmetic
    VALUE_TIMESTAMP = 5,
    VALUE_TIME = 6,
    VALUE_MONTHS = 7,
    VALUE_DAYS = 8,
    VALUE_NONE = 10
};

class FormulaValue {
public:
    FormulaValue() = default;
    FormulaValue(const FormulaValue& other) { *this = other; }
    FormulaValue(FormulaValue&& other) noexcept { *this = std::move(other); }
    FormulaValue& operator=(const FormulaValue& other);
    FormulaValue& operator=(FormulaValue&& other) noexcept;

    bool isNumber() const { return kind == VALUE_INTEGER || kind == VALUE_DECIMAL; }
    bool isDate() const { return kind == VALUE_DATE || kind == VALUE_PERIOD_END; }

    // A text that lives elsewhere (a row value, a literal of the tree): the
    // value only points at it, so the source must outlive the value.
    void setBorrowedText(const char* data, std::size_t size) {
        kind = VALUE_TEXT;
        textOwned = false;
        ownedText.clear();
        text = std::string_view(data, size);
    }
    // A text made by the evaluator, kept inside the value.
    void setOwnedText(std::string value) {
        kind = VALUE_TEXT;
        textOwned = true;
        ownedText = std::move(value);
        text = ownedText;
    }
    void setDate(int32_t dateKind, const char* digits) {
        kind = dateKind;
        std::memcpy(date, digits, sizeof date);
    }
    std::string_view dateText() const { return std::string_view(date, sizeof date); }

    int32_t kind = VALUE_NONE;
    mpq_class number;            // decimal, integer, months, days
    std::string_view text;       // text: the bytes, owned or borrowed
    bool textOwned = false;
    char date[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // date, period-end date

private:
    std::string ownedText;
};

#endif
