// Fuzz target for the rule language: the input's formula is parsed and, when
// it parses, evaluated the ways the checks use it (as a condition on rows,
// and the sides of a comparison as values, as message templates do).
// Input: the formula text, then optionally a NUL byte and the row values
// separated by "|"; without a row part a fixed row is used.

#include <cstring>
#include <string>
#include <vector>

#include "FieldInfoList.h"
#include "FormulaEval.h"
#include "FormulaParser.h"
#include "FuzzSupport.h"

namespace {

// One field of every data type, and one whose column the rows seldom reach.
FieldInfoList makeFields() {
    FieldInfoList fields;
    fields.add(FieldInfo("1", "ENTERO", 0, 1));
    fields.add(FieldInfo("2", "TEXTO", 1, 2));
    fields.add(FieldInfo("3", "DECIMAL", 2, 3));
    fields.add(FieldInfo("4", "FECHA", 3, 4));
    fields.add(FieldInfo("5", "MARCA", 4, 5));
    fields.add(FieldInfo("6", "HORA", 5, 6));
    fields.add(FieldInfo("7", "RUT", 6, 2));
    fields.add(FieldInfo("12", "LEJANO", 40, 3));
    return fields;
}

const std::vector<std::string> kDefaultRow = {"007", "abc", "12.50", "20230231",
                                              "20230101120000", "120000", "12345678-5"};
const std::vector<std::string> kEmptyRow(8);

bool isComparison(const FormulaNode* node) {
    static const char* const ops[] = {"=", "<", ">", "<=", ">=", "<>"};
    for (const char* op : ops) {
        if (std::strcmp(node->name, op) == 0) return node->childCount == 2;
    }
    return false;
}

void evaluate(const FormulaNode* root, const EvalCtx& ctx) {
    int32_t error = 0;
    std::string message;
    const int32_t holds = evalBoolExpression(root, ctx, error, message);
    if (holds != 0 && holds != 1) fuzz::fail("a condition is neither 0 nor 1");

    const FormulaNode* top = root->childCount == 1 ? root->children[0] : nullptr;
    if (top && isComparison(top)) {
        for (uint32_t side = 0; side < 2; ++side) {
            error = 0;
            message.clear();
            FormulaValue value = evalValueExpression(top->children[side], ctx, error, message);
            if (error == 0) formulaValueToText(value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string rowText;
    bool hasRow = false;
    const std::string formula = fuzz::headUntilNul(data, size, &rowText, &hasRow);
    const std::vector<std::string> row = hasRow ? fuzz::split(rowText, '|') : kDefaultRow;

    uint32_t error = 7;
    FormulaTree tree(parseFormula(formula.c_str(), &error));
    if (!tree) {
        if (error != 1) fuzz::fail("a failed parse did not set the error flag");
        return 0;
    }
    if (error != 0) fuzz::fail("a tree came back with the error flag set");
    if (std::strcmp(tree->name, "root") != 0) fuzz::fail("the tree's top is not \"root\"");

    static const FieldInfoList fields = makeFields();
    FieldPositionMap positions;
    FieldKindMap kinds;
    EvalCtx ctx;
    buildEvalCtx(ctx, fields, positions, kinds, 2023, 2, "1");
    // Several rows through one context: the bindings kept from the first row
    // must hold for the next ones.
    ctx.rowValues = &row;
    evaluate(tree.get(), ctx);
    ctx.rowValues = &kEmptyRow;
    evaluate(tree.get(), ctx);
    ctx.rowValues = nullptr;
    evaluate(tree.get(), ctx);
    ctx.currentFieldId = "4";
    ctx.rowValues = &row;
    evaluate(tree.get(), ctx);
    return 0;
}
