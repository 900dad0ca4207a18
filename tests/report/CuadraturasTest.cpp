/*
 * Tests four checks that compare amounts: elements of a report with each other, an element with a
 * fixed value, an element with the total of a flat file, and totals of several flat files through
 * a rule. The tests write small reports and data files into a temporary folder, build a check on
 * them, run validate with a RunContext, and then read the computed values and the stored results.
 * Amounts are compared as exact integers of any size, so several cases lie just beyond 64 bits.
 * The two flat file fixtures share one field list, with the amount in field 1 and a type in field
 * 2.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreArchivos.h"
#include "IFCuadraturaEntreElementos.h"
#include "IFCuadraturaValorFijo.h"
#include "ReportTestSupport.h"
#include "ValInformeFinanciero.h"

namespace {

// The same text is expected from the checks between elements, against a fixed value and against a
// flat file. The rule check has its own messages.
const char* const kMismatch = "No coinciden valores de cuadratura del informe financiero";
// One more than the largest unsigned 64-bit value, so an amount cut to 64 bits would turn into 0.
const char* const kTwoTo64 = "18446744073709551616";

// A report whose zone ZONA_2 holds the given elements ("<A>70</A>...").
std::string report(const std::string& zone) {
    // An id such as "./A" is looked up inside ZONA_2, while "/ZONA_2/A" starts below INFORME. Both
    // reach the same element.
    return "<INFORME><ZONA_0/><ZONA_2>" + zone + "</ZONA_2></INFORME>";
}

// The assertion on the count protects the access to element 0. It leaves just this helper, so the
// calling test goes on.
void expectOnlyMismatch(const ValResultList& check) {
    ASSERT_EQ(check.getResults().size(), 1u);
    EXPECT_EQ(check.getResults()[0].getSeverity(), ERROR);
    EXPECT_EQ(check.getResults()[0].getLevel(), ARCHIVO);
    EXPECT_EQ(check.getResults()[0].getType(), RESUMEN_XML);
    EXPECT_EQ(check.getResults()[0].getMessage(), kMismatch);
}

TEST(CuadraturaEntreElementosTest, ComparesTheTotalWithTheSignedSum) {
    TempDir folder{"tarnel-cuadratura"};
    const std::string path = folder.write(
        "r.xml", report("<T100>100</T100><T40>40</T40><A>70</A><B>30</B><Z>0</Z>"));
    // Factors 1 and -1 add or subtract an operand: 70 + 30 = 100 and 70 - 30 = 40. In the last
    // case the missing operand is ignored, so 70 remains and does not match 40.
    const struct {
        const char* total;
        std::vector<Operando> operands;
        bool agrees;
        const char* totalValue;
        const char* operandSum;
    } cases[] = {
        {"./T100", {Operando("./A", 1), Operando("./B", 1)}, true, "100", "100"},
        {"./T40", {Operando("./A", 1), Operando("./B", -1)}, true, "40", "40"},
        {"./T100", {Operando("./A", 1), Operando("./B", -1)}, false, "100", "40"},
        // Absolute ids lie below the root.
        {"/ZONA_2/T100", {Operando("/ZONA_2/A", 1), Operando("./B", 1)}, true, "100", "100"},
        // Missing elements: the total stays 0, a missing operand adds nothing.
        {"./NONE", {Operando("./Z", 1), Operando("./NONE", 1)}, true, "0", "0"},
        {"./T40", {Operando("./A", 1), Operando("./NONE", -1)}, false, "40", "70"},
    };
    for (const auto& c : cases) {
        // A new context for each case, so findings of one case do not count in the next.
        RunContext run;
        IFCuadraturaEntreElementos check("ZONA_2", c.total, "=", c.operands, path);
        EXPECT_EQ(check.validate(path, run.context), c.agrees) << c.total;
        // Both sides are checked as well as the verdict, so two errors that happen to cancel out
        // would be noticed.
        EXPECT_EQ(check.getTotalValue().get_str(), c.totalValue) << c.total;
        EXPECT_EQ(check.getOperandSum().get_str(), c.operandSum) << c.total;
        if (c.agrees)
            EXPECT_EQ(check.countAllResults(), 0u) << c.total;
        else
            expectOnlyMismatch(check);
    }
}

TEST(CuadraturaEntreElementosTest, ANonIntegerAmountLeavesTheCheck) {
    TempDir folder{"tarnel-cuadratura"};
    // An amount must be an integer as a whole. "12abc" is not read as 12 but raises an exception,
    // which passes through validate to the caller.
    const std::string path = folder.write("r.xml", report("<T>12abc</T><A>1</A>"));
    RunContext run;
    IFCuadraturaEntreElementos check("ZONA_2", "./A", "=", {Operando("./T", 1)}, path);
    EXPECT_THROW(check.validate(path, run.context), std::invalid_argument);
}

TEST(CuadraturaValorFijoTest, ComparesTheElementWithTheFixedValue) {
    TempDir folder{"tarnel-cuadratura"};
    const std::string path =
        folder.write("r.xml", report("<CERO>0</CERO><H>16</H><C>4</C><O>8</O><D>010</D>"));
    // The fixed value follows its prefix: "0x10" is 16 and "010" is octal 8. Amounts from the
    // report are decimal, so the element D with "010" is 10. Read with base detection it would be
    // 8 and disagree with the fixed 10.
    const struct {
        const char* element;
        const char* valor;
        bool agrees;
        const char* elementValue;
        const char* fixedValue;
    } cases[] = {
        {"./CERO", "0", true, "0", "0"},
        {"./NONE", "0", true, "0", "0"},  // missing reads as 0
        {"./H", "0x10", true, "16", "16"},
        {"./O", "010", true, "8", "8"},    // the fixed value keeps base detection
        {"/ZONA_2/D", "10", true, "10", "10"},  // the report's amounts do not
        {"./C", "5", false, "4", "5"},
    };
    for (const auto& c : cases) {
        RunContext run;
        IFCuadraturaValorFijo check("ZONA_2", c.element, c.valor, path);
        // This check gets the report path through its constructor alone; validate takes just the
        // context.
        EXPECT_EQ(check.validate(run.context), c.agrees) << c.element;
        EXPECT_EQ(check.getElementValue().get_str(), c.elementValue) << c.element;
        EXPECT_EQ(check.getFixedValue().get_str(), c.fixedValue) << c.element;
        if (c.agrees)
            EXPECT_EQ(check.countAllResults(), 0u) << c.element;
        else
            expectOnlyMismatch(check);
    }

    RunContext run;
    // Building the check with a value that is no number must succeed, as this line is outside the
    // expected throw. The exception comes from validate.
    IFCuadraturaValorFijo unconvertible("ZONA_2", "./C", "cinco", path);
    EXPECT_THROW(unconvertible.validate(run.context), std::invalid_argument);
}

// Describes lines such as "1000;x": field 1 is the amount and field 2 the type. Conditions refer
// to them as #1 and #2.
class FlatFileTest : public ::testing::Test {
protected:
    FlatFileTest() {
        fields.add(FieldInfo("1", "Monto", 0, 1));
        fields.add(FieldInfo("2", "Tipo", 1, 2));
    }

    std::string dataFile(const std::string& name, const std::string& content) const {
        return folder.write(name, content);
    }

    TempDir folder{"tarnel-cuadratura"};
    FieldInfoList fields;
};

class CuadraturaArchivoPlanoTest : public FlatFileTest {
protected:
    // Writes a report with the amount in M and builds a check on it that sums field 1 of the lines
    // meeting the condition. The fixture owns the check, and another call replaces it, so a
    // pointer from an earlier call must not be used afterwards. The report file is overwritten
    // too.
    IFCuadraturaArchivoPlano* check(const std::string& reportAmount,
                                    const std::string& condition = "#2 = \"x\"") {
        const std::string path = folder.write("r.xml", report("<M>" + reportAmount + "</M>"));
        cuadratura.reset(new IFCuadraturaArchivoPlano("ZONA_2", "./M", "A01", folder.path(),
                                                      fields, condition, "SUMA", "Montos",
                                                      {"1"}, false, "a.txt", ";", path, 2015, 6));
        return cuadratura.get();
    }

    RunContext run;
    std::unique_ptr<IFCuadraturaArchivoPlano> cuadratura;
};

TEST_F(CuadraturaArchivoPlanoTest, ComparesTheReportWithTheFileTotal) {
    // The default condition takes the lines of type x: 1000 + 500 = 1500. The 7 has type y and
    // stays out.
    const std::string file = dataFile("a.txt", "1000;x\n500;x\n7;y\n");
    const struct {
        const char* reportAmount;
        bool agrees;
    } cases[] = {{"1200", false}, {"1500", true}};
    for (const auto& c : cases) {
        RunContext fresh;
        // The local pointer hides the fixture's member of the same name and refers to the object
        // that member owns.
        IFCuadraturaArchivoPlano* cuadratura = check(c.reportAmount);
        testing::internal::CaptureStdout();
        EXPECT_EQ(cuadratura->validate(file, ";", fresh.context), c.agrees);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cuadratura " + file + "\n");
        EXPECT_EQ(cuadratura->getInformeValue().get_str(), c.reportAmount);
        // The file total is the same in both cases; only the report's amount changes the verdict.
        EXPECT_EQ(cuadratura->getFileValue(), 1500);
        EXPECT_TRUE(cuadratura->wasExecuted());
        if (c.agrees)
            EXPECT_EQ(cuadratura->countAllResults(), 0u);
        else
            expectOnlyMismatch(*cuadratura);
    }
}

TEST_F(CuadraturaArchivoPlanoTest, TotalsBeyondSixtyFourBitsCompareExactly) {
    // The lines add up to 2^64 + 1. In a double this sum would round to 2^64 and match the second
    // report by mistake.
    const std::string file = dataFile("a.txt", std::string(kTwoTo64) + ";x\n1;x\n");
    EXPECT_TRUE(check("18446744073709551617")->validate(file, ";", run.context));
    RunContext other;
    // The report is one less than the file total, which must be enough to fail.
    EXPECT_FALSE(check(kTwoTo64)->validate(file, ";", other.context));
    EXPECT_EQ(cuadratura->getFileValue().get_str(), "18446744073709551617");
}

TEST_F(CuadraturaArchivoPlanoTest, LineFindingsGoToTheReportValidatorWhenLinked) {
    // The amount is 0, so the totals agree whether or not the line is counted, and the test sees
    // just where the finding goes.
    const std::string file = dataFile("a.txt", "0;x\n");
    ValInformeFinanciero owner("1", false, folder.path(), 2015, 6, "10");
    // The condition divides by zero on the one data line, which produces a finding for that line.
    IFCuadraturaArchivoPlano* cuadratura = check("0", "#1 / 0 > 1");
    // Has to happen before validate, since the finding is stored during the run. It lands in the
    // owner and the check's own list stays empty.
    cuadratura->setInformeFinanciero(&owner);
    EXPECT_TRUE(cuadratura->validate(file, ";", run.context));
    EXPECT_EQ(cuadratura->countAllResults(), 0u);
    ASSERT_EQ(owner.getResults().size(), 1u);
    EXPECT_EQ(owner.getResults()[0].getType(), REGLA);
}

TEST_F(CuadraturaArchivoPlanoTest, ANonIntegerAmountLeavesTheCheck) {
    const std::string file = dataFile("a.txt", "1;x\n");
    // Uses try and catch to look at the message as well as the type. The text is the one GMP's C++
    // class gives for a string it cannot convert.
    try {
        check("12abc")->validate(file, ";", run.context);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "mpz_set_str");
    }
}

// Builds operations that sum field 1 of a file over its lines. An operation's id is the name by
// which the rule refers to its total, so "1" becomes #1.
class CuadraturaEntreArchivosTest : public FlatFileTest {
protected:
    OpArchivoPlano operation(const std::string& id, const std::string& code,
                             const std::string& fileName) {
        return OpArchivoPlano(id, code, folder.path(), fileName, fields, ";", "VERDADERO", "SUMA",
                              "", {"1"}, 2015, 6);
    }

    // Operation "1" sums a.txt, operation "2" sums b.txt.
    std::vector<OpArchivoPlano> twoFiles(const std::string& a, const std::string& b) {
        // Both files are written anew on each call, so a loop over cases does not see older
        // contents.
        dataFile("a.txt", a);
        dataFile("b.txt", b);
        return {operation("1", "A", "a.txt"), operation("2", "B", "b.txt")};
    }
};

TEST_F(CuadraturaEntreArchivosTest, EvaluatesTheRuleOverTheTotals) {
    const std::string big = std::string(kTwoTo64) + ";x\n";
    // The second file adds up to 15 + 5 = 20, so 10 fails and 30 passes the same rule. In the last
    // two cases the totals are 2^64 + 1 and 2^64. They would look equal after rounding to a
    // double, so both the equality and the difference of 1 are tested.
    const struct {
        std::string a;
        std::string b;
        const char* rule;
        bool satisfied;
    } cases[] = {
        {"10;x\n", "15;x\n5;x\n", "#1 >= #2", false},
        {"30;x\n", "15;x\n5;x\n", "#1 >= #2", true},
        {"1;x\n", "-1;x\n", "#1 + #2 = 0", true},
        // Beyond 64 bits the totals still differ by one.
        {big + "1;x\n", big, "#1 = #2", false},
        {big + "1;x\n", big, "#1 - #2 = 1", true},
    };
    for (const auto& c : cases) {
        RunContext run;
        IFCuadraturaEntreArchivos check(false, c.rule, "Totales", twoFiles(c.a, c.b));
        testing::internal::CaptureStdout();
        EXPECT_EQ(check.validate(run.context), c.satisfied) << c.rule;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(check.isSatisfied(), c.satisfied) << c.rule;
        EXPECT_TRUE(check.wasExecuted());
        // The totals are kept under the operation ids, and the printed lines must show the same
        // values in the order of the operations.
        const std::string first = check.getVariables().at("1").get_str();
        const std::string second = check.getVariables().at("2").get_str();
        EXPECT_EQ(out, "id=1 resultado=" + first + "\nid=2 resultado=" + second + "\n");
        if (c.satisfied) {
            EXPECT_EQ(check.countAllResults(), 0u) << c.rule;
        } else {
            // A failed rule gives a single finding whose text repeats the rule and ends with a
            // newline.
            ASSERT_EQ(check.getResults().size(), 1u) << c.rule;
            EXPECT_EQ(check.getResults()[0].getMessage(),
                      std::string("No se cumple regla ") + c.rule + "\n");
            EXPECT_EQ(check.getResults()[0].getSeverity(), ERROR);
            EXPECT_EQ(check.getResults()[0].getLevel(), CONJUNTO_DE_ARCHIVOS);
            EXPECT_EQ(check.getResults()[0].getType(), RESUMEN_XML);
        }
    }
}

TEST_F(CuadraturaEntreArchivosTest, ALaterOperationWithTheSameIdReplacesTheBinding) {
    dataFile("a.txt", "10;x\n");
    dataFile("b.txt", "20;x\n");
    RunContext run;
    // Both operations have id 1, with totals 10 and 20. The rule holds just when the later one has
    // replaced the first.
    IFCuadraturaEntreArchivos check(
        false, "#1 = 20", "", {operation("1", "A", "a.txt"), operation("1", "B", "b.txt")});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(check.validate(run.context));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(check.getVariables().size(), 1u);
    EXPECT_EQ(check.getVariables().at("1"), 20);
}

TEST_F(CuadraturaEntreArchivosTest, ARuleThatCannotBeEvaluatedFails) {
    // A rule that cannot be parsed and one that cannot be evaluated have different messages. In
    // the last case #2 - #2 is 0, so the division fails although both operations have totals.
    const struct {
        const char* rule;
        const char* message;
    } cases[] = {
        {"#1 >= >= #2", "No se pudo parsear regla"},
        {"#3 > 0", "No se pudo interpretar regla"},  // no operation has id 3
        {"#1 / (#2 - #2) > 0", "No se pudo interpretar regla"},
    };
    for (const auto& c : cases) {
        std::vector<OpArchivoPlano> operations = twoFiles("1;x\n", "2;x\n");
        RunContext run;
        IFCuadraturaEntreArchivos check(false, c.rule, "", operations);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(check.validate(run.context)) << c.rule;
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(check.isSatisfied());
        // The unusable rule is reported once, without an additional message that the rule is not
        // met.
        ASSERT_EQ(check.getResults().size(), 1u) << c.rule;
        EXPECT_EQ(check.getResults()[0].getMessage(), c.message);
        EXPECT_EQ(check.getResults()[0].getLevel(), CONJUNTO_DE_ARCHIVOS);
    }
}

TEST_F(CuadraturaEntreArchivosTest, APartialRunNotesItOnce) {
    RunContext run(PartialValidationOptions(true, true, true, true, true, false));
    // The totals would be 1 and 2, so the rule would fail if it were evaluated. The true results
    // below therefore show that the check was skipped.
    IFCuadraturaEntreArchivos check(false, "#1 >= #2", "", twoFiles("1;x\n", "2;x\n"));
    // Repeats the call to see that the note about the omitted validation is not added again: three
    // runs, one result.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(check.validate(run.context));
    ASSERT_EQ(check.getResults().size(), 1u);
    EXPECT_EQ(check.getResults()[0].getSeverity(), VALIDACION_PARCIAL);
    EXPECT_EQ(check.getResults()[0].getMessage(), "Validación omitida por petición del usuario");
    EXPECT_FALSE(check.wasExecuted());
    EXPECT_TRUE(check.getVariables().empty());
}

}  // namespace
