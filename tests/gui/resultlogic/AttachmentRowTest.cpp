// The statistical-tables tab: compliance and the message of a table's
// details button.

#include <gtest/gtest.h>

#include <string>

#include "Attachment.h"
#include "AttachmentRow.h"
#include "EngineRun.h"
#include "ExampleFolders.h"
#include "ValResultHandler.h"

namespace {

// Gives the attachment one finding per severity, in list order and numbered from 1, so a test can
// tell from the text which finding was used.
Attachment table(ValResultHandler& handler, std::initializer_list<ValResultSeverity> results) {
    Attachment attachment("ce01.xml", "ce01.xsd", "10", "Caja", "2024", "7");
    handler.setCurrentFile("ce01.xml", FieldInfoList());
    int n = 0;
    for (ValResultSeverity severity : results)
        handler.addResult(&attachment, severity, ARCHIVO, RESUMEN_XML, "hallazgo " +
                          std::to_string(++n));
    return attachment;
}

// ERROR_NO_BLOQUEANTE breaks compliance just as ERROR does, while the four severities of the
// second case together do not. A table without findings complies.
TEST(AttachmentRowTest, OnlyErrorsCountAgainstATable) {
    ValResultHandler handler;
    const struct {
        std::initializer_list<ValResultSeverity> results;
        bool complies;
    } cases[] = {
        {{}, true},
        {{ADVERTENCIA, INFORMACION, OMITIR_VALIDACIONES, VALIDACION_PARCIAL}, true},
        {{ADVERTENCIA, ERROR_NO_BLOQUEANTE}, false},
        {{ERROR}, false},
    };
    for (const auto& c : cases) {
        const AttachmentRow row(table(handler, c.results));
        EXPECT_EQ(row.name, "ce01.xml");
        EXPECT_EQ(row.complies, c.complies);
        EXPECT_EQ(row.compliance, c.complies ? "<span color=\"#669933\">Sí</span>"
                                             : "<span color=\"red\">No</span>");
        // The message is that of the first finding, whatever its severity: in the third case the
        // warning's "hallazgo 1" is shown although the second finding is what breaks compliance.
        EXPECT_EQ(row.message, c.results.size() == 0 ? "" : "hallazgo 1");
    }
}

TEST(AttachmentRowTest, MissingTableOfARun) {
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet = example::runExample(run, example::kAfiliados);
    ASSERT_NE(fileSet, nullptr);
    ASSERT_EQ(fileSet->getAttachmentsValidator().size(), 1u);
    const Attachment& attachment = fileSet->getAttachmentsValidator()[0];
    const AttachmentRow row(attachment);
    EXPECT_FALSE(row.complies);
    EXPECT_EQ(row.compliance, "<span color=\"red\">No</span>");
    // Stops here on an empty list, since front() on the next line needs at least one finding.
    ASSERT_FALSE(attachment.getResults().empty());
    EXPECT_EQ(row.message, attachment.getResults().front().getMessage());
    // Asks only for the table's file name, so the rest of the wording may change without breaking
    // the test.
    EXPECT_NE(row.message.find("ce01.xml"), std::string::npos) << row.message;
}

}  // namespace
