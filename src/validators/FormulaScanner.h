// Scanner of the rule language: cuts the text of one formula into tokens for
// FormulaParser. Each scanner object holds its own copy of the text and its
// position, so scanners on different threads never meet.
#ifndef TARNEL_VALIDATORS_FORMULASCANNER_H
#define TARNEL_VALIDATORS_FORMULASCANNER_H

#include <cstddef>
#include <string>

enum class FormulaToken {
    END,
    VARIABLE,
    NUMBER,
    MONTHS,
    DAYS,
    WORD,
    COMPARE,
    PLUS,
    MINUS,
    TIMES,
    DIVIDE,
    LPAREN,
    RPAREN,
    COMMA,
    SEMICOLON,
    SI,
    COND,
    Y,
    O,
    NO,
    EN,
    UNICO,
    RUT_VALIDO,
    FECHA_EXISTE,
    ES_NULO,
    FECHA,
    APROX,
    SUBSTR,
    NOW,
    BOOLEAN,
    OTHER
};

// The grammar's name of a token kind ("VARIABLE", "END", ...).
const char* formulaTokenName(FormulaToken kind);

class FormulaScanner {
public:
    // Copies text (zero-terminated; null reads as empty).
    explicit FormulaScanner(const char* text);

    // Kind of the next token; END once the text is used up (and after).
    // Never fails: a byte that starts no token is an OTHER token by itself.
    FormulaToken next();

    // Exact bytes of the token last returned by next(); empty for END.
    // Valid until the next call of next().
    const char* text() const { return token_.c_str(); }
    std::size_t length() const { return token_.size(); }

private:
    std::string input_;
    std::size_t pos_ = 0;
    std::string token_;
};

#endif
