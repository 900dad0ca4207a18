// Parser of the rule language: turns the text of one formula into a tree of
// FormulaNode. Row rules, references, reconciliations, message templates and
// the rules reader parse their formulas here; the evaluator walks the trees.
// Parsing keeps no shared state, so any thread may parse at any time.
#ifndef TARNEL_VALIDATORS_FORMULAPARSER_H
#define TARNEL_VALIDATORS_FORMULAPARSER_H

#include <cstdint>
#include <memory>

// One node of a parse tree. A leaf (childCount 0, children null) holds the
// exact text of its token; an inner node holds its kind ("root", "or", "and",
// "no", "if", "cond", "cond_segment", "en", "plist", "UNICO", "RUT_VALIDO",
// "FECHA_EXISTE", "ES_NULO", a comparison or arithmetic operator,
// "unary_expression", "FUNC_NOW", "fecha", "month_expression",
// "day_expression", "round_nearest_integer", "SUBSTR", "str"). The node owns
// its text, its child array and its children. The shape is a contract: the
// rules reader and the evaluator read it, so it must not change.
struct FormulaNode {
    char* name;
    uint32_t childCount;
    FormulaNode** children;
};

// Parses text (zero-terminated). On success sets *error to 0 and returns a
// tree whose root is a "root" node, owned by the caller. On a syntax error,
// an unknown character, an empty text or nesting too deep, sets *error to 1
// and returns null, having freed everything it built. error may be null.
// An empty or blank text also prints "Root is null" on standard output.
FormulaNode* parseFormula(const char* text, uint32_t* error);

// Frees node's text, its child array and the node itself; with recursive set,
// frees every child the same way first. A null node is ignored.
void freeParseTree(FormulaNode* node, bool recursive = true);

// Owning handle for a whole tree.
struct FormulaTreeDeleter {
    void operator()(FormulaNode* node) const { freeParseTree(node, true); }
};
using FormulaTree = std::unique_ptr<FormulaNode, FormulaTreeDeleter>;

#endif
