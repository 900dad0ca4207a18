// Saving and loading the validated tree: a tree read from the example rules
// and run over a folder comes back with everything the views show, shared
// objects stay shared, and missing, damaged or unwritable files fail the way
// the callers expect.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <memory>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gmpxx.h>

#include "CrossFileValidator.h"
#include "FieldInfo.h"
#include "FieldInfoList.h"
#include "FieldValidator.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "HelpProvider.h"
#include "IFCuadraturaEntreArchivos.h"
#include "IniFile.h"
#include "OpArchivoPlano.h"
#include "PartialValidationOptions.h"
#include "PropertyValidator.h"
#include "RowValidator.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "ValDataType.h"
#include "ValInformeFinanciero.h"
#include "ValReference.h"
#include "ValRequiredPercentage.h"
#include "ValResultHandler.h"
#include "ValRule.h"
#include "ValUnique.h"
#include "ValidationContext.h"
#include "ValidationOutput.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace fs = boost::filesystem;

namespace {

// The severities that expectSameCounts goes through; one that is missing from this list would go
// uncompared.
const ValResultSeverity kSeverities[] = {ERROR,       ERROR_NO_BLOQUEANTE, OMITIR_VALIDACIONES,
                                         VALIDACION_PARCIAL, ADVERTENCIA, INFORMACION};

// A failed read is not reported here, so the callers rely on comparing the content.
std::string readAll(const fs::path& path) {
    std::string text;
    Util::readFile(path.string(), text);
    return text;
}

// Binary mode keeps the bytes as given, and any earlier content is dropped. The stream closes on
// return, so a reader that follows sees the complete text.
void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
    out << text;
}

// Gives each test a start directory with data, where the archive goes, and carpeta, the folder to
// validate. The tests build a tree, save it, load it into an empty Validator and compare the two,
// or damage one of the steps and look at the result and the message.
class ValidationOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "data");
        fs::create_directories(root / "carpeta");
        saved = (root / "data" / "ser_valid").string();
    }

    // The example rules stored as the server's reply, and a folder whose
    // data files break the rules in many ways: 130 branch codes that are
    // not numbers (more findings than one check keeps), a repeated RUT, a
    // negative amount, a missing branch reference, one branch name missing
    // (a found percentage of 2/3).
    Validator* runExampleTree() {
        const std::string rules = readAll(fs::path(TARNEL_TEST_DATA) / "rules" / "completo.xml");
        // The rules are stored as a server reply under the directory that the parser below
        // receives, so they pass through the program's own reading of a stored reply.
        writeAll(root / "data" / "vinfo", storedReplyOf(rules));

        std::ostringstream afiliados;
        // The first two rows share a RUT, and the second has the negative amount. The third names
        // branch 9, while the branch file lists 1, 2 and 12.
        afiliados << "11111111-1;Ana Pérez;1;20240701;100\n";
        afiliados << "11111111-1;Luis Soto;2;20240702;-5\n";
        afiliados << "22222222-2;Eva Ruiz;9;20240703;7\n";
        for (int i = 0; i < 130; ++i)
            afiliados << "3333" << i << "-K;Nombre con  espacios;x" << i << ";20240704;1\n";
        writeAll(root / "carpeta" / "afiliados.txt", afiliados.str());
        writeAll(root / "carpeta" / "sucursales.txt", "1;Centro;13\n2;;99\n12;Sur;3\n");

        IniFile settings;
        ValidatorParser parser(root.string());
        Validator* validator =
            parser.parse(settings, (root / "carpeta").string(), false, 0,
                         PartialValidationOptions(), (root / "tmp").string());
        // A tree that did not load is returned as it is, so that the calling test can fail and
        // show its load error instead of crashing here.
        if (validator == nullptr || validator->getFileSetValidator() == nullptr)
            return validator;
        FileSetValidator* fileSet = validator->getFileSetValidator();
        // The path of the findings file is set before the run that produces the findings.
        fileSet->setErrorsCsvPath((root / "data" / "errores.csv").string());
        validator->validate(nullptr);
        validator->setSendingStarted();
        // The totals are added after the run, so validation does not go over this reconciliation
        // and the totals stay as accumulated below.
        addBigTotals(*fileSet);
        return validator;
    }

    // Report totals beyond a machine word, one of each sign, carried by a
    // reconciliation between files.
    static void addBigTotals(FileSetValidator& fileSet) {
        FieldInfoList fields;
        fields.add(FieldInfo("1", "MONTO", 0, 1));
        // The formula VERDADERO lets the lines through, so each total is the plain sum of its
        // amounts.
        OpArchivoPlano positive("1", "AFI", "carpeta", "afiliados.txt", fields, ";", "VERDADERO",
                                "SUMA", "Montos", {"1"}, 2024, 7);
        OpArchivoPlano negative("2", "SUC", "carpeta", "sucursales.txt", fields, ";",
                                "VERDADERO", "SUMA", "Códigos", {"1"}, 2024, 7);
        FileSetInfo info;
        info.addFile("AFI", fields);
        PartialValidationOptions options;
        ValidationContext context(&fileSet.getResultHandler(), nullptr, info, &options);
        // The lines are fed in before the reconciliation is built, because the braces further down
        // copy both operations; lines processed afterwards would not reach the copies. The first
        // total becomes 123456789049239167048653671122.
        positive.processLine(1, {"36893488147419103232"}, context, &fileSet);      // 2^65
        positive.processLine(2, {"123456789012345678901234567890"}, context, &fileSet);
        negative.processLine(1, {"-98765432109876543210987654321"}, context, &fileSet);
        fileSet.getInformeFinanciero()->addCuadratura4(new IFCuadraturaEntreArchivos(
            false, "#1 >= #2", "Totales grandes", {positive, negative}));
    }

    // Saves the tree and returns the bytes written, so that two trees can be compared through
    // their archives.
    static std::string archiveOf(ValidationOutput& output, const std::string& path,
                                 const Validator& validator) {
        EXPECT_TRUE(output.saveValidatorTo(path, validator));
        return readAll(path);
    }

    // Declared before root, which is initialised from its path; members are built in the order of
    // declaration.
    TempDir tmp{"tarnel-output"};
    fs::path root{tmp.path()};
    std::string saved;
};

// Every help text of the tree, in a fixed order.
std::vector<const HelpProvider*> helpTexts(const FileSetValidator& fileSet) {
    // The order is file by file: the row, the checks of its fields, its rules, then the unique
    // checks, with the references at the end. The same walk over two trees pairs up their texts by
    // position.
    std::vector<const HelpProvider*> texts;
    for (FileValidator* file : fileSet.getFileValidators()) {
        // A file may have no row validator; its unique checks are still collected. Of the property
        // checks, those that provide help are picked by a cast at run time.
        if (RowValidator* row = file->getRowValidator()) {
            texts.push_back(row);
            for (FieldValidator* field : row->getFieldValidators())
                for (PropertyValidator* check : field->getPropertyValidators())
                    if (auto* help = dynamic_cast<const HelpProvider*>(check))
                        texts.push_back(help);
            for (ValRule* rule : row->getRuleValidators())
                texts.push_back(rule);
        }
        for (ValUnique* unique : file->getUniqueValidators())
            texts.push_back(unique);
    }
    for (ValReference* reference : fileSet.getReferenceValidators())
        texts.push_back(reference);
    return texts;
}

// Compares the findings kept and also the totals, which can be larger because a check counts more
// findings than it keeps. The label names the check in the failure message.
void expectSameCounts(const ValResultList& expected, const ValResultList& actual,
                      const std::string& where) {
    EXPECT_EQ(expected.getTypeName(), actual.getTypeName()) << where;
    EXPECT_EQ(expected.getResults().size(), actual.getResults().size()) << where;
    EXPECT_EQ(expected.countAllResults(), actual.countAllResults()) << where;
    for (ValResultSeverity severity : kSeverities) {
        EXPECT_EQ(expected.countResults(severity), actual.countResults(severity))
            << where << " " << severityToString(severity);
        EXPECT_EQ(expected.getFirstResultRow(severity), actual.getFirstResultRow(severity))
            << where << " " << severityToString(severity);
    }
    // The bound on both lists keeps the loop inside the shorter one when the sizes differ, which
    // has been reported above by then.
    for (size_t i = 0; i < expected.getResults().size() && i < actual.getResults().size(); ++i) {
        const ValResult& a = expected.getResults()[i];
        const ValResult& b = actual.getResults()[i];
        EXPECT_EQ(a.getMessage(), b.getMessage()) << where;
        EXPECT_EQ(a.getRow(), b.getRow()) << where;
        EXPECT_EQ(a.getFieldPosition(), b.getFieldPosition()) << where;
        EXPECT_EQ(a.getTags(), b.getTags()) << where;
    }
}

// Compares in two ways: the archive of the loaded tree must equal the first byte for byte, and
// then the getters are checked one by one, since a value lost before the first save would go
// unnoticed by the archives.
TEST_F(ValidationOutputTest, RunTreeComesBackWithEverythingItHeld) {
    std::unique_ptr<Validator> original(runExampleTree());
    ASSERT_NE(original, nullptr);
    FileSetValidator* before = original->getFileSetValidator();
    ASSERT_NE(before, nullptr) << original->getLoadError();
    // A rule file that failed to load would leave little to compare, so the test stops here and
    // shows the error.
    ASSERT_FALSE(before->hasLoadError()) << before->getLoadError();

    ValidationOutput output;
    const std::string written = archiveOf(output, saved, *original);
    // A text archive starts with its signature, preceded by its length: serialization::archive has
    // 22 characters. Searching backwards from position 0 tests for a prefix.
    EXPECT_EQ(0u, written.rfind("22 serialization::archive ", 0));

    Validator loaded;
    ASSERT_TRUE(output.loadValidatorFrom(saved, loaded));
    FileSetValidator* after = loaded.getFileSetValidator();
    ASSERT_NE(after, nullptr);

    // Writing the tree read back gives the same archive, object references
    // included: nothing listed was lost, reordered or unshared.
    EXPECT_EQ(written, archiveOf(output, (root / "again").string(), loaded));

    EXPECT_EQ(original->getValidationTime(), loaded.getValidationTime());
    EXPECT_TRUE(loaded.isSendingStarted());
    EXPECT_EQ(before->getValidationTime(), after->getValidationTime());
    EXPECT_EQ(before->getDirectory(), after->getDirectory());
    for (const char* key : {"id_plazo", "mes_plazo", "anno_plazo", "codigo_caja", "estado_plazo"})
        EXPECT_EQ(before->getProperty(key), after->getProperty(key)) << key;
    // The literal value guards against both trees giving the same empty property.
    EXPECT_EQ("345", after->getProperty("id_plazo"));
    EXPECT_EQ(before->getPeriod().getId(), after->getPeriod().getId());
    EXPECT_EQ(before->getPeriod().getPeriodMode(), after->getPeriod().getPeriodMode());
    EXPECT_EQ(before->getPeriod().getIniDate(), after->getPeriod().getIniDate());
    EXPECT_EQ(before->getPeriod().getEndDate(), after->getPeriod().getEndDate());
    EXPECT_EQ(before->getSeverityCounts(), after->getSeverityCounts());
    EXPECT_EQ(before->getFileCounts(), after->getFileCounts());

    ASSERT_EQ(before->getFileValidators().size(), after->getFileValidators().size());
    // These flags record that the example data really reaches the two hard cases, a list of
    // findings cut short and a fractional percentage. Without them a change to the data could let
    // the test pass without trying either.
    bool sawCut = false;
    bool sawFraction = false;
    for (size_t f = 0; f < before->getFileValidators().size(); ++f) {
        FileValidator* a = before->getFileValidators()[f];
        FileValidator* b = after->getFileValidators()[f];
        EXPECT_EQ(a->getFileName(), b->getFileName());
        EXPECT_EQ(a->getRowCount(), b->getRowCount());
        EXPECT_EQ(a->getValidRowCount(), b->getValidRowCount());
        EXPECT_EQ(a->fileFound(), b->fileFound());
        EXPECT_EQ(a->getProperties(), b->getProperties());
        ASSERT_NE(b->getRowValidator(), nullptr);
        EXPECT_EQ(a->getRowValidator()->getSeparator(), b->getRowValidator()->getSeparator());
        expectSameCounts(*a->getRowValidator(), *b->getRowValidator(), a->getFileName());
        const auto checksA = a->getDataTypeValidators();
        const auto checksB = b->getDataTypeValidators();
        ASSERT_EQ(checksA.size(), checksB.size());
        for (size_t c = 0; c < checksA.size(); ++c) {
            expectSameCounts(*checksA[c], *checksB[c], a->getFileName() + " tipo");
            // A check with more findings counted than kept must bring back both numbers; the 130
            // bad branch codes are there to cause this.
            sawCut = sawCut || checksA[c]->countAllResults() > checksA[c]->getResults().size();
        }
        const auto rulesA = a->getRuleValidators();
        const auto rulesB = b->getRuleValidators();
        ASSERT_EQ(rulesA.size(), rulesB.size());
        for (size_t r = 0; r < rulesA.size(); ++r) {
            expectSameCounts(*rulesA[r], *rulesB[r], rulesA[r]->getRuleName());
            EXPECT_EQ(rulesA[r]->getFormula(), rulesB[r]->getFormula());
            // The formula text alone could match while its parsed form was missing, so the loaded
            // rule is also asked for a parse error.
            EXPECT_FALSE(rulesB[r]->hasParseError());
        }
        const auto percentagesA = a->getRequiredPercentageValidators();
        const auto percentagesB = b->getRequiredPercentageValidators();
        ASSERT_EQ(percentagesA.size(), percentagesB.size());
        for (size_t p = 0; p < percentagesA.size(); ++p) {
            // The comparison is exact, without tolerance, so the archive has to keep enough digits
            // for a fraction such as two thirds to come back as the same double.
            EXPECT_EQ(percentagesA[p]->getFoundPercentage(), percentagesB[p]->getFoundPercentage());
            const double found = percentagesA[p]->getFoundPercentage();
            sawFraction = sawFraction || std::floor(found) != found;
        }
        ASSERT_EQ(a->getUniqueValidators().size(), b->getUniqueValidators().size());
        for (size_t u = 0; u < a->getUniqueValidators().size(); ++u)
            expectSameCounts(*a->getUniqueValidators()[u], *b->getUniqueValidators()[u], "unico");
    }
    EXPECT_TRUE(sawCut) << "the folder should give a check more findings than it keeps";
    EXPECT_TRUE(sawFraction) << "the folder should give a percentage that is no whole number";

    const auto referencesA = before->getReferenceValidators();
    const auto referencesB = after->getReferenceValidators();
    ASSERT_EQ(referencesA.size(), referencesB.size());
    // The row counts behind the percentages are compared apart from the findings, since they are
    // counters of their own.
    for (size_t r = 0; r < referencesA.size(); ++r) {
        expectSameCounts(*referencesA[r], *referencesB[r], "referencia");
        EXPECT_EQ(referencesA[r]->getCorrectRows(), referencesB[r]->getCorrectRows());
        EXPECT_EQ(referencesA[r]->getReadRows(), referencesB[r]->getReadRows());
        EXPECT_EQ(referencesA[r]->getTotalRows(), referencesB[r]->getTotalRows());
        EXPECT_EQ(referencesA[r]->getOrigin().getFields(), referencesB[r]->getOrigin().getFields());
    }

    // The help texts share one template processor, now the handler's.
    const auto texts = helpTexts(*after);
    ASSERT_FALSE(texts.empty());
    // Compares pointers, not content: separate processors holding equal values would fail here.
    for (const HelpProvider* text : texts)
        EXPECT_EQ(after->getTagProcessor(), text->getTagProcessor());
    // The text is also rendered once from each tree, which shows that the loaded processor works
    // and is not just present.
    EXPECT_EQ(helpTexts(*before).front()->getHelpText(), texts.front()->getHelpText());

    // The financial report keeps its paths and exact totals.
    ValInformeFinanciero* reportA = before->getInformeFinanciero();
    ValInformeFinanciero* reportB = after->getInformeFinanciero();
    ASSERT_NE(reportB, nullptr);
    EXPECT_EQ(reportA->getXmlFilePath(), reportB->getXmlFilePath());
    EXPECT_EQ(reportA->getSchemaPath(), reportB->getSchemaPath());
    EXPECT_EQ(reportA->getCuadraturas1().size(), reportB->getCuadraturas1().size());
    EXPECT_EQ(reportA->getCuadraturas2().size(), reportB->getCuadraturas2().size());
    EXPECT_EQ(reportA->getCuadraturas3().size(), reportB->getCuadraturas3().size());
    ASSERT_EQ(reportA->getCuadraturas4().size(), reportB->getCuadraturas4().size());
    // The reconciliation with the large totals was added last, so it is the one at the back, with
    // the positive operation first and the negative second.
    const auto& ops = reportB->getCuadraturas4().back()->getOperations();
    ASSERT_EQ(2u, ops.size());
    // Both sides are exact integers of any size. A total that passed through a 64-bit integer or a
    // double would not match.
    EXPECT_EQ(mpz_class("123456789012345678901234567890") + mpz_class("36893488147419103232"),
              ops[0].getTotal());
    EXPECT_EQ(mpz_class("-98765432109876543210987654321"), ops[1].getTotal());
    EXPECT_FALSE(ops[0].hasConditionError());
    EXPECT_EQ(before->getAttachmentsValidator().size(), after->getAttachmentsValidator().size());

    // The same tree cut short in the middle of its checks.
    writeAll(saved, written.substr(0, written.size() / 2));
    // A failed load goes into a tree of its own, leaving the one compared above untouched.
    Validator cut;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(output.loadValidatorFrom(saved, cut));
    EXPECT_EQ(0u, testing::internal::GetCapturedStdout().rfind("Error al deserializar: ", 0));
}

// Checks that rules and conditions can be used after a load, not just read back: the loaded
// objects are run on new rows and must give the results that their formulas call for.
TEST_F(ValidationOutputTest, RebuiltFormulasWorkAfterLoading) {
    // A rule that parses, one that does not, and a flat-file aggregate.
    auto* fileSet = new FileSetValidator((root / "carpeta").string(), 0, PartialValidationOptions());
    auto* file = new FileValidator(false);
    auto* row = new RowValidator("ayuda", "fila", fileSet->getTagProcessor());
    row->addCrossFieldValidator(new ValRule("#A > 0", "R1", "Positivo", "1", 2024, 7, 0, "", "",
                                            fileSet->getTagProcessor(), ""));
    // This formula lacks its right side. The load must still succeed and bring back the rule with
    // its parse error, next to the one that parses.
    row->addCrossFieldValidator(new ValRule("#A >", "R2", "Roto", "1", 2024, 7, 0, "", "",
                                            fileSet->getTagProcessor(), ""));
    file->setRowValidator(row);
    fileSet->addFileValidator(file);
    FieldInfoList fields;
    fields.add(FieldInfo("1", "MONTO", 0, 1));
    // The condition lets through amounts above 10, which tells a rebuilt condition apart from one
    // that accepts any line.
    OpArchivoPlano op("1", "AFI", "carpeta", "a.txt", fields, ";", "#1 > 10", "SUMA", "", {"1"},
                      2024, 7);
    auto* report = new ValInformeFinanciero("2", false, (root / "carpeta").string(), 2024, 7, "10");
    report->addCuadratura4(new IFCuadraturaEntreArchivos(false, "#1 > 0", "", {op}));
    fileSet->setInformeFinanciero(report);
    Validator original(fileSet);

    ValidationOutput output;
    ASSERT_TRUE(output.saveValidatorTo(saved, original));
    // The handler never had a row: its -1 is stored unsigned.
    EXPECT_NE(std::string::npos, readAll(saved).find(" 4294967295 "));
    Validator loaded;
    ASSERT_TRUE(output.loadValidatorFrom(saved, loaded));

    FileSetValidator* after = loaded.getFileSetValidator();
    ASSERT_NE(after, nullptr);
    // The stored 4294967295 is 2^32 - 1 and must turn back into -1, the value that says no row has
    // been read.
    EXPECT_EQ(-1, after->getResultHandler().getCurrentRow());
    const auto rules = after->getFileValidators().at(0)->getRuleValidators();
    ASSERT_EQ(2u, rules.size());
    EXPECT_FALSE(rules[0]->hasParseError());
    EXPECT_TRUE(rules[1]->hasParseError());

    // A context for the loaded tree: it uses that tree's own result handler, and the field list is
    // registered under the file name AFI that the operation was built with.
    FileSetInfo info;
    info.addFile("AFI", fields);
    PartialValidationOptions options;
    ValidationContext context(&after->getResultHandler(), nullptr, info, &options);
    // The rule gets its field list before it is run. With the formula #A > 0, the row with 5
    // passes and the one with -5 does not.
    rules[0]->setFieldInfoList(fields);
    EXPECT_TRUE(rules[0]->validate({"5"}, context));
    EXPECT_FALSE(rules[0]->validate({"-5"}, context));

    // The lines are run on a copy, which leaves the operation in the tree alone. Of 11 and 3 just
    // the first is above 10, so the total is 11.
    OpArchivoPlano copy = after->getInformeFinanciero()->getCuadraturas4().at(0)->getOperations().at(0);
    copy.processLine(1, {"11"}, context, after);
    copy.processLine(2, {"3"}, context, after);
    EXPECT_EQ(mpz_class(11), copy.getTotal());
}

TEST_F(ValidationOutputTest, RootWithoutFileSetKeepsItsLoadError) {
    Validator original;
    // The text has a line break, two blanks in a row and a blank at the end. A format that split
    // on blanks would lose these, so they must come back exactly.
    original.setLoadError("No fue posible leer las validaciones:\n  línea 3 ");
    ValidationOutput output;
    ASSERT_TRUE(output.saveValidatorTo(saved, original));
    Validator loaded;
    ASSERT_TRUE(output.loadValidatorFrom(saved, loaded));
    // A tree without a file set is a valid state that can be saved: the null pointer must come
    // back as null together with the error.
    EXPECT_EQ(nullptr, loaded.getFileSetValidator());
    EXPECT_EQ("No fue posible leer las validaciones:\n  línea 3 ", loaded.getLoadError());
}

// Having no saved tree yet is a normal state and not damage, so the caller gets false without a
// message, unlike in the damaged cases.
TEST_F(ValidationOutputTest, MissingFileIsFalseAndSilent) {
    Validator loaded;
    ValidationOutput output;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(output.loadValidatorFrom(saved, loaded));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(ValidationOutputTest, DamagedFilesAreFalseWithTheReason) {
    Validator source;
    source.setLoadError("texto con  blancos\ny saltos");
    ValidationOutput output;
    ASSERT_TRUE(output.saveValidatorTo(saved, source));
    // A real archive serves as the base for the cases that cut it or alter it.
    const std::string good = readAll(saved);

    // The cases fail at different points of the load: no content at all, a wrong signature, data
    // that ends early, and a class version newer than the program knows.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"other text", "<validaciones/>\n"},
        {"foreign header", "22 serialization::archivo 18 0 0\n"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"newer class version", [&good] {
             // The root's class information follows the header: its version
             // is the third number after "archive 18".
             std::string text = good;
             // The search starts 10 characters after the start of the word archive, past the
             // library's version number. The replacement has the same length, so a single digit
             // changes and the rest of the archive stays readable.
             const size_t at = text.find(" 0 0 ", text.find("archive") + 10);
             return at == std::string::npos ? std::string("x") : text.replace(at, 5, " 0 1 ");
         }()},
    };
    for (const auto& c : cases) {
        writeAll(saved, c.content);
        // Each case loads into a new tree, so nothing left by a failed load reaches the next case.
        Validator loaded;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(output.loadValidatorFrom(saved, loaded)) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, printed.rfind("Error al deserializar: ", 0)) << c.name << ": " << printed;
        // Longer than the bare prefix with its line break, so a reason must stand between them.
        EXPECT_GT(printed.size(), std::string("Error al deserializar: \n").size()) << c.name;
    }
}

// A check the archive does not know: writing a tree that holds it fails
// half-way through.
class UnregisteredCheck : public CrossFileValidator {
public:
    // The bodies do the least that the base class demands. The tree with this check is saved
    // without being validated, so their results play no part.
    bool validate(ValidationContext&) override { return true; }
    bool canValidate(const std::map<std::string, bool>&) override { return true; }
    void validationAborted(const std::map<std::string, bool>&) override {}
    void skipValidation(int32_t, const std::map<std::string, bool>&, ValidationContext&) override {}
};

TEST_F(ValidationOutputTest, FailedSaveReportsAndKeepsThePreviousFile) {
    ValidationOutput output;
    Validator first;
    // This first archive is the good one whose bytes must survive the failed save further down.
    first.setLoadError("la anterior");
    ASSERT_TRUE(output.saveValidatorTo(saved, first));
    const std::string previous = readAll(saved);

    auto* fileSet = new FileSetValidator("carpeta", 0, PartialValidationOptions());
    // The save meets this check through a pointer to its base class, and Boost refuses to write a
    // derived class that was not registered with it.
    fileSet->addCrossFileValidator(new UnregisteredCheck());
    Validator broken(fileSet);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(output.saveValidatorTo(saved, broken));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("No fue posible guardar la validación")) << printed;

    // By now part of the new archive may have been produced, and the file under the final name
    // must still be the earlier one, unchanged.
    EXPECT_EQ(previous, readAll(saved));
    // The data folder starts empty in this test, so the single entry expected is the earlier
    // archive.
    size_t entries = 0;
    for (fs::directory_iterator it(root / "data"), end; it != end; ++it)
        ++entries;
    EXPECT_EQ(1u, entries) << "no temporary file may be left behind";

    // A folder that cannot be created (a file stands in its way).
    writeAll(root / "bloqueo", "x");
    // The tree saved here is the one that worked before, so the failure can come just from the
    // path, whose parent is an ordinary file.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(output.saveValidatorTo((root / "bloqueo" / "ser_valid").string(), first));
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("No fue posible guardar la validación"));
}

// Saves `validator` in a child process whose files may not grow beyond
// `limit` bytes, which fails the writes as a full disk does. What the save
// printed; `saved` tells whether it reported success.
std::string saveUnderSizeLimit(const std::string& path, const Validator& validator,
                               rlim_t limit, bool& saved) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    // The limit is applied in a child because it holds for the whole process and, with its hard
    // value lowered too, could not normally be raised again for the tests that follow.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Standard output goes into the pipe, which carries what the save prints back to the
        // parent.
        dup2(channel[1], 1);
        // By default this signal ends the process when a write passes the limit. Ignored, the
        // write fails with EFBIG and the save can report it.
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit size = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        const bool ok = ValidationOutput().saveValidatorTo(path, validator);
        // The exit below does not flush the C++ streams, so without this line a buffered message
        // would be lost.
        std::cout.flush();
        // Leaves without running the exit handlers and static destructors that the child inherited
        // from the test program. The status carries the result of the save.
        _exit(ok ? 0 : 1);
    }
    // The parent gives up its writing end; while it stayed open, the loop below would wait for
    // ever, as the pipe would never report its end.
    close(channel[1]);
    std::string printed;
    char block[4096];
    // The output is read to its end before waiting for the child. The other way round, a child
    // that filled the pipe would block on writing while the parent waited for it.
    for (ssize_t n; (n = read(channel[0], block, sizeof block)) > 0;) printed.append(block, n);
    close(channel[0]);
    int status = 0;
    // The conditions are tested in order: a fork that failed gives -1 and stops at the first,
    // before the wait, and a child killed by a signal does not count as success.
    saved = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0;
    return printed;
}

// A disk that fills up during the save, early or late: the reason shown is
// the system's, not the serialization library's.
TEST_F(ValidationOutputTest, SaveOnAFullDiskGivesTheSystemsReason) {
    std::unique_ptr<Validator> validator(runExampleTree());
    ASSERT_TRUE(validator && validator->getFileSetValidator());
    const fs::path whole = root / "entero";
    // A save without a limit comes first and gives the full size, from which the limits are worked
    // out.
    ASSERT_TRUE(ValidationOutput().saveValidatorTo(whole.string(), *validator));
    const rlim_t size = static_cast<rlim_t>(fs::file_size(whole));

    // With 0 the first byte already fails, a third and a half fail in the middle, and one byte
    // less than the size fails at the very end, where the error may surface as late as the last
    // flush of buffered data.
    for (rlim_t limit : {rlim_t(0), size / 3, size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        // Starts as true, so that the false expected below has to come from the helper. It is a
        // different variable from the fixture's saved, which holds the path.
        bool saved_ = true;
        const std::string printed = saveUnderSizeLimit(saved, *validator, limit, saved_);
        EXPECT_FALSE(saved_);
        EXPECT_NE(std::string::npos,
                  printed.find("No fue posible guardar la validación en " + saved + ": " +
                               std::strerror(EFBIG)))
            << printed;
        // No archive existed before, so a partial one under the final name would be a leftover of
        // the failed save.
        EXPECT_FALSE(fs::exists(saved));
        // The data folder also holds the stored rules here, so names are checked rather than
        // entries counted: none may begin with ser_valid, which covers temporary files named after
        // the archive.
        for (fs::directory_iterator it(root / "data"), end; it != end; ++it)
            EXPECT_NE(0u, it->path().filename().string().find("ser_valid")) << it->path();
    }
}

TEST_F(ValidationOutputTest, DefaultFileIsUnderTheStartDirectory) {
    // The default follows the program's start directory, while the other tests pass their own
    // paths and so leave this file alone.
    EXPECT_EQ((fs::path(startDirectory()) / "data" / "ser_valid").string(),
              ValidationOutput::savedValidatorPath());
}

}  // namespace
