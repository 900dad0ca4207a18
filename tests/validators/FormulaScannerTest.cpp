/*
 * Checks how FormulaScanner cuts a text into tokens. scanAll() calls next() until END and joins
 * kind and text into one line, which the table compares with the expected tokens. Separate tests
 * send single stray bytes, read past the end and pass a null text. Together they show that unknown
 * input becomes OTHER tokens and does not stop the scan.
 */
#include "FormulaScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "KIND:text" per token, blank-separated, up to END.
std::string scanAll(const std::string& text) {
    FormulaScanner scanner(text.c_str());
    std::string out;
    for (FormulaToken k = scanner.next(); k != FormulaToken::END; k = scanner.next()) {
        // Building a string from text() measures up to the terminating zero, so this also requires
        // the token to be terminated exactly at length().
        EXPECT_EQ(scanner.length(), std::string(scanner.text()).size());
        if (!out.empty()) out += ' ';
        out += formulaTokenName(k);
        out += ':';
        out += scanner.text();
    }
    return out;
}

struct ScanCase {
    const char* text;
    const char* tokens;
};

// The longest match wins: "#12M" is one MONTHS token while "#12 M" is two tokens, and "SIX" is a
// word, not SI followed by X. When a longer form cannot be completed the scanner falls back: an
// unclosed quote gives OTHER for the quote alone, and scanning resumes at the next byte. Keywords
// are case-sensitive.
const ScanCase kCases[] = {
    {"", ""},
    {" \t\r\n\f  ", ""},
    {"#12M", "MONTHS:#12M"},
    {"#12 M", "VARIABLE:#12 WORD:M"},
    {"#7D 3D", "DAYS:#7D DAYS:3D"},
    {"AHORA FECHA_CIERRE VERDADERO FALSO", "NOW:AHORA NOW:FECHA_CIERRE BOOLEAN:VERDADERO BOOLEAN:FALSO"},
    {"\"a\\\"b\"", "WORD:\"a\\\"b\""},
    {"\"l1\nl2\" \"\"", "WORD:\"l1\nl2\" WORD:\"\""},
    {"12.5.3", "NUMBER:12.5 OTHER:. NUMBER:3"},
    {"x>=#3", "WORD:x COMPARE:>= VARIABLE:#3"},
    {"\xc3\xa9", "OTHER:\xc3 OTHER:\xa9"},
    {"SI si Si SIX FECHA_EXISTE FECHA_EXISTEX FECHA_", "SI:SI WORD:si WORD:Si WORD:SIX FECHA_EXISTE:FECHA_EXISTE "
                                                      "WORD:FECHA_EXISTEX WORD:FECHA_"},
    {"COND Y O NO EN UNICO RUT_VALIDO ES_NULO FECHA APROX SUBSTR",
     "COND:COND Y:Y O:O NO:NO EN:EN UNICO:UNICO RUT_VALIDO:RUT_VALIDO ES_NULO:ES_NULO FECHA:FECHA APROX:APROX "
     "SUBSTR:SUBSTR"},
    {"12ABC 12DX 7_ 12 12M 12D _x", "WORD:12ABC WORD:12DX WORD:7_ NUMBER:12 MONTHS:12M DAYS:12D WORD:_x"},
    {"#A1 #B #a #", "VARIABLE:#A NUMBER:1 OTHER:# WORD:B OTHER:# WORD:a OTHER:#"},
    {"#AB", "VARIABLE:#A WORD:B"},
    {"1. .5 1.5D 12.5X", "NUMBER:1 OTHER:. OTHER:. NUMBER:5 NUMBER:1.5 WORD:D NUMBER:12.5 WORD:X"},
    {"=< >< == <> <= >=",
     "COMPARE:= COMPARE:< COMPARE:> COMPARE:< COMPARE:= COMPARE:= COMPARE:<> COMPARE:<= COMPARE:>="},
    {"+-*/;,()", "PLUS:+ MINUS:- TIMES:* DIVIDE:/ SEMICOLON:; COMMA:, LPAREN:( RPAREN:)"},
    {"\"abc", "OTHER:\" WORD:abc"},
    {"\"a\\\nb\"", "OTHER:\" WORD:a OTHER:\\ WORD:b OTHER:\""},
    {"\"a\\", "OTHER:\" WORD:a OTHER:\\"},
    {"\"\\\\\"x", "WORD:\"\\\\\" WORD:x"},
};

TEST(FormulaScannerTest, TokensOfTable) {
    for (const ScanCase& c : kCases) EXPECT_EQ(scanAll(c.text), c.tokens) << "text: " << c.text;
}

TEST(FormulaScannerTest, StrayBytesAreOneOtherEach) {
    // The vertical tab belongs here although the form feed is skipped as a blank in the table
    // above. The last two bytes lie outside ASCII.
    const std::string stray = "\v\\`@!$%&':?[]^{|}~\x80\xff";
    for (char ch : stray) {
        const std::string text(1, ch);
        // The cast to unsigned char keeps bytes such as 0x80 from being printed as negative
        // numbers where char is signed.
        EXPECT_EQ(scanAll(text), "OTHER:" + text) << "byte " << int(static_cast<unsigned char>(ch));
    }
}

TEST(FormulaScannerTest, EndRepeatsAndNullReadsAsEmpty) {
    FormulaScanner scanner("#1");
    EXPECT_EQ(scanner.next(), FormulaToken::VARIABLE);
    EXPECT_EQ(scanner.next(), FormulaToken::END);
    // END has no text, so the length must drop back from the 2 of "#1".
    EXPECT_EQ(scanner.length(), 0u);
    EXPECT_EQ(scanner.next(), FormulaToken::END);
    FormulaScanner none(nullptr);
    EXPECT_EQ(none.next(), FormulaToken::END);
}

}  // namespace
