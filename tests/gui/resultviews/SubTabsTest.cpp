// The four views of a file's result notebook through the X server: summary
// frames, the rules warning, percentages, references, the details dialog a
// click opens, and outside text shown as written; on trees from real runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "ResultPage.h"
#include "ResultViewSupport.h"

namespace {

// Checks what the pages of a file's result notebook show, cell by cell, on results the engine
// produced. A test gets a result tree from `runOver`, or from `run` directly, and hands it to
// `onPage`, which builds one page and runs the checks on the GUI thread; tests that click a
// details box use `showTab` and drive the dialog themselves. Colours are compared as exact label
// markup. The engine run is fixture state: a test that needs other rules replaces it before asking
// for results.
const char* const kGreen = "#669933";

std::string coloured(const std::string& text, const std::string& colour) {
    return "<span color=\"" + colour + "\">" + text + "</span>";
}

class SubTabsTest : public ResultViewTest {
protected:
    // Both files are passed as text, so a run with one file missing, which needs a null pointer,
    // cannot be asked for here. It uses whichever engine run is in `run` at the time of the call.
    FileSetValidator* runOver(const std::string& afiliados, const std::string& sucursales,
                              const PartialValidationOptions& options = PartialValidationOptions(),
                              int32_t errorLimit = 0) {
        return example::runExample(*run, afiliados.c_str(), sucursales.c_str(), options,
                                   errorLimit);
    }

    // Brings `page` of `fileCode` to the front and runs `check` on its view
    // on the GUI thread, then takes the screenshot `shot`.
    void onPage(FileSetValidator* fileSet, const std::string& fileCode, int page,
                const std::string& shot, const std::function<void(Gtk::Widget&)>& check) {
        // Callers may pass a run's result unchecked: null fails here and ends only `onPage`, so
        // the calling test goes on to its next step.
        ASSERT_NE(fileSet, nullptr);
        showTab(fileSet, fileCode, [&](GuiDriver& ui, TabValidationResults& tab) {
            ui.onGui([&] {
                tab.build(page);
                Gtk::Widget* view = viewOf(resultNotebook(), page);
                // The fatal check leaves just this inner lambda: `check` is not run, but the
                // screenshot below is still taken when a name was given.
                ASSERT_NE(view, nullptr);
                check(*view);
            });
            if (!shot.empty()) ui.screenshot(shot);
        });
    }

    // Held by pointer so that a test can swap in a run with other rules halfway. `reset` destroys
    // the old run, so results must be asked for again after it.
    std::unique_ptr<EngineRun> run{new EngineRun(EngineRun::exampleRules())};
};

TEST_F(SubTabsTest, FormatPageShowsFourFramesInOrderWithTheirTotals) {
    // A row with a field missing, and three branches that are not numbers.
    FileSetValidator* fileSet = runOver("9876543-3;Rosa;1;20240101\n"
                                        "12345678-5;Ana;x;20240105;100\n"
                                        "11111111-1;Luis;y;20240110;50\n"
                                        "7654321-6;Pedro;z;20240101;5\n",
                                        example::kSucursales);
    onPage(fileSet, "AFI", ResultPage::kFormat, "formato", [](Gtk::Widget& view) {
        // `at(0)` is the outermost box, as `widgetsOf` lists widgets in tree order; a box nested
        // deeper would come later.
        Gtk::VBox& box = *widgetsOf<Gtk::VBox>(view).at(0);
        const std::vector<Gtk::Widget*> sections = box.get_children();
        ASSERT_EQ(sections.size(), 8u);
        const char* titles[] = {"Error de estructura de fila", "Error de espacios en blanco",
                                "Error de longitud de campos", "Error de tipo de datos"};
        // Frames sit at even positions, each followed by an empty label: the fourth frame is child
        // 6 and its spacer child 7.
        for (size_t i = 0; i < 4; ++i) {
            auto* frame = dynamic_cast<Gtk::Frame*>(sections[2 * i]);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->get_label(), titles[i]);
            auto* spacer = dynamic_cast<Gtk::Label*>(sections[2 * i + 1]);
            ASSERT_NE(spacer, nullptr);
            EXPECT_EQ(spacer->get_text(), "");
        }

        // One finding gives header row 0, finding row 1, separator row 2 and total row 3. The
        // short first line is the one structure error, and column 3 matches the line it is on, 1.
        Gtk::Table& rows = tableOf(*sectionOf(view, titles[0]));
        EXPECT_EQ(textAt(rows, 0, 0), "Campo");
        EXPECT_EQ(markupAt(rows, 4, 0), "<b>Detalles</b>");
        EXPECT_EQ(textAt(rows, 0, 1), "-");  // about no single field
        EXPECT_EQ(textAt(rows, 1, 1), "Error de estructura de fila");
        EXPECT_EQ(textAt(rows, 2, 1), "1");
        EXPECT_EQ(textAt(rows, 3, 1), "1");
        EXPECT_NE(dynamic_cast<Gtk::HSeparator*>(cellAt(rows, 0, 2)), nullptr);
        EXPECT_EQ(markupAt(rows, 1, 3), coloured("TOTAL", "red"));
        EXPECT_EQ(markupAt(rows, 2, 3), coloured("1", "red"));

        Gtk::Table& types = tableOf(*sectionOf(view, titles[3]));
        EXPECT_EQ(textAt(types, 0, 1), "SUCURSAL");
        EXPECT_EQ(textAt(types, 2, 1), "3");
        EXPECT_EQ(textAt(types, 3, 1), "2");
        EXPECT_EQ(markupAt(types, 2, 3), coloured("3", "red"));

        // Nothing found: headers, the separator and a green 0.
        Gtk::Table& blanks = tableOf(*sectionOf(view, titles[1]));
        EXPECT_NE(dynamic_cast<Gtk::HSeparator*>(cellAt(blanks, 0, 1)), nullptr);
        EXPECT_EQ(markupAt(blanks, 1, 2), coloured("TOTAL", kGreen));
        EXPECT_EQ(markupAt(blanks, 2, 2), coloured("0", kGreen));
    });
}

TEST_F(SubTabsTest, DetailsBoxOfAFormatFrameOpensTheListOfItsCheck) {
    FileSetValidator* fileSet = runOver("12345678-5;Ana;x;20240105;100\n"
                                        "11111111-1;Luis;y;20240110;50\n",
                                        example::kSucursales);
    ASSERT_NE(fileSet, nullptr);
    const std::string title = "AFI_202407 - Validar número entero";
    showTab(fileSet, "AFI", [&](GuiDriver& ui, TabValidationResults& tab) {
        Gtk::Widget* details = ui.onGui([&]() -> Gtk::Widget* {
            tab.build(ResultPage::kFormat);
            // Pages are looked up by plain number here, so 0 has to stay the index of `kFormat`; a
            // later test does the same with 2 and 3.
            Gtk::Frame* types = sectionOf(*viewOf(resultNotebook(), 0), "Error de tipo de datos");
            return types == nullptr ? nullptr : cellAt(tableOf(*types), 4, 1);
        });
        ASSERT_NE(details, nullptr);
        ui.click(details);
        ASSERT_TRUE(ui.waitForWindow(title));
        const std::vector<std::string> labels = ui.windowLabels(title);
        // `contains` compares whole strings, so the leading space is part of the expected label.
        EXPECT_TRUE(contains(labels, " SUCURSAL"));
        ui.screenshot("lista-de-errores");
        ui.answerDialog(title, "Aceptar");
        ui.waitForWindowGone(title);
    });
}

TEST_F(SubTabsTest, RulesPageWarnsWhenResultsAreIncompleteAndSaysWhenLeftOut) {
    // Three amounts of 0 and a date too short, which skips the uniqueness
    // check.
    FileSetValidator* fileSet = runOver("12345678-5;Ana;1;20240105;0\n"
                                        "11111111-1;Luis;2;20240110;0\n"
                                        "7654321-6;Pedro;1;20240101;0\n"
                                        "22222222-2;Eva;1;2024010;5\n",
                                        example::kSucursales);
    onPage(fileSet, "AFI", ResultPage::kRules, "reglas-incompletas", [](Gtk::Widget& view) {
        Gtk::VBox& box = *widgetsOf<Gtk::VBox>(view).at(0);
        const std::vector<Gtk::Widget*> children = box.get_children();
        ASSERT_EQ(children.size(), 2u);
        auto* warning = dynamic_cast<Gtk::Label*>(children[0]);
        ASSERT_NE(warning, nullptr);
        // `get_label` returns the markup, so the colour is compared along with the words;
        // `get_text` would drop the tags.
        EXPECT_EQ(warning->get_label(),
                  "<span color=\"red\">Resultados incompletos. Algunas validaciones han sido "
                  "interrumpidas u omitidas.</span>");
        Gtk::Table& rules = tableOf(*sectionOf(view, "Error de regla"));
        EXPECT_EQ(textAt(rules, 0, 1), "MONTO");
        EXPECT_EQ(textAt(rules, 1, 1), "Monto positivo");
        EXPECT_EQ(textAt(rules, 2, 1), "3");
        EXPECT_EQ(markupAt(rules, 2, 3), coloured("3", "red"));
    });

    // Rules left out: no warning, only the user's choice.
    fileSet = runOver(example::kRuleFaults, example::kSucursales,
                      PartialValidationOptions(true, true, false, false, false, false));
    onPage(fileSet, "AFI", ResultPage::kRules, "reglas-omitidas", [](Gtk::Widget& view) {
        // The list is sorted and compared as a whole, so an extra label, such as the
        // incomplete-results warning, fails the test, while the order of the labels does not
        // matter.
        std::vector<std::string> labels = GuiDriver::labelTexts(view);
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels, (std::vector<std::string>{
                              "Error de regla", "Validación omitida por petición del usuario"}));
    });
}

TEST_F(SubTabsTest, PercentagesDecideOnUnroundedValuesAndShowSkippedChecks) {
    // C1 present on 79,999 of 100,000 lines (80 required), C2 on 99,996
    // (99 required).
    std::ostringstream lines;
    for (int i = 0; i < 100000; ++i) lines << (i < 20001 ? "" : "a") << ';' << (i < 4 ? "" : "b")
                                           << "\n";
    run.reset(new EngineRun(example::percentageRules({80, 99})));
    run->write("p.txt", lines.str());
    onPage(run->run(), "POR", ResultPage::kRequiredPercentages, "porcentajes",
           [](Gtk::Widget& view) {
               Gtk::Table& table = tableOf(*sectionOf(view, "Porcentajes requeridos"));
               EXPECT_EQ(textAt(table, 3, 0), "Porcentaje encontrado");
               EXPECT_EQ(textAt(table, 0, 1), "C1");
               EXPECT_EQ(textAt(table, 1, 1), "0");
               EXPECT_EQ(textAt(table, 2, 1), "80.00");
               // C1 was found on 79.999 % of the lines, which displays as 80.00 but is below the
               // 80 required, so it must be red: the colour cannot be taken from the displayed
               // figure.
               EXPECT_EQ(markupAt(table, 3, 1), coloured("80.00", "red"));
               EXPECT_EQ(textAt(table, 2, 2), "99.00");
               // C2 was found on 99.996 %. Rounding would give 100.00, but the page has to show
               // 99.99, so a field with four gaps does not read as complete.
               EXPECT_EQ(markupAt(table, 3, 2), coloured("99.99", kGreen));
           });

    // Stopped at the error limit: the reason spans both percentage columns.
    run.reset(new EngineRun(EngineRun::exampleRules()));
    onPage(runOver(example::kRuleFaults, example::kSucursales, PartialValidationOptions(), 2),
           "AFI", ResultPage::kRequiredPercentages, "porcentajes-omitidos", [](Gtk::Widget& view) {
               Gtk::Table& table = tableOf(*sectionOf(view, "Porcentajes requeridos"));
               EXPECT_EQ(textAt(table, 0, 1), "RUT");
               EXPECT_EQ(textAt(table, 2, 1), "Validación omitida:  demasiados errores");
               guint right = 0;
               gtk_container_child_get(GTK_CONTAINER(table.gobj()), cellAt(table, 2, 1)->gobj(),
                                       "right-attach", &right, nullptr);
               // The reason starts in column 2 and ends before column 4, so it covers columns 2
               // and 3. `cellAt` matches top-left corners only, hence the null below for column 3
               // although that place is covered.
               EXPECT_EQ(right, 4u);
               EXPECT_EQ(cellAt(table, 3, 1), nullptr);
           });
}

TEST_F(SubTabsTest, ReferencesShowCountsRowsPerDestinationAndWhenNoneExist) {
    std::string afiliados, sucursales;
    example::referenceCounts(afiliados, sucursales);
    onPage(runOver(afiliados, sucursales), "SUC", ResultPage::kReferences, "referencias-cuentas",
           [](Gtk::Widget& view) {
               Gtk::Table& table = tableOf(*sectionOf(view, "Referencias"));
               EXPECT_EQ(textAt(table, 0, 1), "SUC");
               EXPECT_EQ(textAt(table, 4, 1), "130/140");
               EXPECT_EQ(markupAt(table, 5, 1), coloured("120/130", "red"));
           });

    // The reference from AFI gets a first alternative in AFI itself, and a
    // second reference from AFI follows it.
    run.reset(new EngineRun(EngineRun::exampleRules(
        {{"<opcion cod_archivo_destino=\"SUC\">",
          "<opcion cod_archivo_destino=\"AFI\"><campo>3</campo></opcion>"
          "<opcion cod_archivo_destino=\"SUC\">"},
         {"</referencias>",
          "<referencia ayuda=\"Fechas\" condicion_origen=\"VERDADERO\" "
          "condicion_cumplimiento=\"IGUALDAD\"><origen cod_archivo_origen=\"AFI\"><campo>1</campo>"
          "</origen><destino><opcion cod_archivo_destino=\"AFI\"><campo>1</campo></opcion>"
          "</destino></referencia></referencias>"}})));
    // A row with a field missing: no reference is checked.
    onPage(runOver("9876543-3;Rosa;1;20240101\n", example::kSucursales), "AFI",
           ResultPage::kReferences, "referencias-destinos", [](Gtk::Widget& view) {
               // The first reference takes rows 1 and 2, one per alternative, AFI before SUC as in
               // the rules; the added reference therefore starts at row 3. Field 3 of AFI shows as
               // SUCURSAL and field 1 as RUT.
               Gtk::Table& table = tableOf(*sectionOf(view, "Referencias"));
               EXPECT_EQ(textAt(table, 2, 1), "AFI");
               EXPECT_EQ(textAt(table, 3, 1), "SUCURSAL");
               EXPECT_EQ(textAt(table, 2, 2), "SUC");
               EXPECT_EQ(textAt(table, 3, 2), "CODIGO");
               // The second alternative belongs to the same origin, so no cell starts in column 0
               // of its row.
               EXPECT_EQ(cellAt(table, 0, 2), nullptr);
               EXPECT_EQ(textAt(table, 0, 3), "AFI");
               EXPECT_EQ(textAt(table, 1, 3), "RUT");
               EXPECT_EQ(textAt(table, 4, 1), "-");
               EXPECT_EQ(markupAt(table, 5, 1), "<span color=\"red\">-</span>");
               EXPECT_NE(dynamic_cast<Gtk::EventBox*>(cellAt(table, 6, 3)), nullptr);
           });

    run.reset(new EngineRun(example::percentageRules({0})));
    run->write("p.txt", "a\n");
    onPage(run->run(), "POR", ResultPage::kReferences, "sin-referencias", [](Gtk::Widget& view) {
        std::vector<std::string> labels = GuiDriver::labelTexts(view);
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels, (std::vector<std::string>{
                              "", "No se han definido referencias para este archivo",
                              "Referencias"}));
    });
}

TEST_F(SubTabsTest, OutsideTextShowsAsWritten) {
    // A file code and a field name with markup characters.
    const std::string rules = EngineRun::exampleRules(
        {{"\"AFI\"", "\"A&amp;B\""}, {"nombre=\"SUCURSAL\"", "nombre=\"SUC&amp;&lt;X&gt;\""}});
    // The rules are XML, so the replacements above carry escaped characters; once parsed, the file
    // code holds a bare ampersand and the field name angle brackets as well. The text is kept in
    // `rules` because the last part starts a new run from it.
    run.reset(new EngineRun(rules));
    FileSetValidator* fileSet = runOver(example::kAfiliados, example::kSucursales);
    ASSERT_NE(fileSet, nullptr);
    ASSERT_NE(fileSet->findFileValidator("A&B"), nullptr);
    showTab(fileSet, "A&B", [&](GuiDriver& ui, TabValidationResults& tab) {
        ui.onGui([&] {
            tab.build(ResultPage::kReferences);
            Gtk::Table& references =
                tableOf(*sectionOf(*viewOf(resultNotebook(), 2), "Referencias"));
            // `textAt` reads the displayed text. Pango rejects markup with a bare ampersand, so a
            // view that puts such text into markup has to escape it first.
            EXPECT_EQ(textAt(references, 0, 1), "A&B");
            EXPECT_EQ(textAt(references, 1, 1), "SUC&<X>");
            tab.build(ResultPage::kRequiredPercentages);
            Gtk::Table& percentages =
                tableOf(*sectionOf(*viewOf(resultNotebook(), 3), "Porcentajes requeridos"));
            EXPECT_EQ(textAt(percentages, 0, 3), "SUC&<X>");
        });
        ui.screenshot("texto-de-fuera");
    });
    // The reference into the file names it as written too.
    onPage(fileSet, "SUC", ResultPage::kReferences, "", [](Gtk::Widget& view) {
        Gtk::Table& references = tableOf(*sectionOf(view, "Referencias"));
        // Here the renamed file and field are the destination, in columns 2 and 3; above they were
        // the origin, in columns 0 and 1.
        EXPECT_EQ(textAt(references, 2, 1), "A&B");
        EXPECT_EQ(textAt(references, 3, 1), "SUC&<X>");
    });

    // A branch that is not a number: the field in the format frame and in
    // the error list.
    run.reset(new EngineRun(rules));
    fileSet = runOver("12345678-5;Ana;x;20240105;100\n", example::kSucursales);
    ASSERT_NE(fileSet, nullptr);
    // A window title is plain text, so the code appears unescaped; the same string later finds the
    // dialog to answer and to wait for.
    const std::string title = "A&B_202407 - Validar número entero";
    showTab(fileSet, "A&B", [&](GuiDriver& ui, TabValidationResults& tab) {
        Gtk::Widget* details = ui.onGui([&] {
            tab.build(ResultPage::kFormat);
            Gtk::Table& types =
                tableOf(*sectionOf(*viewOf(resultNotebook(), 0), "Error de tipo de datos"));
            EXPECT_EQ(textAt(types, 0, 1), "SUC&<X>");
            return cellAt(types, 4, 1);
        });
        ASSERT_NE(details, nullptr);
        ui.click(details);
        ASSERT_TRUE(ui.waitForWindow(title));
        EXPECT_TRUE(contains(ui.windowLabels(title), " SUC&<X>"));
        ui.answerDialog(title, "Aceptar");
        ui.waitForWindowGone(title);
    });
}

}  // namespace
