// The statistical-tables tab through the X server: compliance, the details
// button and the message its dialog shows.

#include <gtest/gtest.h>

#include "Attachment.h"
#include "AttachmentsValidator.h"
#include "EngineRun.h"
#include "ExampleFolders.h"
#include "ResultViewSupport.h"
#include "TabCuadrosEstadisticos.h"

namespace {

// Checks the statistical-tables tab in a live window, first with attachments made by hand, then
// with those of a real engine run. `table` records findings through the shared `handler`;
// `showTables` builds the tab from the attachments, finds its table on the GUI thread and passes
// it to the script. Scripts read cells inside `onGui`, but click and wait for the dialog outside
// it, and they see the dialog gone before they end.
class StatisticalTablesTest : public ResultViewTest {
protected:
    // Shows the tab of `attachments` in a window and runs `script` with its
    // table.
    void showTables(const AttachmentsValidator& attachments, const std::string& shot,
                    const std::function<void(GuiDriver&, Gtk::Table&)>& script) {
        Gtk::Window window;
        window.set_title("Cuadros");
        window.set_default_size(800, 400);
        // The builder is a temporary that is gone after this statement, so the widget it returns,
        // and the details click made later, must work without it.
        window.add(*TabCuadrosEstadisticos(&window).build(attachments));
        GuiDriver::runWindow(window, [&](GuiDriver& ui) {
            ASSERT_TRUE(ui.waitForWindow("Cuadros"));
            Gtk::Table* table = ui.onGui([&] {
                Gtk::Frame* frame = sectionOf(window, "Cuadros estadísticos");
                return frame == nullptr ? nullptr : &tableOf(*frame);
            });
            // A missing section gives null here, and the fatal check then leaves only this lambda:
            // the script is skipped, and `showTables` returns to the test as usual.
            ASSERT_NE(table, nullptr);
            ui.screenshot(shot);
            script(ui, *table);
        });
    }

    // A table named `name` holding one finding of each severity given.
    Attachment table(const std::string& name, std::initializer_list<ValResultSeverity> results,
                     const std::string& message) {
        Attachment attachment(name, "ce01.xsd", "10", "Caja Norte", "2024", "07");
        handler.setCurrentFile(name, FieldInfoList());
        for (ValResultSeverity severity : results)
            handler.addResult(&attachment, severity, ARCHIVO, RESUMEN_XML, message);
        return attachment;
    }

    ValResultHandler handler;
};

TEST_F(StatisticalTablesTest, ComplianceAndTheFirstFindingOfATableThatFails) {
    AttachmentsValidator attachments;
    attachments.push_back(table("ce01.xml", {ADVERTENCIA}, "Solo un aviso"));
    attachments.push_back(
        table("ce02.xml", {ERROR_NO_BLOQUEANTE}, "El cuadro no cumple <ZONA_1> & más"));
    showTables(attachments, "cuadros", [](GuiDriver& ui, Gtk::Table& rows) {
        Gtk::Widget* details = ui.onGui([&] {
            EXPECT_EQ(textAt(rows, 0, 0), "Archivo");
            EXPECT_EQ(textAt(rows, 0, 1), "ce01.xml");
            // A warning alone still counts as compliance: the row reads Sí in green and has a
            // plain dash instead of a box to click.
            EXPECT_EQ(markupAt(rows, 1, 1), "<span color=\"#669933\">Sí</span>");
            EXPECT_EQ(textAt(rows, 2, 1), "-");
            EXPECT_EQ(textAt(rows, 0, 2), "ce02.xml");
            EXPECT_EQ(markupAt(rows, 1, 2), "<span color=\"red\">No</span>");
            return cellAt(rows, 2, 2);
        });
        ASSERT_NE(dynamic_cast<Gtk::EventBox*>(details), nullptr);
        ui.click(details);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        // The angle brackets and ampersand must come through unchanged; a dialog that took the
        // message for markup could not show them this way.
        EXPECT_TRUE(contains(ui.windowLabels("Error"), "El cuadro no cumple <ZONA_1> & más"));
        ui.screenshot("mensaje");
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        ui.waitForWindowGone("Error");
    });
}

TEST_F(StatisticalTablesTest, MissingTableOfARunAndNoTablesAtAll) {
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet = example::runExample(run, example::kAfiliados);
    ASSERT_NE(fileSet, nullptr);
    const AttachmentsValidator& attachments = fileSet->getAttachmentsValidator();
    ASSERT_EQ(attachments.size(), 1u);
    ASSERT_FALSE(attachments[0].getResults().empty());
    // The expected text is read from the run's own first finding, so the test does not depend on
    // the engine's wording.
    const std::string message = attachments[0].getResults().front().getMessage();
    showTables(attachments, "cuadro-ausente", [&](GuiDriver& ui, Gtk::Table& rows) {
        EXPECT_EQ(ui.onGui([&] { return markupAt(rows, 1, 1); }), "<span color=\"red\">No</span>");
        ui.click(ui.onGui([&] { return cellAt(rows, 2, 1); }));
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(contains(ui.windowLabels("Error"), message));
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        ui.waitForWindowGone("Error");
    });

    showTables(AttachmentsValidator(), "sin-cuadros", [](GuiDriver& ui, Gtk::Table& rows) {
        ui.onGui([&] {
            // Only the three header cells: with no attachments the table gets no row and no
            // separator.
            EXPECT_EQ(rows.get_children().size(), 3u);
            EXPECT_EQ(textAt(rows, 2, 0), "Detalles");
        });
    });
}

}  // namespace
