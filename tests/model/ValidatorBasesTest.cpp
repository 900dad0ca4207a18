/*
 * Exercises the base classes of the validators with small scripted subclasses: how a field runs
 * its checks, where results are stored and under which validator text, how help templates are
 * expanded, and what a run's context shares with its handler. The fixture supplies one handler,
 * one set of options and a context that points to both. A check receives the context, takes the
 * handler from it and records into its own list, which the tests then read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CrossFieldValidator.h"
#include "CrossFileValidator.h"
#include "CrossRowValidator.h"
#include "FieldValidator.h"
#include "HelpProvider.h"
#include "PartialValidationOptions.h"
#include "PropertyValidator.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValResultHandler.h"
#include "ValWhitespace.h"
#include "ValidationContext.h"

namespace {

// Records an ERROR when told to fail, so the result shows which validator
// text the handler had while the check ran.
class ScriptedCheck : public PropertyValidator {
public:
    ScriptedCheck(const std::string& code, bool passes, std::vector<std::string>* log)
        : passes(passes), log(log) {
        // This name is what the check's results carry as validator text, so a test can tell the
        // checks apart by their codes.
        name = code;
    }
    bool validate(const std::string& value, ValidationContext& context) override {
        // Logged before the verdict, so passing and failing checks both leave a trace and the log
        // gives the order of the run. The log pointer is used only here; a check that is never run
        // may have a null one.
        log->push_back(name + ":" + value);
        if (!passes) {
            // Passing itself as the list puts the result in the check's own results, not in those
            // of the field that runs it.
            context.getResultHandler()->addResult(this, ERROR, CAMPO, TIPO_DE_DATO, "falla");
        }
        return passes;
    }

private:
    bool passes;
    std::vector<std::string>* log;
};

// The smallest concrete rule over a row. It accepts any row, and record() adds a result of a
// chosen severity directly, so the severity queries can be tested without a run.
class RowRule : public CrossFieldValidator {
public:
    bool validate(const std::vector<std::string>&, ValidationContext&) override { return true; }
    void reportSkipped(ValidationContext&) override {}
    void record(ValResultSeverity severity) {
        addResult(ValResult(severity, FILA, REGLA, "", 1, -1, "", "", "", "m", {}));
    }
};

class RowsCheck : public CrossRowValidator {
public:
    using CrossRowValidator::CrossRowValidator;
    bool validate(const std::string&, const std::string&, ValidationContext&) override {
        // Setting the inherited flag is what turns wasExecuted() true; the base starts with it
        // false.
        executed = true;
        return true;
    }
    void skipValidation(int32_t, ValidationContext&) override {}
    void reportSkipped(ValidationContext&) override {}
};

// The smallest concrete check between files; it leaves the executed flag alone, and the test only
// reads its starting state.
class FilesCheck : public CrossFileValidator {
public:
    using CrossFileValidator::CrossFileValidator;
    bool validate(ValidationContext&) override { return true; }
    bool canValidate(const std::map<std::string, bool>&) override { return true; }
    void validationAborted(const std::map<std::string, bool>&) override {}
    void skipValidation(int32_t, const std::map<std::string, bool>&,
                        ValidationContext&) override {}
};

class BasesTest : public ::testing::Test {
protected:
    // The context is given the addresses of two other members. Members are built in order of
    // declaration, so handler and options must stay declared before context.
    BasesTest() : context(&handler, nullptr, FileSetInfo(), &options) {}

    ValResultHandler handler;
    PartialValidationOptions options;
    ValidationContext context;
};

TEST_F(BasesTest, FieldValidatorRunsEveryCheckAndFailsWhenAnyFails) {
    // The i-th answer is the verdict of the i-th check; expected is the verdict of the field as a
    // whole.
    struct Case {
        std::vector<bool> answers;
        bool expected;
    };
    const Case cases[] = {
        {{}, true}, {{true, true}, true}, {{false, true, true}, false}, {{true, false}, false}};
    for (const Case& c : cases) {
        // Declared before the field because the checks inside it keep a pointer to this log.
        std::vector<std::string> log;
        FieldValidator field(2);
        std::vector<std::string> expectedLog;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            const std::string code = std::to_string(i + 1);
            field.addPropertyValidator(new ScriptedCheck(code, c.answers[i], &log));
            expectedLog.push_back(code + ":v");
        }
        EXPECT_EQ(c.expected, field.validate("v", context));
        // With answers false, true, true the log must be 1:v, 2:v, 3:v, which proves that the
        // first failure does not stop the later checks. With no checks both logs are empty and the
        // field passes.
        EXPECT_EQ(expectedLog, log);
        EXPECT_EQ(!c.expected, field.hasResults(ERROR));
    }
}

TEST_F(BasesTest, EachCheckRunsUnderItsOwnValidatorText) {
    std::vector<std::string> log;
    FieldValidator field(0);
    // The pointers are kept so that each check's own results can be read after the run.
    ScriptedCheck* type = new ScriptedCheck("1", false, &log);
    ScriptedCheck* length = new ScriptedCheck("2", false, &log);
    field.addPropertyValidator(type);
    field.addPropertyValidator(length);
    field.addPropertyValidator(new ScriptedCheck("3", true, &log));
    EXPECT_FALSE(field.validate("x", context));
    EXPECT_EQ("1", type->getResults().at(0).getValidatorText());
    EXPECT_EQ("2", length->getResults().at(0).getValidatorText());
    // The last check's text stays with the handler.
    ValResultList list("x", 0);
    // This result is recorded outside a run, yet it carries the text 3 although the third check
    // passed and recorded nothing: the text is set when a check starts, not when it fails.
    handler.addResult(&list, ADVERTENCIA, CAMPO, REGLA, "despues");
    EXPECT_EQ("3", list.getResults().at(0).getValidatorText());
    // The qualified call looks only at the field's own list, which is empty. The plain call also
    // counts what its checks recorded, so the two answers differ.
    EXPECT_FALSE(field.ValResultList::hasResults(ERROR));
    EXPECT_TRUE(field.hasResults(ERROR));
    EXPECT_FALSE(field.hasResults(ADVERTENCIA));
}

TEST_F(BasesTest, FieldValidatorFindsTheFirstCheckOfEachKind) {
    FieldValidator field(0);
    EXPECT_EQ(nullptr, field.getDataTypeValidator());
    EXPECT_EQ(nullptr, field.getLengthValidator());
    EXPECT_EQ(nullptr, field.getWhitespaceValidator());
    // The blanks check is added ahead of the length checks, so a lookup by position instead of
    // kind would return the wrong object.
    ValWhitespace* blanks = new ValWhitespace(2, "", "", nullptr);
    ValLength* first = new ValLength(3, 2, "", "", nullptr);
    field.addPropertyValidator(blanks);
    field.addPropertyValidator(first);
    field.addPropertyValidator(new ValLength(5, 2, "", "", nullptr));
    EXPECT_EQ(first, field.getLengthValidator());
    EXPECT_EQ(blanks, field.getWhitespaceValidator());
    EXPECT_EQ(nullptr, field.getDataTypeValidator());
    EXPECT_EQ(3u, field.getPropertyValidators().size());
}

TEST_F(BasesTest, HelpProviderWithoutProcessorKeepsTemplatesAsStored) {
    const HelpProvider help("Ayuda #NOMBRE_CAMPO(A1) #VALOR", "Fila #VALOR", nullptr);
    EXPECT_EQ("Ayuda #NOMBRE_CAMPO(A1) #VALOR", help.getHelpText());
    EXPECT_EQ("Fila #VALOR", help.getRowHelpText());
    EXPECT_EQ("", help.getHelpLink());
    std::string text = "Valor #VALOR";
    // Without a processor the replacement is a no-op and the text keeps its tag.
    help.replaceVariable(text, "#VALOR", "1.5", 3);
    EXPECT_EQ("Valor #VALOR", text);

    const HelpProvider empty;
    EXPECT_EQ("", empty.getHelpText());
    EXPECT_EQ(nullptr, empty.getTagProcessor());
}

TEST_F(BasesTest, HelpProviderExpandsThroughTheRunsProcessor) {
    FileSetInfo files;
    FieldInfoList fields;
    fields.add(FieldInfo("A1", "Monto", 0, 3));
    files.addFile("F1", fields);
    // The field id A1 is resolved against this file set; Monto is the name registered for it
    // above.
    handler.setFileSetInfo(files);
    const HelpProvider help("Ayuda de #NOMBRE_CAMPO(A1)", "Fila #NOMBRE_CAMPO(A1) #VALOR",
                            handler.getTagProcessor());
    EXPECT_EQ("Ayuda de Monto", help.getHelpText());
    // The row template comes back unexpanded because its value is known only row by row. The
    // caller fills it in with replaceVariable, which here replaces #VALOR alone, writes 1234.5
    // with a decimal comma and leaves the field tag in place.
    EXPECT_EQ("Fila #NOMBRE_CAMPO(A1) #VALOR", help.getRowHelpText());
    std::string text = help.getRowHelpText();
    help.replaceVariable(text, "#VALOR", "1234.5", 3);
    EXPECT_EQ("Fila #NOMBRE_CAMPO(A1) 1234,5", text);
}

TEST_F(BasesTest, ContextHandsTheFileSetToTheHandlerAndNotesPartialValidation) {
    FileSetInfo files;
    FieldInfoList fields;
    fields.add(FieldInfo("F9", "Nueve", 0, 2));
    files.addFile("F1", fields);
    ValResultHandler ownHandler;
    // ownHandler is never given the file set directly. That F9 becomes Nueve in the message below
    // shows that building the context passed it on.
    ValidationContext own(&ownHandler, nullptr, files, &options);
    EXPECT_EQ(1u, own.getFileSetInfo().size());
    EXPECT_EQ(nullptr, own.getSelectedFields());

    ValResultList check("PropertyValidator", 100);
    ownHandler.addResult(&check, ERROR, CAMPO, REGLA, "#NOMBRE_CAMPO(F9)");
    EXPECT_EQ("Nueve", check.getResults().at(0).getMessage());

    bool noted = false;
    for (int i = 0; i < 3; ++i) {
        // The first call records a note and sets noted; the other two see the flag and add
        // nothing. With the ERROR before and the unconditional note after, the list holds 1 + 1 +
        // 1 = 3 results.
        own.notePartialValidationOnce(&check, CAMPO, TIPO_DE_DATO, noted);
    }
    EXPECT_TRUE(noted);
    own.notePartialValidation(&check, ARCHIVO, REFERENCIA);
    ASSERT_EQ(3u, check.getResults().size());
    EXPECT_EQ(2u, check.countResults(VALIDACION_PARCIAL));
    for (size_t i : {1u, 2u}) {
        const ValResult& note = check.getResults()[i];
        EXPECT_EQ(VALIDACION_PARCIAL, note.getSeverity());
        EXPECT_EQ("Validación omitida por petición del usuario", note.getMessage());
    }
    EXPECT_EQ(CAMPO, check.getResults()[1].getLevel());
    EXPECT_EQ(TIPO_DE_DATO, check.getResults()[1].getType());
    EXPECT_EQ(ARCHIVO, check.getResults()[2].getLevel());
    EXPECT_EQ(REFERENCIA, check.getResults()[2].getType());

    const std::set<uint32_t> columns = {0, 3};
    own.setSelectedFields(&columns);
    // The same address comes back, so the context refers to the caller's set and the set must stay
    // alive while it is selected. Null means that no selection is set.
    EXPECT_EQ(&columns, own.getSelectedFields());
    own.setSelectedFields(nullptr);
    EXPECT_EQ(nullptr, own.getSelectedFields());
}

TEST_F(BasesTest, CrossBasesStartUnexecutedWithTheirOwnTypeNames) {
    FieldInfoList fields;
    fields.add(FieldInfo("A1", "Monto", 0, 3));

    RowRule rule;
    EXPECT_EQ("CrossFieldValidator", rule.getTypeName());
    EXPECT_TRUE(rule.getFieldInfoList().empty());
    rule.setFieldInfoList(fields);
    // Added after the hand-over: the rule still has one field, so it holds a copy of the list.
    fields.add(FieldInfo("B2", "Otro", 1, 2));
    EXPECT_EQ(1u, rule.getFieldInfoList().size());
    EXPECT_FALSE(rule.hasResults(ADVERTENCIA));
    rule.record(ADVERTENCIA);
    EXPECT_TRUE(rule.hasResults(ADVERTENCIA));
    EXPECT_FALSE(rule.hasResults(ERROR));

    RowsCheck rows(true, CrossRowValidator::kPostCrossFilePass);
    EXPECT_EQ("CrossRowValidator", rows.getTypeName());
    EXPECT_TRUE(rows.hasHeaderLine());
    EXPECT_EQ(1, rows.getPass());
    EXPECT_FALSE(rows.wasExecuted());
    rows.setFieldInfoList(fields);
    EXPECT_EQ(2u, rows.getFieldInfoList().size());
    EXPECT_TRUE(rows.validate("f", ";", context));
    EXPECT_TRUE(rows.wasExecuted());
    // Default construction gives pass 0 and no header line, unlike the object above with pass 1
    // and a header.
    const RowsCheck rowsFromArchive;
    EXPECT_EQ(0, rowsFromArchive.getPass());
    EXPECT_FALSE(rowsFromArchive.hasHeaderLine());

    FilesCheck files(false, "reference");
    EXPECT_EQ("CrossFileValidator", files.getTypeName());
    EXPECT_EQ("reference", files.getKind());
    EXPECT_FALSE(files.hasHeaderLine());
    EXPECT_FALSE(files.wasExecuted());
    EXPECT_FALSE(files.hasResults(ERROR));
    const FilesCheck filesFromArchive;
    EXPECT_EQ("", filesFromArchive.getKind());

    const ScriptedCheck property("", true, nullptr);
    EXPECT_EQ("PropertyValidator", property.getTypeName());
    EXPECT_EQ("FieldValidator", FieldValidator(0).getTypeName());
}

}  // namespace
