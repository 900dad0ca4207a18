// Uniqueness of keys: repeated keys in order of first appearance, single
// and composite keys, normalised integers, line lists, header line,
// progress, partial validation, skips and the error limit.

#include <gtest/gtest.h>
#include <glib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "Multikey.h"
#include "PartialValidationOptions.h"
#include "TempDir.h"
#include "TooManyErrorsException.h"
#include "ValResultHandler.h"
#include "ValUnique.h"
#include "ValidationContext.h"
#include "ValidationProgressTarget.h"
#include "ValidationStatus.h"

namespace {

// Keeps the progress texts in the order of arrival and ignores the fraction that comes with them.
class ProgressLog : public ValidationProgressTarget {
public:
    void updateValidatingStatus(const std::string& text, double) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class ValUniqueTest : public ::testing::Test {
protected:
    ValUniqueTest() : handler(0), status(&progress) {
        fields.add(FieldInfo("1", "Cuenta", 0, 1));  // INTEGER
        fields.add(FieldInfo("2", "Glosa", 1, 2));   // STRING
        fields.add(FieldInfo("3", "Monto", 2, 1));   // INTEGER
        handler.setCurrentFile("datos.txt", fields);
    }
    // Progress texts are delivered through the GLib main context. Running what is pending before
    // the members are destroyed keeps a late callback from reaching a progress log that no longer
    // exists.
    ~ValUniqueTest() override { drain(); }

    std::string write(const std::string& content) { return tmp.write("datos.txt", content); }

    // Builds the check, runs it on `content` and keeps it for inspection.
    bool run(const std::vector<std::string>& keys, const std::string& content,
             ValResultHandler& h, bool header = false,
             const PartialValidationOptions& options = PartialValidationOptions()) {
        // Replacing the check drops the results of the previous run, so messages() describes the
        // latest one. The rule's own field is "2" whatever the keys are, which is why results
        // carry position 1.
        check.reset(new ValUnique(header, keys, "2", "Hay #NUM_REPETIDOS filas repetidas",
                                  "Valor #VALOR repetido en lineas #LINEAS", h.getTagProcessor()));
        check->setFieldInfoList(fields);
        ValidationContext context(&h, &status, FileSetInfo(), &options);
        const bool passed = check->validate(write(content), ";", context);
        // The key columns are selected in the context for the length of the pass. They must be
        // cleared again, or later reads with the same context would be limited to them.
        EXPECT_EQ(nullptr, context.getSelectedFields());
        return passed;
    }
    bool run(const std::vector<std::string>& keys, const std::string& content,
             bool header = false) {
        return run(keys, content, handler, header);
    }

    // Needs an earlier run. It also works after a run that threw, because the check is stored
    // before validation starts.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const ValResult& r : check->getResults()) out.push_back(r.getMessage());
        return out;
    }

    void drain() {
        // FALSE means not to wait: each call dispatches what is ready and the loop ends once
        // nothing is pending. With TRUE it would block on an idle context.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // Members are built in this order and destroyed in reverse. The directory path needs tmp, and
    // status holds a pointer to progress, so neither pair may be swapped.
    TempDir tmp{"tarnel-unique"};
    boost::filesystem::path dir{tmp.path()};
    FieldInfoList fields;
    ValResultHandler handler;
    ProgressLog progress;
    ValidationStatus status;
    std::unique_ptr<ValUnique> check;
};

std::string rows(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST_F(ValUniqueTest, RepeatedKeysInOrderOfFirstAppearance) {
    // Key "b" first seen on line 5, key "a" on line 3 (repeated on 7 and
    // 12); "z" repeats from line 10. Report order follows first lines.
    std::vector<std::string> lines(12, "");
    const char* keys[] = {"x", "y", "a", "w", "b", "v", "a", "b", "u", "z", "z", "a"};
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = std::to_string(i) + ";" + keys[i] + ";0";
    EXPECT_FALSE(run({"2"}, rows(lines)));
    EXPECT_EQ((std::vector<std::string>{"Valor a repetido en lineas 3, 7 y 12",
                                        "Valor b repetido en lineas 5 y 8",
                                        "Valor z repetido en lineas 10 y 11"}),
              messages());
    const std::vector<ValResult>& results = check->getResults();
    // A result takes the line where its key first appeared as its row.
    EXPECT_EQ(3u, results[0].getRow());
    EXPECT_EQ(5u, results[1].getRow());
    for (const ValResult& r : results) {
        EXPECT_EQ(ERROR, r.getSeverity());
        EXPECT_EQ(CAMPO, r.getLevel());
        EXPECT_EQ(REGLA, r.getType());
        EXPECT_EQ(1, r.getFieldPosition());  // the rule's own field
    }
    // First appearances count as repeated rows too: 3 for "a", 2 for "b" and 2 for "z" make 7. The
    // same number replaces #NUM_REPETIDOS in the help text.
    EXPECT_EQ(7u, check->getRepetitionCount());
    EXPECT_EQ("Hay 7 filas repetidas", check->getHelpText());
    EXPECT_TRUE(check->wasExecuted());
}

TEST_F(ValUniqueTest, CompositeKeysWithNormalisedIntegersAndEmptyValues) {
    EXPECT_FALSE(run({"1", "2"}, rows({"007;a;1", "7;a;2", "7;b;3", "+7;a;4", ";;5", ";;6"})));
    EXPECT_EQ((std::vector<std::string>{
                  "Valor (Cuenta=\"7\",Glosa=\"a\") repetido en lineas 1, 2 y 4",
                  "Valor (Cuenta=\"\",Glosa=\"\") repetido en lineas 5 y 6"}),
              messages());
    // Values are compared byte for byte: no trimming, no case folding.
    EXPECT_TRUE(run({"2"}, rows({"1;a;1", "2;A;1", "3;a ;1"})));
    EXPECT_TRUE(check->getResults().empty());
    // Only the key columns are normalised; a non-key integer stays as read
    // and takes no part in the key.
    EXPECT_FALSE(run({"3"}, rows({"1;a;010", "2;b;10"})));
    EXPECT_EQ((std::vector<std::string>{"Valor 10 repetido en lineas 1 y 2"}), messages());
}

TEST(ValUniqueLines, ListsAreCutAfterFifty) {
    struct Case {
        int count;
        std::string expected;
    };
    // Both strings start from "1, 2, ..., 49, ". The cut form for 51 lines must be taken before
    // the next steps turn the other into the complete list for 50.
    std::string fifty, fiftyFirst;
    for (int i = 1; i <= 49; ++i) fifty += std::to_string(i) + ", ";
    fiftyFirst = fifty + "50... (1 repeticiones más)";
    fifty += "50";
    // The last separator becomes " y ", giving "49 y 50". A cut list has no such ending, because
    // its last number shown is not its last line.
    fifty.replace(fifty.rfind(", "), 2, " y ");
    const Case cases[] = {{2, "1 y 2"}, {3, "1, 2 y 3"}, {50, fifty}, {51, fiftyFirst}};
    for (const Case& c : cases) {
        std::vector<int32_t> lines;
        for (int i = 1; i <= c.count; ++i) lines.push_back(i);
        EXPECT_EQ(c.expected, ValUnique::formatLines(lines)) << c.count;
    }
    EXPECT_EQ("4 y 9", ValUnique::formatLines({4, 9}));
}

TEST_F(ValUniqueTest, SixtyRepeatsReportTheFirstFifty) {
    std::vector<std::string> lines;
    // All 60 rows share the key "k". The message names 50 lines and sums up the other 10, while
    // the count below still covers all 60.
    for (int i = 0; i < 60; ++i) lines.push_back(std::to_string(i) + ";k;0");
    EXPECT_FALSE(run({"2"}, rows(lines)));
    ASSERT_EQ(1u, check->getResults().size());
    const std::string& message = check->getResults()[0].getMessage();
    EXPECT_NE(std::string::npos, message.find("49, 50... (10 repeticiones más)")) << message;
    EXPECT_EQ(60u, check->getRepetitionCount());
}

TEST_F(ValUniqueTest, ManyDistinctKeysAndOneRepeat) {
    std::string content;
    for (int i = 0; i < 100000; ++i) content += std::to_string(i) + ";k" + std::to_string(i) + ";1\n";
    content += "99999;x;1\n";
    EXPECT_FALSE(run({"1"}, content));
    EXPECT_EQ((std::vector<std::string>{"Valor 99999 repetido en lineas 100000 y 100001"}),
              messages());
}

TEST_F(ValUniqueTest, HeaderLineCountsInLineNumbersAndProgress) {
    std::vector<std::string> lines = {"Cuenta;Glosa;Monto"};
    for (int i = 2; i <= 1000; ++i) lines.push_back(std::to_string(i) + ";v" + std::to_string(i % 998) + ";0");
    EXPECT_FALSE(run({"2"}, rows(lines), true));
    // v2 is on lines 2 and 1000.
    EXPECT_EQ((std::vector<std::string>{"Valor v2 repetido en lineas 2 y 1000"}), messages());
    drain();
    std::vector<std::string> own;
    for (const std::string& t : progress.texts) {
        // A match at position 0 means that the text starts with this word, which leaves out any
        // other progress text.
        if (t.rfind("Verificando", 0) == 0) own.push_back(t);
    }
    // A file of 1000 lines gives a single text, and the header is included in that number.
    EXPECT_EQ((std::vector<std::string>{"Verificando unicidad de campo 1: procesando línea 1000"}),
              own);

    // The log spans both runs, so it is emptied before the second. That file has one line and
    // still reports its progress once.
    progress.texts.clear();
    EXPECT_TRUE(run({"2"}, rows({"1;a;0"})));
    drain();
    EXPECT_EQ((std::vector<std::string>{"Verificando unicidad de campo 1: procesando línea 1"}),
              progress.texts);
}

TEST_F(ValUniqueTest, NoKeyFieldsReadsNothing) {
    // The two rows are identical, yet nothing is recorded: without key fields the check answers
    // false and gives no result.
    EXPECT_FALSE(run({}, rows({"1;a;0", "1;a;0"})));
    EXPECT_EQ(0u, check->countAllResults());
}

TEST_F(ValUniqueTest, UnknownKeyFieldStopsBeforeReading) {
    // Field "9" is not in the list. The check is built here and not through run() so that the
    // context can still be examined after the exception.
    ValUnique unique(false, {"2", "9"}, "2", "", "", handler.getTagProcessor());
    unique.setFieldInfoList(fields);
    PartialValidationOptions options;
    ValidationContext context(&handler, &status, FileSetInfo(), &options);
    EXPECT_THROW(unique.validate(write("1;a;0\n"), ";", context), std::out_of_range);
    // Failing on the second key must not leave the first one selected in the context.
    EXPECT_EQ(nullptr, context.getSelectedFields());
    EXPECT_EQ(0u, unique.countAllResults());
}

TEST_F(ValUniqueTest, MissingFileIsReportedOnTheCheckAndPasses) {
    ValUnique unique(false, {"2"}, "2", "", "", handler.getTagProcessor());
    unique.setFieldInfoList(fields);
    PartialValidationOptions options;
    ValidationContext context(&handler, &status, FileSetInfo(), &options);
    // The missing file is recorded as a result, but it does not make the uniqueness check fail.
    EXPECT_TRUE(unique.validate((dir / "nada.txt").string(), ";", context));
    ASSERT_EQ(1u, unique.getResults().size());
    EXPECT_EQ(ARCHIVO_NO_EXISTE, unique.getResults()[0].getType());
}

TEST_F(ValUniqueTest, PartialValidationWithoutRules) {
    // The third flag is off here, as in the rule test. The two identical rows below would fail the
    // check if they were read.
    const PartialValidationOptions noRules(true, true, false, true, true, false);
    ValUnique unique(false, {"2"}, "2", "", "", handler.getTagProcessor());
    unique.setFieldInfoList(fields);
    ValidationContext context(&handler, &status, FileSetInfo(), &noRules);
    const std::string path = write("1;a;0\n1;a;0\n");
    EXPECT_TRUE(unique.validate(path, ";", context));
    EXPECT_TRUE(unique.validate(path, ";", context));
    unique.reportSkipped(context);
    unique.skipValidation(1, context);
    ASSERT_EQ(3u, unique.getResults().size());
    // The four calls leave three results. The first two are at field level and the last is at file
    // level.
    const ValResultLevel levels[] = {CAMPO, CAMPO, ARCHIVO};
    for (size_t i = 0; i < 3; ++i) {
        const ValResult& r = unique.getResults()[i];
        EXPECT_EQ(VALIDACION_PARCIAL, r.getSeverity());
        EXPECT_EQ(levels[i], r.getLevel());
        EXPECT_EQ(REGLA, r.getType());
        EXPECT_EQ("Validación omitida por petición del usuario", r.getMessage());
    }
    // A check left out by the user must not count as executed, even though validate was called and
    // returned true.
    EXPECT_FALSE(unique.wasExecuted());
}

TEST_F(ValUniqueTest, SkipWithRulesSelected) {
    ValUnique unique(false, {"2"}, "2", "", "", handler.getTagProcessor());
    unique.setFieldInfoList(fields);
    PartialValidationOptions options;
    ValidationContext context(&handler, &status, FileSetInfo(), &options);
    // Row 40 stands for a position left over from earlier work. The skip concerns the whole file,
    // so its result must show row 0 and not this number.
    handler.setCurrentRow(40);
    unique.reportSkipped(context);
    // A reason of 0 still records the skip.
    unique.skipValidation(0, context);
    ASSERT_EQ(1u, unique.getResults().size());
    const ValResult& r = unique.getResults()[0];
    EXPECT_EQ(OMITIR_VALIDACIONES, r.getSeverity());
    EXPECT_EQ(ARCHIVO, r.getLevel());
    EXPECT_EQ(ARCHIVO_SALTADO, r.getType());
    EXPECT_EQ("Omitiendo validación de unicidad", r.getMessage());
    EXPECT_EQ(0u, r.getRow());
    EXPECT_EQ(1, r.getFieldPosition());
}

TEST_F(ValUniqueTest, ErrorLimitStopsTheReport) {
    ValResultHandler limited(2);
    limited.setCurrentFile("datos.txt", fields);
    // Keys "a", "b" and "c" all repeat. The second error reaches the limit of 2 and is recorded
    // before the exception leaves, so "c" is not reported. The count is 2 rows for "a" plus 3 for
    // "b".
    EXPECT_THROW(run({"2"}, rows({"1;a;0", "2;a;0", "3;b;0", "4;b;0", "5;b;0", "6;c;0", "7;c;0"}),
                     limited),
                 TooManyErrorsException);
    EXPECT_EQ((std::vector<std::string>{"Valor a repetido en lineas 1 y 2",
                                        "Valor b repetido en lineas 3, 4 y 5"}),
              messages());
    // The key that reached the limit is counted; the later one is not.
    EXPECT_EQ(5u, check->getRepetitionCount());
}

TEST(Multikey, OrdersValuesBytewise) {
    EXPECT_TRUE(Multikey({"a", "b"}) < Multikey({"a", "c"}));
    EXPECT_TRUE(Multikey({"a", "z"}) < Multikey({"b", "a"}));
    EXPECT_TRUE(Multikey({"ab"}) < Multikey({"abc"}));              // prefix first
    // 0xC3 is greater than "z" as an unsigned byte. Compared as signed char it would be negative
    // and sort before the ASCII letters.
    EXPECT_TRUE(Multikey({"z"}) < Multikey({"\xC3\x91"}));           // unsigned bytes
    // Uppercase letters come before lowercase ones in byte order, so "B" precedes "a".
    EXPECT_TRUE(Multikey({"B"}) < Multikey({"a"}));
    EXPECT_FALSE(Multikey({"a", "b"}) < Multikey({"a", "b"}));
    EXPECT_TRUE(Multikey({"a", ""}) == Multikey({"a", ""}));
    // Keys of different sizes have no order at all, so an ordered container must hold keys with
    // the same number of values. The cast to void discards the unused result.
    EXPECT_THROW((void)(Multikey({"a"}) < Multikey({"a", "b"})), std::logic_error);
    try {
        (void)(Multikey({"a"}) == Multikey({"a", "b"}));
        // Reached when the comparison does not throw. It records a failure and returns from the
        // test without throwing, so the handler below does not catch it.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ("Multikey: attempted to compare keys of different size", e.what());
    }
}

}  // namespace
