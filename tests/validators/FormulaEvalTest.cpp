#include "FormulaEval.h"

#include <gtest/gtest.h>
#include <gmp.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FieldTable.h"
#include "FormulaParser.h"

namespace {

// Fields by id: 1, 2 and 6 decimal; 3 text; 4 date; 5 and 8 integer;
// 7 timestamp (read by detection); 20 an integer beyond every row.
FieldInfoList sampleFields() {
    return fieldTable({{"1", "Monto", 0, 3},
                       {"2", "Otro monto", 1, 3},
                       {"3", "Glosa", 2, 2},
                       {"4", "Fecha", 3, 4},
                       {"5", "Cantidad", 4, 1},
                       {"6", "Tasa", 5, 3},
                       {"7", "Marca", 6, 5},
                       {"8", "Meses", 7, 1},
                       {"20", "Lejano", 20, 1}});
}

using RowSet = std::map<std::string, std::string>;  // field id -> value

class FormulaEvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fields = sampleFields();
        buildEvalCtx(ctx, fields, positions, kinds, 2015, 2, "3");
        ctx.rowValues = &row;
    }

    void setRow(const RowSet& values) {
        row.assign(8, "");
        for (const auto& v : values) row[static_cast<std::size_t>(positions.at(v.first))] = v.second;
    }

    // Evaluates a condition; "error" when evaluation failed (message kept).
    std::string condition(const std::string& formula, const RowSet& values = {}) {
        setRow(values);
        uint32_t parseError = 0;
        FormulaTree tree(parseFormula(formula.c_str(), &parseError));
        if (!tree) return "no parse";
        int32_t error = 0;
        message.clear();
        int32_t result = evalBoolExpression(tree.get(), ctx, error, message);
        if (error) return "error";
        return result ? "true" : "false";
    }

    // Text form of an expression's value, or "error".
    std::string valueOf(const std::string& expression, const RowSet& values = {}) {
        setRow(values);
        uint32_t parseError = 0;
        FormulaTree tree(parseFormula((expression + " = 0").c_str(), &parseError));
        if (!tree) return "no parse";
        int32_t error = 0;
        message.clear();
        FormulaValue v = evalValueExpression(tree->children[0]->children[0], ctx, error, message);
        if (error) return "error";
        return formulaValueToText(v);
    }

    FieldInfoList fields;
    FieldPositionMap positions;
    FieldKindMap kinds;
    EvalCtx ctx;
    std::vector<std::string> row;
    std::string message;
};

struct ConditionCase {
    const char* formula;
    RowSet row;
    const char* expected;
};

TEST_F(FormulaEvalTest, ConditionsOverNumbersTextsAndKinds) {
    const ConditionCase cases[] = {
        // Exact rationals: no binary rounding.
        {"#1 + #2 = 0.3", {{"1", "0.1"}, {"2", "0.2"}}, "true"},
        {"#1 * 3 = 0.3", {{"1", "0.1"}}, "true"},
        {"#1 - #2 < 0", {{"1", "-12.50"}, {"2", "-12.4"}}, "true"},
        {"7 / 2 = 3.5", {}, "true"},
        {"#5 = 2 + 3 * 4", {{"5", "14"}}, "true"},
        {"10 - 4 - 3 = 3", {}, "true"},
        {"-#5 * 2 = -6", {{"5", "3"}}, "true"},
        {"1 - -2 = 3", {}, "true"},
        // Integers and decimals compare as numbers; numbers never equal texts.
        {"#1 = 1.0", {{"1", "1"}}, "true"},
        {"#5 = 1.0", {{"5", "+001"}}, "true"},
        {"#5 = \"1\"", {{"5", "1"}}, "false"},
        {"#5 <> \"1\"", {{"5", "1"}}, "true"},
        // Texts: only = and <> compare.
        {"#3 = \"a\"", {{"3", "a"}}, "true"},
        {"#3 < \"b\"", {{"3", "a"}}, "false"},
        {"#3 >= #3", {{"3", "a"}}, "false"},
        {"#A = abc", {{"3", "abc"}}, "true"},
        {"#3 = SI", {{"3", "SI"}}, "true"},
        // Months, days and mixed families: only <> holds.
        {"1M = 1M", {}, "false"},
        {"1M <> 1M", {}, "true"},
        {"#4 = 20150101", {{"4", "20150101"}}, "false"},
        // Timestamp fields are read by what they hold.
        {"#7 = 12", {{"7", "12"}}, "true"},
        {"#7 = 1.5", {{"7", "1.50"}}, "true"},
        {"#7 = \"a1\"", {{"7", "a1"}}, "true"},
        {"APROX(7 / 2) = 4", {}, "true"},
        {"APROX(-7 / 2) = -3", {}, "true"},
        {"APROX(2.5) = 3", {}, "true"},
        {"APROX(-2.6) = -3", {}, "true"},
        {"APROX(-2.4) = -2", {}, "true"},
        {"VERDADERO", {}, "true"},
        {"FALSO", {}, "false"},
        {"NO(#5 = 1)", {{"5", "1"}}, "false"},
        // Only the chosen branch and the needed side are evaluated: field 99
        // does not exist and would fail.
        {"#5 = 1 O #99 = 1", {{"5", "1"}}, "true"},
        {"#5 = 2 Y #99 = 1", {{"5", "1"}}, "false"},
        {"SI(#5 = 2; #99 = 1; VERDADERO)", {{"5", "1"}}, "true"},
        {"SI(#5 = 1; #3 = \"x\"; #99 = 1)", {{"5", "1"}, {"3", "x"}}, "true"},
        {"COND(#5 = 1, FALSO; VERDADERO, #99 = 1)", {{"5", "1"}}, "false"},
        {"COND(#5 = 1, FALSO; VERDADERO, VERDADERO)", {{"5", "2"}}, "true"},
        {"COND(#5 = 9, VERDADERO)", {{"5", "2"}}, "false"},
        {"UNICO(#1, #A)", {}, "false"},
        {"ES_NULO(#3)", {{"3", ""}}, "true"},
        {"ES_NULO(#3)", {{"3", " \t\r\n"}}, "true"},
        {"ES_NULO(#3)", {{"3", " x "}}, "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(condition(c.formula, c.row), c.expected) << c.formula << " " << message;
    }
}

TEST_F(FormulaEvalTest, EnComparesTextForms) {
    const ConditionCase cases[] = {
        {"#5 EN (1, 2, 3)", {{"5", "2"}}, "true"},
        {"#5 EN (1, 3)", {{"5", "2"}}, "false"},
        {"#5 EN ()", {{"5", "2"}}, "false"},
        // The left side is the reduced fraction 5/2; number literals are
        // taken as written.
        {"#1 EN (2.50, 2.5)", {{"1", "2.50"}}, "false"},
        {"#5 EN (007)", {{"5", "007"}}, "false"},
        {"#5 EN (7)", {{"5", "007"}}, "true"},
        {"#3 EN (\"x\", \"a b\")", {{"3", "a b"}}, "true"},
        {"#3 EN (x, #4)", {{"3", "20150101"}, {"4", "20150101"}}, "true"},
        {"#1 EN (1M, 5/2)", {}, "no parse"},
        {"#4 + 1M EN (#3)", {{"4", "20150131"}, {"3", "20150228"}}, "no parse"},
        {"(#4 + 1M) EN (#3)", {{"4", "20150131"}, {"3", "20150228"}}, "true"},
        // AHORA() in the list is taken by its node text.
        {"#3 EN (AHORA())", {{"3", "FUNC_NOW"}}, "true"},
        {"#3 EN (AHORA())", {{"3", "20150228"}}, "false"},
        {"AHORA() EN (#3)", {{"3", "20150228"}}, "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(condition(c.formula, c.row), c.expected) << c.formula << " " << message;
    }
}

TEST_F(FormulaEvalTest, DateArithmeticAtMonthEndsAndLeapYears) {
    const ConditionCase cases[] = {
        {"#4 + 1M = FECHA(20150228)", {{"4", "20150131"}}, "true"},
        {"#4 + 1M = FECHA(20160229)", {{"4", "20160131"}}, "true"},
        {"#4 + 12M = FECHA(20170228)", {{"4", "20160229"}}, "true"},
        {"#4 - 1M = FECHA(20141231)", {{"4", "20150131"}}, "true"},
        {"#4 - 14M = FECHA(20131130)", {{"4", "20150131"}}, "true"},
        {"#4 + #8M = FECHA(20150430)", {{"4", "20150131"}, {"8", "3"}}, "true"},
        {"#4 + 30D = FECHA(20150303)", {{"4", "20150201"}}, "true"},
        {"#4 - 1D = FECHA(20150228)", {{"4", "20150301"}}, "true"},
        {"#4 - 1D = FECHA(20160229)", {{"4", "20160301"}}, "true"},
        {"#4 + 1D = FECHA(20000229)", {{"4", "20000228"}}, "true"},
        {"#4 + 1D = FECHA(19000301)", {{"4", "19000228"}}, "true"},
        {"#4 + 366D = FECHA(20170101)", {{"4", "20160101"}}, "true"},
        {"#4 + #8D = FECHA(20150110)", {{"4", "20141231"}, {"8", "10"}}, "true"},
        // "*" only normalises: a day past the month's end.
        {"#4 * 0M = FECHA(20150228)", {{"4", "20150231"}}, "true"},
        {"#4 * 5D = FECHA(20150303)", {{"4", "20150231"}}, "true"},
        // The period end (2015-02) stays on the last day of its month.
        {"AHORA() = FECHA(20150228)", {}, "true"},
        {"AHORA() + 1M = FECHA(20150331)", {}, "true"},
        {"AHORA() - 1M = FECHA(20150131)", {}, "true"},
        {"AHORA() + 12M = FECHA(20160229)", {}, "true"},
        {"AHORA() + 1D = FECHA(20150301)", {}, "true"},
        {"#4 <= AHORA()", {{"4", "20150228"}}, "true"},
        {"#4 <= AHORA()", {{"4", "20150301"}}, "false"},
        {"#4 < #3", {{"4", "20150101"}, {"3", "x"}}, "false"},
        {"FECHA_EXISTE(#4)", {{"4", "20150229"}}, "false"},
        {"FECHA_EXISTE(#4)", {{"4", "20160229"}}, "true"},
        {"FECHA_EXISTE(#4)", {{"4", "19000229"}}, "false"},
        {"FECHA_EXISTE(#4)", {{"4", "20000229"}}, "true"},
        {"FECHA_EXISTE(#4)", {{"4", "20150431"}}, "false"},
        {"FECHA_EXISTE(#4)", {{"4", "15821231"}}, "true"},
        {"FECHA_EXISTE(#4)", {{"4", "15811231"}}, "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(condition(c.formula, c.row), c.expected) << c.formula << " " << message;
    }
}

TEST_F(FormulaEvalTest, RutCheckDigit) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"12345678-5", "true"},  {"12345678-K", "false"}, {"1000005-K", "true"},
        {"1000005-k", "true"},   {"1000005-0", "false"},  {"1000013-0", "true"},
        {"1000013-K", "false"},  {"12.345.678-5", "false"}, {"-5", "false"},
        {"1-9", "true"},         {"12345678-X", "false"}, {"123456785", "false"},
        {"", "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(condition("RUT_VALIDO(#3)", {{"3", c.value}}), c.expected) << c.value;
    }
}

struct ValueCase {
    const char* expression;
    RowSet row;
    const char* expected;
};

TEST_F(FormulaEvalTest, ValuesAndTheirTextForms) {
    const ValueCase cases[] = {
        {"7 / 2", {}, "7/2"},
        {"0.1 + 0.2", {}, "3/10"},
        {"-12.50", {}, "-25/2"},
        {"#1", {{"1", "-12.50"}}, "-25/2"},
        {"#5", {{"5", "-007"}}, "-7"},
        {"#5 * #5",
         {{"5", "123456789012345678901234567890"}},
         "15241578753238836750495351562536198787501905199875019052100"},
        {"#1 / 3", {{"1", "0.0000000000000000000001"}}, "1/30000000000000000000000"},
        {"1M + 2M", {}, "3M"},
        {"2D * 3D", {}, "6D"},
        {"-#8M", {{"8", "4"}}, "-4M"},
        {"-\"abc\"", {}, ""},
        {"#3", {{"3", " a "}}, " a "},
        {"#A", {{"3", "xyz"}}, "xyz"},
        {"\"a\\\"b\"", {}, "a\"b"},
        {"\"x\\ny\\t\\\\\"", {}, "x\ny\t\\"},
        {"\"\"", {}, ""},
        {"SUBSTR(\"abcdef\", 1, 2)", {}, "bc"},
        {"SUBSTR(\"abc\", 5, 1)", {}, ""},
        {"SUBSTR(\"abc\", -1, 99999999999999999999999)", {}, "bc"},
        {"SUBSTR(#3, 0, 2)", {{"3", "hola"}}, "ho"},
        {"SUBSTR(SUBSTR(\"a\\tbcd\", 1, 3), 1, 1)", {}, "b"},
        {"AHORA()", {}, "20150228"},
        {"FECHA(20150101)", {}, "20150101"},
        {"FECHA(#5)", {{"5", "20160229"}}, "20160229"},
        {"#4 + 1M", {{"4", "20150131"}}, "20150228"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueOf(c.expression, c.row), c.expected) << c.expression << " " << message;
    }
}

struct ErrorCase {
    const char* formula;  // a condition
    RowSet row;
    const char* message;
};

TEST_F(FormulaEvalTest, EvaluationMessages) {
    const char* kOperator =
        " solo puede ser usado con números, meses o con una fecha y un número de dias o meses";
    const ErrorCase cases[] = {
        {"#99 = 1", {}, "No se encontró campo con id 99"},
        {"#99 = 1 Y #98 = 1", {}, "No se encontró campo con id 99"},
        {"#20 = 1", {}, "Posición 20 asociada a id 20 no existe"},
        {"#5 = 1", {{"5", "1.5"}}, "Se esperaba entero, se encontro 1.5"},
        {"#5 = 1", {{"5", " 1"}}, "Se esperaba entero, se encontro  1"},
        {"#1 = 1", {{"1", "1,5"}}, "Se esperaba numero, se encontro 1,5"},
        {"#4 = AHORA()", {{"4", "2015011"}}, "Se esperaba fecha en formato aaaammdd, se encontro 2015011"},
        {"FECHA_EXISTE(#4)", {{"4", "20151301"}}, "Se esperaba fecha en formato aaaammdd, se encontro 20151301"},
        {"FECHA_EXISTE(#3)", {{"3", "2015022"}}, "Se esperaba fecha en formato aaaammdd, se encontro 2015022"},
        {"#4 + 2 = 1", {{"4", "20150101"}}, nullptr},
        {"#3 - 1 = 1", {{"3", "a"}}, nullptr},
        {"#1 / #2 > 1", {{"1", "5"}, {"2", "0.0"}}, "División por cero"},
        {"#4 / 2 = 1", {{"4", "20150101"}}, ""},
        {"1M / 1M = 1", {}, ""},
        {"#4 - 24180M = AHORA()", {{"4", "20150101"}}, "Error: no fue posible hacer la suma de meses pues resulta una fecha previa al año 1"},
        {"#4 - #8M = AHORA()", {{"4", "20150101"}, {"8", "-99999999999"}}, "Error: no fue posible hacer la suma de meses pues resulta una fecha posterior al año 9999"},
        {"#4 + 95988M = AHORA()", {{"4", "20150101"}}, "Error: no fue posible hacer la suma de meses pues resulta una fecha posterior al año 9999"},
        {"#4 + 99999999999M = AHORA()", {{"4", "20150101"}}, "Error: no fue posible hacer la suma de meses pues resulta una fecha posterior al año 9999"},
        {"#4 + #8M = AHORA()", {{"4", "20150101"}, {"8", "99999999999"}}, "Error: no fue posible hacer la suma de meses pues resulta una fecha posterior al año 9999"},
        {"#4 + 3000000D = AHORA()", {{"4", "20150101"}}, "Error: no fue posible hacer la suma de dias"},
        {"#4 - 800000D = AHORA()", {{"4", "20150101"}}, "Error: no fue posible hacer la suma de dias"},
        {"FECHA(20150229) = AHORA()", {}, "Error: conversión inválida de '20150229' a fecha"},
        {"FECHA(\"abc\") = AHORA()", {}, "Error: conversión inválida de 'abc' a fecha"},
        {"FECHA(7 / 2) = AHORA()", {}, "Error: conversión inválida de '7/2' a fecha"},
        {"#4 + #1M = AHORA()", {{"4", "20150101"}, {"1", "1"}}, "Error: al sumar o restar meses a una fecha, deben sumarse meses enteros"},
        {"#4 + #3D = AHORA()", {{"4", "20150101"}, {"3", "1"}}, "Error: al sumar o restar dias a una fecha, deben sumarse dias enteros"},
        {"APROX(\"a\") = 1", {}, "Error: intento de calcular parte entera a valor no numérico"},
        {"SUBSTR(#5, 0, 1) = \"a\"", {{"5", "12"}}, "Se esperaba cadena de texto como primer parámetro de SUBSTR"},
        {"SUBSTR(\"a\", 1.5, 1) = \"a\"", {}, "Se esperaba número como segundo parámetro de SUBSTR"},
        {"SUBSTR(\"a\", 0, \"x\") = \"a\"", {}, "Se esperaba número como tercer parámetro de SUBSTR"},
        {"\"a\\xb\" = \"a\"", {}, "Secuencia de escape invalida: \\x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(condition(c.formula, c.row), "error") << c.formula;
        if (c.message) {
            EXPECT_EQ(message, c.message) << c.formula;
        }
    }
    EXPECT_EQ(condition("#4 + 2 = 1", {{"4", "20150101"}}), "error");
    EXPECT_EQ(message, std::string("El operador +") + kOperator);
    EXPECT_EQ(condition("#3 - 1 = 1", {{"3", "a"}}), "error");
    EXPECT_EQ(message, std::string("El operador -") + kOperator);
    EXPECT_EQ(condition("\"a\" * 2 = 1"), "error");
    EXPECT_EQ(message, std::string("El operador *") + kOperator);
}

// Trees the grammar never builds, for the evaluator's own guards: parsed
// trees with a node rewritten in place.
TEST_F(FormulaEvalTest, MessagesForShapesOutsideTheGrammar) {
    auto parsed = [](const char* text) {
        uint32_t parseError = 0;
        return FormulaTree(parseFormula(text, &parseError));
    };
    // root -> "=" -> left operand
    auto left = [](const FormulaTree& t) { return t->children[0]->children[0]; };
    setRow({{"5", "1"}});

    FormulaTree unary = parsed("-1 = 0");
    std::strcpy(left(unary)->children[0]->name, "*");
    FormulaTree number = parsed("1234 = 0");
    std::strcpy(left(number)->name, "12ab");
    FormulaTree unknown = parsed("123 = 0");
    std::strcpy(left(unknown)->name, "foo");
    FormulaTree childless = parsed("APROX(1) = 0");
    freeParseTree(left(childless)->children[0], true);
    left(childless)->childCount = 0;
    FormulaTree rut = parsed("RUT_VALIDO(#1)");
    std::strcpy(rut->children[0]->children[0]->name, "x");
    FormulaTree word = parsed("VERDADERO");
    std::strcpy(word->children[0]->name, "bar");

    const struct {
        const FormulaNode* node;
        bool isValue;
        const char* message;
    } cases[] = {
        {left(unary), true, "Error interno: operador unario desconocido: *"},
        {left(number), true, "Se esperaba número, se encontro 12ab"},
        {left(unknown), true, "Expresión desconocida o no implementada en el lenguaje: foo"},
        {left(childless), true,
         "Expresión desconocida o no implementada en el lenguaje: round_nearest_integer"},
        {rut.get(), false, "Se esperaba variable con caracter inicial #, se encontro x"},
        {word.get(), false, "Expresión desconocida o no implementada en el lenguaje: bar"},
    };
    for (const auto& c : cases) {
        int32_t error = 0;
        message.clear();
        if (c.isValue) {
            evalValueExpression(c.node, ctx, error, message);
        } else {
            EXPECT_EQ(evalBoolExpression(c.node, ctx, error, message), 0);
        }
        EXPECT_EQ(error, 1) << c.message;
        EXPECT_EQ(message, c.message);
    }
    int32_t error = 0;
    EXPECT_EQ(evalBoolExpression(nullptr, ctx, error, message), 0);
    EXPECT_EQ(error, 0);
}

TEST_F(FormulaEvalTest, PeriodOutsideTheCalendarIsAnError) {
    for (auto period : {std::make_pair(2015, 13), std::make_pair(2015, 0), std::make_pair(10000, 1)}) {
        buildEvalCtx(ctx, fields, positions, kinds, period.first, period.second, "3");
        EXPECT_EQ(valueOf("AHORA()"), "error");
        EXPECT_EQ(message, "Error: el plazo (año " + std::to_string(period.first) + ", mes " +
                               std::to_string(period.second) + ") no es una fecha válida");
    }
}

// A rule keeps one context per file and evaluates it on every row.
TEST_F(FormulaEvalTest, ContextFollowsRowsAndRebinding) {
    uint32_t parseError = 0;
    FormulaTree tree(parseFormula("#5 > 10 Y #A = \"x\"", &parseError));
    ASSERT_TRUE(tree);
    const struct {
        const char* five;
        const char* three;
        int32_t expected;
    } rows[] = {{"11", "x", 1}, {"10", "x", 0}, {"12", "y", 0}, {"99", "x", 1}};
    for (const auto& r : rows) {
        setRow({{"5", r.five}, {"3", r.three}});
        int32_t error = 0;
        EXPECT_EQ(evalBoolExpression(tree.get(), ctx, error, message), r.expected) << r.five;
        EXPECT_EQ(error, 0);
    }

    // The same tree on another file, where field 5 sits elsewhere and "#A"
    // names another field.
    FieldInfoList other;
    other.add(FieldInfo("5", "Cantidad", 1, 1));
    other.add(FieldInfo("9", "Codigo", 0, 2));
    FieldPositionMap otherPositions;
    FieldKindMap otherKinds;
    EvalCtx otherCtx;
    buildEvalCtx(otherCtx, other, otherPositions, otherKinds, 2015, 2, "9");
    std::vector<std::string> otherRow = {"x", "50"};
    otherCtx.rowValues = &otherRow;
    int32_t error = 0;
    EXPECT_EQ(evalBoolExpression(tree.get(), otherCtx, error, message), 1);

    // A copy of a context evaluates on its own maps once pointed at them.
    EvalCtx copy = ctx;
    copy.positions = &otherPositions;
    copy.valueKinds = &otherKinds;
    copy.currentFieldId = "9";
    copy.rowValues = &otherRow;
    EXPECT_EQ(evalBoolExpression(tree.get(), copy, error, message), 1);
    EXPECT_EQ(error, 0);

    // Rebuilding the original context on the other list rebinds it too.
    buildEvalCtx(ctx, other, positions, kinds, 2015, 2, "9");
    ctx.rowValues = &otherRow;
    EXPECT_EQ(evalBoolExpression(tree.get(), ctx, error, message), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(positions.count("3"), 0u);  // the maps describe the new list only
}

// GMP storage is kept between rows: once warm, a numeric rule evaluates
// without asking GMP for memory.
namespace counting {
void* (*realAlloc)(size_t);
void* (*realRealloc)(void*, size_t, size_t);
void (*realFree)(void*, size_t);
int calls = 0;
void* alloc(size_t n) { ++calls; return realAlloc(n); }
void* realloc(void* p, size_t o, size_t n) { ++calls; return realRealloc(p, o, n); }
void release(void* p, size_t n) { realFree(p, n); }
}  // namespace counting

TEST_F(FormulaEvalTest, WarmEvaluationAllocatesNoNumbers) {
    uint32_t parseError = 0;
    FormulaTree tree(parseFormula("#1 + #2 * 3 >= 0.3 Y APROX(#5 / 7) <> 2", &parseError));
    ASSERT_TRUE(tree);
    int32_t error = 0;
    setRow({{"1", "1234.56"}, {"2", "0.2"}, {"5", "100"}});
    ASSERT_EQ(evalBoolExpression(tree.get(), ctx, error, message), 1);

    mp_get_memory_functions(&counting::realAlloc, &counting::realRealloc, &counting::realFree);
    mp_set_memory_functions(counting::alloc, counting::realloc, counting::release);
    counting::calls = 0;
    for (int i = 0; i < 100; ++i) {
        row[0] = std::to_string(1000 + i) + ".25";
        row[4] = std::to_string(50 + i);
        evalBoolExpression(tree.get(), ctx, error, message);
    }
    mp_set_memory_functions(counting::realAlloc, counting::realRealloc, counting::realFree);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(counting::calls, 0);
}

}  // namespace
