/*
 * Runs complete validations over a small folder and checks how one failing part affects the
 * others. The fixture writes the data files and builds the tree of validators by hand; run()
 * validates it, captures the printed summary and then delivers the queued progress to the target.
 * A file found bad in its first pass causes the references that touch it to be skipped, while the
 * remaining checks, the report and the attachments still run. The last tests need no run: they
 * cover lookups, default values and load errors.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <glib.h>
#include <gtest/gtest.h>

#include "CrossFileValidator.h"
#include "CrossRowValidator.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "IntegrityChecker.h"
#include "RowValidator.h"
#include "TempDir.h"
#include "ValInformeFinanciero.h"
#include "ValReference.h"
#include "ValidationProgressTarget.h"
#include "ValidationStatus.h"
#include "Validator.h"

namespace {

using Progress = std::vector<std::pair<std::string, double>>;

class RecordingTarget : public ValidationProgressTarget {
public:
    void updateValidatingStatus(const std::string& text, double fraction) override {
        progress.emplace_back(text, fraction);
    }
    // Text and fraction of each update in order of arrival, so that whole sequences can be
    // compared.
    Progress progress;
};

// A check across files that fails in the way P30 is about: by throwing.
class ThrowingCrossFile : public CrossFileValidator {
public:
    ThrowingCrossFile() : CrossFileValidator(false, "prueba") {}
    bool validate(ValidationContext&) override { throw std::runtime_error("fallo de prueba"); }
    // Accepts whatever validity the files have, so the check is run even though B is bad in the
    // tree it is added to.
    bool canValidate(const std::map<std::string, bool>&) override { return true; }
    void validationAborted(const std::map<std::string, bool>&) override {}
    void skipValidation(int32_t, const std::map<std::string, bool>&, ValidationContext&) override {}
};

// Counts its runs, so a test can see that the loop went on.
class CountingCrossFile : public CrossFileValidator {
public:
    CountingCrossFile() : CrossFileValidator(false, "prueba") {}
    // Counts the run and reports success in one expression, as the counter is above 0 after the
    // increment.
    bool validate(ValidationContext&) override { return ++runs > 0; }
    bool canValidate(const std::map<std::string, bool>&) override { return true; }
    void validationAborted(const std::map<std::string, bool>&) override {}
    void skipValidation(int32_t, const std::map<std::string, bool>&, ValidationContext&) override {}
    int runs = 0;
};

class ThrowingCrossRow : public CrossRowValidator {
public:
    // Registered for the first pass, so the failure makes its file invalid before the references
    // from that file are decided.
    ThrowingCrossRow() : CrossRowValidator(false, kPreCrossFilePass) {}
    bool validate(const std::string&, const std::string&, ValidationContext&) override {
        throw std::out_of_range("map::at");
    }
    void skipValidation(int32_t, ValidationContext&) override {}
    void reportSkipped(ValidationContext&) override {}
};

// A folder of data files A (a.txt), B (b.txt, required, never written) and
// C (c.txt), two fields each separated by ";", with references A -> B and
// A -> C.
class FileSetValidatorTest : public ::testing::Test {
protected:
    FileSetValidatorTest() {
        // a.txt and c.txt share the codes 1 and 2, so the reference A -> C holds until a test
        // rewrites a file or makes a check fail.
        write("a.txt", "1;x\n2;y\n");
        write("c.txt", "1;z\n2;w\n");
    }

    void write(const std::string& name, const std::string& content) { tmp.write(name, content); }

    FileSetValidator* buildTree(int32_t errorLimit) {
        // Returned as a plain pointer that the caller has to hand on: Queries keeps it in a
        // unique_ptr, the other tests give it to a Validator. toB and toC point into the tree
        // built last and may only be used while it exists.
        auto* fileSet = new FileSetValidator(folder, errorLimit, PartialValidationOptions());
        fileSet->setErrorsCsvPath(folder + "/data/errores.csv");
        fileSet->setProperty("anno_plazo", "2015");
        fileSet->setProperty("mes_plazo", "6");
        for (const char* code : {"A", "B", "C"}) {
            auto* file = new FileValidator(false);
            // Shifts the code letter to lower case: 'B' + 'a' - 'A' is 'b', which gives "b.txt".
            std::string name = std::string(1, static_cast<char>(code[0] + 'a' - 'A')) + ".txt";
            file->setFileName(name);
            // Only B is required, which turns its absence into an error.
            file->setRequired(std::string(code) == "B" ? 1 : 0);
            // The arguments are position, id, name and type: id "1" is column 0, the code that the
            // references compare.
            file->addField(0, "1", "Codigo", 1);
            file->addField(1, "2", "Nombre", 2);
            auto* rows = new RowValidator("", "Se esperaban #CAMPOS_ESPERADOS campos", nullptr);
            rows->setSeparator(";");
            rows->setFieldCount(2);
            file->setRowValidator(rows);
            // findFileValidator() finds a file by this property, so it has to be set before
            // reference() asks for the file.
            file->setProperty("codigo_archivo", code);
            fileSet->addFileValidator(file);
        }
        // Built after the loop because reference() looks up the file it starts from in the
        // finished set.
        toB = reference(fileSet, "A", "a.txt", "B", "b.txt");
        toC = reference(fileSet, "A", "a.txt", "C", "c.txt");
        fileSet->addCrossFileValidator(toB);
        fileSet->addCrossFileValidator(toC);
        fileSet->setInformeFinanciero(new ValInformeFinanciero("1", false, folder, 2015, 6, "10"));
        fileSet->getAttachmentsValidator().push_back(
            Attachment("cuadro.xml", "cuadro.xsd", "10", "Caja", "2015", "6"));
        return fileSet;
    }

    ValReference* reference(FileSetValidator* fileSet, const std::string& from,
                            const std::string& fromName, const std::string& to,
                            const std::string& toName) {
        // The lookup returns nullptr for an unknown code, so `from` must already be in the set.
        // The same field list is then used for the destination, which fits because the files in
        // this tree have identical fields.
        FieldInfoList fields = fileSet->findFileValidator(from)->getFieldInfoList();
        auto* check = new ValReference(
            false, ReferenceFileInfo(folder, from, FieldTuple{"1"}, "VERDADERO", fromName, ";", fields),
            "IGUALDAD", 0, "", nullptr, 2015, 6);
        check->addDestination(
            ReferenceFileInfo(folder, to, FieldTuple{"1"}, "VERDADERO", toName, ";", fields));
        return check;
    }

    // Runs the tree and returns what it printed; progress lands in `target`.
    std::string run(Validator& validator) {
        ValidationStatus status(&target);
        testing::internal::CaptureStdout();
        validator.validate(&status);
        std::string out = testing::internal::GetCapturedStdout();
        // The updates wait in the GLib main context. They are delivered while status still exists
        // and before a test looks at target.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return out;
    }

    Progress validandoTexts() const {
        Progress texts;
        // Keeps the updates that name a file and leaves out the line counters, which begin with
        // the same word. rfind with start 0 can match at index 0 only, so it serves as a prefix
        // test.
        for (const auto& entry : target.progress)
            if (entry.first.rfind("Validando ", 0) == 0 &&
                entry.first.rfind("Validando linea", 0) != 0)
                texts.push_back(entry);
        return texts;
    }

    TempDir tmp{"tarnel-fileset"};
    std::string folder{tmp.path()};
    RecordingTarget target;
    ValReference* toB = nullptr;
    ValReference* toC = nullptr;
};

TEST_F(FileSetValidatorTest, MissingRequiredFileIsBadAndItsReferenceSkipped) {
    Validator validator(buildTree(50));
    std::string out = run(validator);
    FileSetValidator* fileSet = validator.getFileSetValidator();

    const std::string dashes(33, '-');
    EXPECT_NE(out.find(dashes + "\nResumen validaciones individuales por archivo\n"
                                "A     good\nB     bad\nC     good\n" +
                       dashes + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("-- Validacion terminada -- \n"), std::string::npos);

    // The fraction is the place of the file among three, and the sequence appears twice, once for
    // each pass. b.txt keeps its place in both although it does not exist.
    const Progress expected = {{"Validando a.txt", 1.0 / 3}, {"Validando b.txt", 2.0 / 3},
                               {"Validando c.txt", 1.0},     {"Validando a.txt", 1.0 / 3},
                               {"Validando b.txt", 2.0 / 3}, {"Validando c.txt", 1.0}};
    EXPECT_EQ(validandoTexts(), expected);
    // Stops the test before [0] is read if hardly any progress came in.
    ASSERT_GE(target.progress.size(), 3u);
    EXPECT_EQ(target.progress[0], std::make_pair("Registrando " + folder + "/a.txt", -1.0));

    // B is bad, so the reference to it is not checked and leaves one non-blocking notice, while
    // the reference to C runs normally.
    EXPECT_FALSE(toB->wasChecked());
    EXPECT_EQ(toB->countResults(ERROR_NO_BLOQUEANTE), 1u);  // the skip notice
    EXPECT_TRUE(toC->wasChecked());
    EXPECT_FALSE(toC->hasErrors());

    EXPECT_TRUE(fileSet->fileHasErrors("B"));
    EXPECT_FALSE(fileSet->fileHasErrors("A"));
    // The notice of a skipped reference counts for the file the reference starts from. Being
    // non-blocking, it leaves A "good" in the summary and valid in the report.
    EXPECT_TRUE(fileSet->fileHasNonBlockingErrors("A"));  // its reference to B
    EXPECT_TRUE(validator.hasErrors());

    // The report gets the validity after the second pass; attachments ran.
    std::map<std::string, bool> validity = {{"A", true}, {"B", false}, {"C", true}};
    EXPECT_EQ(fileSet->getInformeFinanciero()->getFileValidity(), validity);
    EXPECT_TRUE(fileSet->getAttachmentsValidator().wasValidated());

    // Three data files, the attachment and the report; the root's own first.
    auto* extra = new IntegrityChecker(folder + "/paquete.7z");
    validator.addIntegrityChecker(extra);
    std::vector<IntegrityChecker*> checkers = validator.getIntegrityCheckers();
    ASSERT_EQ(checkers.size(), 6u);
    EXPECT_EQ(checkers[0], extra);
    EXPECT_EQ(checkers[4]->getPath(), folder + "/cuadro.xml");
    // Made up of "10", the year 2015 and the month 6 padded to two digits.
    EXPECT_EQ(checkers[5]->getPath(), folder + "/10_IF_201506.xml");
    // Nothing in the test writes this file, so the run itself must have.
    EXPECT_TRUE(boost::filesystem::exists(folder + "/data/errores.csv"));
}

TEST_F(FileSetValidatorTest, FileStoppedAtItsErrorLimitCountsAsBad) {
    // Three values where two fields are expected, so every row is an error. With a limit of 2 the
    // second row ends the file and the third is not read.
    write("c.txt", "1;z;extra\n2;z;extra\n3;z;extra\n");
    Validator validator(buildTree(2));
    std::string out = run(validator);

    EXPECT_NE(out.find("A     good\nB     bad\nC     bad\n"), std::string::npos) << out;
    // C gets no second pass; the others keep their places.
    const Progress expected = {{"Validando a.txt", 1.0 / 3}, {"Validando b.txt", 2.0 / 3},
                               {"Validando c.txt", 1.0},     {"Validando a.txt", 1.0 / 3},
                               {"Validando b.txt", 2.0 / 3}};
    EXPECT_EQ(validandoTexts(), expected);
    FileValidator* c = validator.getFileSetValidator()->findFileValidator("C");
    EXPECT_EQ(c->getRowValidator()->countResults(ERROR), 2u);  // row 3 not read
    EXPECT_FALSE(toC->wasChecked());
    // Checked before [0] is used, and it also shows that the skipped reference left one notice and
    // nothing else.
    ASSERT_EQ(toC->getResults().size(), 1u);
    EXPECT_NE(toC->getResults()[0].getMessage().find("contienen errores de formato o bien no existen"),
              std::string::npos);  // skipped with reason 0
}

TEST_F(FileSetValidatorTest, FailingChecksBecomeErrorsAndTheRunFinishes) {
    // The pointer is kept because the tree is still inspected after the Validator has received it.
    FileSetValidator* fileSet = buildTree(50);
    fileSet->findFileValidator("A")->addCrossRowValidator(new ThrowingCrossRow());
    auto* thrower = new ThrowingCrossFile();
    auto* counter = new CountingCrossFile();
    fileSet->addCrossFileValidator(thrower);
    // Added behind the throwing check on purpose: its single run shows that the loop went on after
    // the exception.
    fileSet->addCrossFileValidator(counter);
    Validator validator(fileSet);
    std::string out = run(validator);

    EXPECT_NE(out.find("A     bad\n"), std::string::npos) << out;
    FileValidator* a = fileSet->findFileValidator("A");
    // An exception from a row check is recorded on the file that the check belongs to, with the
    // text of what() after the prefix. The failure of a check across files is recorded on that
    // check itself, as seen below.
    ASSERT_EQ(a->getResults().size(), 1u);
    EXPECT_EQ(a->getResults()[0].getSeverity(), ERROR);
    EXPECT_EQ(a->getResults()[0].getMessage(), "Error inesperado: map::at");
    EXPECT_FALSE(toC->wasChecked());  // A is no longer valid

    ASSERT_EQ(thrower->getResults().size(), 1u);
    EXPECT_EQ(thrower->getResults()[0].getSeverity(), ERROR);
    EXPECT_EQ(thrower->getResults()[0].getMessage(), "Error inesperado: fallo de prueba");
    EXPECT_EQ(counter->runs, 1);
    EXPECT_TRUE(fileSet->getAttachmentsValidator().wasValidated());
    EXPECT_NE(out.find("-- Validacion terminada -- "), std::string::npos);
}

TEST_F(FileSetValidatorTest, RunWithoutFilesStillRunsReportAndAttachments) {
    auto* fileSet = new FileSetValidator(folder, 50, PartialValidationOptions());
    fileSet->setErrorsCsvPath(folder + "/data/errores.csv");
    fileSet->setInformeFinanciero(new ValInformeFinanciero("1", false, folder, 2015, 6, "10"));
    Validator validator(fileSet);
    run(validator);
    EXPECT_TRUE(validandoTexts().empty());
    EXPECT_TRUE(fileSet->getAttachmentsValidator().wasValidated());
    // With no files the report is still run, but the validity it receives has no entries.
    EXPECT_TRUE(fileSet->getInformeFinanciero()->getFileValidity().empty());
    // A time is recorded even for an empty run; before a run it is 0.
    EXPECT_NE(validator.getValidationTime(), 0);
}

TEST_F(FileSetValidatorTest, Queries) {
    std::unique_ptr<FileSetValidator> fileSet(buildTree(50));
    EXPECT_EQ(fileSet->getProperty("nunca"), "");
    EXPECT_EQ(fileSet->getProperty("anno_plazo"), "2015");

    auto* duplicate = new FileValidator(false);
    duplicate->setProperty("codigo_archivo", "A");
    fileSet->addFileValidator(duplicate);
    // The first file added under a code wins. The duplicate stays in the set but is not reached
    // through its code.
    EXPECT_EQ(fileSet->findFileValidator("A"), fileSet->getFileValidators()[0]);
    EXPECT_EQ(fileSet->findFileValidator("Z"), nullptr);

    EXPECT_EQ(fileSet->getReferenceValidators().size(), 2u);
    EXPECT_EQ(fileSet->getReferencesFrom("A").size(), 2u);
    EXPECT_TRUE(fileSet->getReferencesFrom("B").empty());

    fileSet->setLoadError("primero");
    // The first load error is kept and later ones are ignored, so the message names the earliest
    // failure.
    fileSet->setLoadError("segundo");
    EXPECT_TRUE(fileSet->hasLoadError());
    EXPECT_EQ(fileSet->getLoadError(), "primero");

    // Without a folder of its own, the set places the list of errors below the start directory.
    FileSetValidator unset;
    EXPECT_EQ(unset.getErrorsCsvPath(), startDirectory() + "/data/errores.csv");
}

TEST(ValidatorTest, LoadErrorsAndResultsWithoutFileSet) {
    Validator empty;
    // A validator without a file set counts as failed to load even while it has no message, so
    // hasLoadError() must be asked rather than testing the text.
    EXPECT_TRUE(empty.hasLoadError());
    EXPECT_EQ(empty.getLoadError(), "");
    for (ValResultSeverity severity : {ERROR, ERROR_NO_BLOQUEANTE, OMITIR_VALIDACIONES,
                                       VALIDACION_PARCIAL, ADVERTENCIA, INFORMACION})
        EXPECT_FALSE(empty.hasResults(severity));
    empty.setLoadError("No se encontró valor: x");
    // The earlier message stays; only an empty one is replaced.
    empty.setLoadError("otro");
    EXPECT_EQ(empty.getLoadError(), "No se encontró valor: x");
    EXPECT_TRUE(empty.getIntegrityCheckers().empty());
    EXPECT_FALSE(empty.isSendingStarted());
    empty.setSendingStarted();
    EXPECT_TRUE(empty.isSendingStarted());

    auto* fileSet = new FileSetValidator("/d", 50, PartialValidationOptions());
    Validator withFileSet(fileSet);
    EXPECT_FALSE(withFileSet.hasLoadError());
    // Set after the Validator was built and still seen through it: load errors are looked up in
    // the file set at the time of the question, not taken over at construction.
    fileSet->setLoadError("del conjunto");
    EXPECT_TRUE(withFileSet.hasLoadError());
    EXPECT_EQ(withFileSet.getLoadError(), "del conjunto");
    EXPECT_EQ(withFileSet.getValidationTime(), 0);
}

}  // namespace
