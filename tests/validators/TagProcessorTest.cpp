/*
 * Checks how TagProcessor fills the tags of a help or error text from field names, row values and
 * small formulas. The fixture sets up the files, the current field list, the period and one row,
 * and process() then expands texts against that state. replaceVariable() runs before process() on
 * the same string, so several tests call them in that order to see that inserted data is not
 * expanded afterwards. Tests that need another row, value text or period replace that part first.
 */
#include "TagProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldTable.h"

namespace {

// File "A" has id 3 (decimal), 4 (decimal), 5 (text), 7 (integer), 8 (date),
// 9 (text at a position beyond the rows); file "B" has 5 under another name
// (A sorts first and wins) and 6, which only B has.
class TagProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry gives id, name, position in the row and type number.
        const FieldInfoList a = fieldTable({{"3", "Monto", 0, 3},
                                            {"4", "Recargo", 1, 3},
                                            {"5", "Glosa", 2, 2},
                                            {"7", "Cantidad", 3, 1},
                                            {"8", "Fecha", 4, 4},
                                            {"9", "Lejano", 9, 2}});
        const FieldInfoList b = fieldTable({{"5", "Glosa B", 0, 2}, {"6", "Región", 1, 2}});
        FileSetInfo set;
        // B goes in before A, so finding "Glosa" for id 5 shows that the file name decides and not
        // the order of insertion.
        set.addFile("B", b);
        set.addFile("A", a);
        tags.setFileSetInfo(set);
        tags.setFieldInfoList(a);
        tags.setPeriod("2015", "2");
        // Five values fill positions 0 to 4, so field 9 at position 9 has a name but no value.
        tags.setRowValues({"1.5", "2", "1234567", "1234567", "20150131"});
    }

    TagProcessor tags;
};

TEST_F(TagProcessorTest, ExpandsTheThreeTagsOnARow) {
    // Names are looked up across all files, but values just in the current field list, which is
    // why id 6 has a name and no value. Integers get dots between thousands and decimals a comma;
    // the same digits in text field 5 stay as they are. Adding 1M to 20150131 stops at the last
    // day of February. A formula that gives no result shows its own text in the placeholder. An
    // unclosed formula tag stays, yet a complete tag inside it is still expanded.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Campo #NOMBRE_CAMPO(5) vacío", "Campo Glosa vacío"},
        {"#NOMBRE_CAMPO(6)", "Región"},
        {"Campo #NOMBRE_CAMPO(55)", "Campo [campo desconocido id 55]"},
        {"#VALOR(7)", "1.234.567"},
        {"#VALOR(5)", "1234567"},
        {"#VALOR(3)", "1,5"},
        {"#VALOR(9)", "[campo desconocido id 9]"},
        {"#VALOR(6)", "[campo desconocido id 6]"},  // not in the current file
        {"#FORMULA{#3 + #4}", "3,5"},
        {"#FORMULA{#7 * 1}", "1,23457e+06"},  // six significant digits
        {"#FORMULA{#8}", "20150131"},
        {"#FORMULA{#8 + 1M}", "20150228"},
        {"#FORMULA{SUBSTR(#5, 0, 3)}", "123"},
        {"#FORMULA{AHORA()}", "[campo desconocido id AHORA()]"},
        {"#FORMULA{2M}", "[campo desconocido id 2M]"},
        {"#FORMULA{#A}", "[campo desconocido id #A]"},
        {"#FORMULA{#3 / 0}", "[campo desconocido id #3 / 0]"},
        {"#FORMULA{#1 = 2}", "[campo desconocido id #1 = 2]"},
        {"#VALOR(3) y #VALOR(4) en #NOMBRE_CAMPO(3): #FORMULA{#3 * 2}",
         "1,5 y 2 en Monto: 3"},
        {"Sin cierre #VALOR(3", "Sin cierre #VALOR(3"},
        {"#FORMULA{#3 #VALOR(3)", "#FORMULA{#3 1,5"},
        {"Sin etiquetas", "Sin etiquetas"},
    };
    // The placeholder looks the same for each kind of failure; the reason goes to stdout, so it is
    // captured and searched below.
    testing::internal::CaptureStdout();
    for (const auto& c : cases) EXPECT_EQ(tags.process(c.text), c.expected) << c.text;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Formula con sintaxis incorrecta dentro de mensaje de ayuda\n"),
              std::string::npos);
    EXPECT_NE(out.find("Error de interpretacion: División por cero\n"), std::string::npos);
    EXPECT_NE(out.find("Error de interpretacion: No se encontró campo con id \n"),
              std::string::npos);
}

TEST_F(TagProcessorTest, ValueTextNamesTheCurrentFieldAndRowsChange) {
    // The value text is the id that #A stands for: field 3 holds 1.5, and 1.5 * 4 is 6.
    tags.setValueText("3");
    EXPECT_EQ(tags.process("#FORMULA{#A * 4}"), "6");
    tags.setRowValues({"10.25"});
    EXPECT_EQ(tags.process("#VALOR(3) #FORMULA{#A * 4} #VALOR(4)"),
              "10,25 41 [campo desconocido id 4]");
    // An empty row makes a known field read as unknown and does not bring back the earlier values.
    tags.setRowValues({});
    EXPECT_EQ(tags.process("#VALOR(3)"), "[campo desconocido id 3]");
}

TEST_F(TagProcessorTest, ReplaceVariableFormatsByTypeAndLeavesTagCalls) {
    // Type 3 changes the decimal point to a comma, but just when the whole value is a number, so
    // "12.5x" stays. A closed call such as "#VALOR(3)" is left for process(), while an opening
    // parenthesis that is not closed counts as ordinary text after the variable. A "#" inside the
    // value gets the byte 0x1A after it, which keeps the result from reading as a tag.
    const struct {
        const char* text;
        const char* value;
        int32_t type;
        const char* expected;
    } cases[] = {
        {"#VALOR y #VALOR(3)", "1234.5", 3, "1234,5 y #VALOR(3)"},
        {"#VALOR", "1234.5", 2, "1234.5"},
        {"#VALOR", "12.5x", 3, "12.5x"},
        {"#VALOR", "-7", 1, "-7"},
        {"#VALOR #VALOR", "#VALOR", 2, "#\x1A" "VALOR #\x1A" "VALOR"},
        {"#VALOR(", "x", 2, "x("},
        {"#VALOR(a", "x", 2, "x(a"},
        {"#VALOR(ab", "x", 2, "x(ab"},
        {"#VALOR(ab)", "x", 2, "#VALOR(ab)"},
        {"Sin variable", "x", 2, "Sin variable"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        tags.replaceVariable(text, "#VALOR", c.value, c.type);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// Data put into a template is shown as written, never expanded as a tag.
TEST_F(TagProcessorTest, DataValuesAreNeverExpanded) {
    tags.setRowValues({"1.5", "2", "#FORMULA{#3 * 2} y #VALOR(3)", "7", "x\x1Ay"});
    // The value of field 5 contains two complete tags, and both must come out as text: expansion
    // does not go over its own output again.
    EXPECT_EQ(tags.process("Glosa: #VALOR(5)"), "Glosa: #FORMULA{#3 * 2} y #VALOR(3)");

    std::string message = "Valor #VALOR, campo #VALOR(3)";
    tags.replaceVariable(message, "#VALOR", "#NOMBRE_CAMPO(3)#FORMULA{1}", 2);
    // The tag written in the template, #VALOR(3), is still expanded, while the tags that came in
    // with the value are not, and the marker byte no longer shows.
    EXPECT_EQ(tags.process(message), "Valor #NOMBRE_CAMPO(3)#FORMULA{1}, campo 1,5");

    // A value right after a "#" of the template does not complete a tag.
    message = "##VALOR";
    // Plain joining would give "#VALOR(3)", which process() would turn into 1,5.
    tags.replaceVariable(message, "#VALOR", "VALOR(3)", 2);
    EXPECT_EQ(tags.process(message), "#VALOR(3)");

    // The marker byte itself survives inside data.
    message = "#VALOR";
    tags.replaceVariable(message, "#VALOR", "a\x1A#b", 2);
    EXPECT_EQ(tags.process(message), "a\x1A#b");
    EXPECT_EQ(tags.process("[#VALOR(9)]"), "[[campo desconocido id 9]]");

    // A plain number inside a formula tag of the template still counts.
    message = "#FORMULA{#VALOR * 2}";
    // The variable is replaced before the formula is evaluated, so the tag reads "21 * 2".
    tags.replaceVariable(message, "#VALOR", "21", 1);
    EXPECT_EQ(tags.process(message), "42");
}

TEST_F(TagProcessorTest, PeriodTextsThatAreNotNumbersReadAsZero) {
    tags.setPeriod("2016", "2");
    EXPECT_EQ(tags.process("#FORMULA{SI}"), "SI");
    EXPECT_EQ(tags.process("#FORMULA{AHORA() + 0M}"), "[campo desconocido id AHORA() + 0M]");
    tags.setPeriod("año", "x");
    testing::internal::CaptureStdout();
    // A date written in the formula does not depend on the period. 2016 is a leap year, so one day
    // after 29 February is 1 March.
    EXPECT_EQ(tags.process("#FORMULA{FECHA(20160229) + 1D}"), "20160301");
    EXPECT_EQ(tags.process("#FORMULA{AHORA()}"), "[campo desconocido id AHORA()]");
    // The printed zeros show that neither "año" nor "x" was read as a number.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("(año 0, mes 0)"), std::string::npos);
}

}  // namespace
