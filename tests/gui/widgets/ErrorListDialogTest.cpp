// The details box and the error-list dialog it opens, clicked through the X
// server on real result lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "DetailsEventBox.h"
#include "ErrorListDialog.h"
#include "FieldTable.h"
#include "GuiDriver.h"
#include "TooManyErrorsException.h"
#include "ValResultHandler.h"
#include "ValRule.h"

namespace {

ValResult result(ValResultLevel level, uint32_t row, const std::string& message) {
    return ValResult(ERROR, level, REGLA, "A01.txt", row, 2, "3", "Monto", "", message, {});
}

// A rule of id R12 whose list stores 100 results of those added.
std::unique_ptr<ValRule> rule(const std::string& help = "Revise el monto del registro") {
    return std::make_unique<ValRule>("1 = 1", "R12", "Regla 12", "3", 2015, 3, 0, help, "",
                                     nullptr, "");
}

class ErrorListDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }

    // Opens the dialog of `list` by clicking its details box in a window,
    // reads its labels and rows, takes a screenshot and closes it with
    // "Aceptar".
    struct Seen {
        std::vector<std::string> labels;
        std::vector<std::pair<std::string, std::string>> rows;  // line, description
    };
    Seen open(ValResultList& list, const std::string& title, ValResultHandler* handler = nullptr,
              const std::string& shot = "") {
        Gtk::Window window;
        window.set_title("Resultados");
        window.set_default_size(300, 120);
        DetailsEventBox details(&window, &list, GuiValidationContext("A01", "A01.txt", "2015", "03", handler),
                                false);
        Gtk::Label label("Ver detalles");
        details.add(label);
        window.add(details);
        Seen seen;
        GuiDriver::runWindow(window, [&](GuiDriver& ui) {
            ui.waitForWindow("Resultados");
            ui.click(&details);
            if (!ui.waitForWindow(title)) return;
            seen.labels = ui.windowLabels(title);
            seen.rows = ui.onGui([&] {
                std::vector<std::pair<std::string, std::string>> rows;
                Gtk::Window* dialog = GuiDriver::findWindow(title);
                for (Gtk::Widget* widget : GuiDriver::descendants(*dialog)) {
                    auto* view = dynamic_cast<Gtk::TreeView*>(widget);
                    if (view == nullptr) continue;
                    Glib::RefPtr<Gtk::TreeModel> model = view->get_model();
                    for (Gtk::TreeModel::iterator it = model->children().begin(); it; ++it) {
                        // What the cells show, as the renderers draw them.
                        std::string cells[2];
                        for (int c = 0; c < 2; ++c) {
                            Gtk::TreeViewColumn* column = view->get_column(c);
                            column->cell_set_cell_data(model, it, false, false);
                            auto* text = static_cast<Gtk::CellRendererText*>(
                                column->get_first_cell_renderer());
                            cells[c] = text->property_text().get_value();
                        }
                        rows.emplace_back(cells[0], cells[1]);
                    }
                }
                return rows;
            });
            if (!shot.empty()) ui.screenshot(shot);
            ui.answerDialog(title, "Aceptar");
            ui.waitForWindowGone(title);
        });
        return seen;
    }

    static bool has(const std::vector<std::string>& labels, const std::string& text) {
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }
};

TEST_F(ErrorListDialogTest, ListsTheStoredFindingsSortedByRowUnderTheTitleAndSaysHowManyMore) {
    auto list = rule();
    for (uint32_t row = 250; row >= 1; --row) list->addResult(result(CAMPO, row, "Fila " + std::to_string(row)));
    ASSERT_EQ(list->getResults().size(), 100u);

    const Seen seen = open(*list, "A01_201503 - R12", nullptr, "cien-de-250");
    EXPECT_TRUE(has(seen.labels, "Mostrando 100 errores. Hay al menos 150 errores más."));
    EXPECT_TRUE(has(seen.labels, " Monto"));  // the field of a CAMPO finding
    EXPECT_TRUE(has(seen.labels, " 3"));      // its position, counted from 1
    EXPECT_TRUE(has(seen.labels, "Revise el monto del registro"));
    ASSERT_EQ(seen.rows.size(), 100u);
    // Stored were rows 250 down to 151; the list shows them rising.
    EXPECT_EQ(seen.rows.front(), std::make_pair(std::string("151"), std::string("Fila 151")));
    EXPECT_EQ(seen.rows.back(), std::make_pair(std::string("250"), std::string("Fila 250")));
}

TEST_F(ErrorListDialogTest, OneShownOfTwoIsSingular) {
    ValResultList small("ValRule", 1);
    small.addResult(result(FILA, 7, "uno"));
    small.addResult(result(FILA, 8, "dos"));
    const Seen seen = open(small, "A01_201503 - [sin nombre]");
    EXPECT_TRUE(has(seen.labels, "Mostrando 1 error. Hay al menos 1 error más."));
    EXPECT_TRUE(has(seen.labels, " Todos"));
    EXPECT_TRUE(has(seen.labels, " No aplica"));
}

TEST_F(ErrorListDialogTest, FileAndFileSetFindingsShowNoLineAndAFileStoppedAtItsLimitSaysSo) {
    ValResultHandler handler(1);
    handler.setCurrentFile("A01.txt", fieldTable({{"3", "Monto", 2, 1}}));
    auto list = rule("Total & subtotal <no cuadran");  // not markup: shown as written
    try {
        handler.addResult(list.get(), ERROR, ARCHIVO, REGLA, "Archivo incompleto");
    } catch (const TooManyErrorsException&) {
    }
    ASSERT_TRUE(handler.isErrorLimitReached("A01.txt"));
    list->addResult(result(CONJUNTO_DE_ARCHIVOS, 0, "del conjunto"));

    const Seen seen = open(*list, "A01_201503 - R12", &handler);
    EXPECT_TRUE(has(seen.labels, "Mostrando 2 errores. Es posible que haya más errores."));
    EXPECT_TRUE(has(seen.labels, "Total & subtotal <no cuadran"));
    // The file's finding keeps its message, the file set's shows nothing.
    using Row = std::pair<std::string, std::string>;
    std::vector<Row> rows = seen.rows;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<Row>{{"", ""}, {"", "Archivo incompleto"}}));
}

TEST_F(ErrorListDialogTest, AListWithNothingStoredSaysThereIsNothingToShow) {
    ValResultList none("ValRule", 100);
    Gtk::Window window;
    window.set_title("Resultados");
    DetailsEventBox details(&window, &none, GuiValidationContext("A01", "", "2015", "03", nullptr), true);
    Gtk::Label label("Ver detalles");
    details.add(label);
    window.add(details);
    GuiDriver::runWindow(window, [&](GuiDriver& ui) {
        ui.waitForWindow("Resultados");
        ui.click(&details);
        ASSERT_TRUE(ui.waitForWindow("No hay errores"));
        const std::vector<std::string> labels = ui.windowLabels("No hay errores");
        EXPECT_TRUE(has(labels, "No hay errores que mostrar"));
        ui.answerDialog("No hay errores", Gtk::RESPONSE_OK);
        ui.waitForWindowGone("No hay errores");
    });
}

TEST(ErrorListFooter, PluralsAndTheLimitNote) {
    const std::string open = "<span font_weight=\"bold\" color=\"#C60000\" font=\"10\">";
    EXPECT_EQ(ErrorListDialog::footerMarkup(100, 250, false),
              open + "Mostrando 100 errores. Hay al menos 150 errores más.</span>");
    EXPECT_EQ(ErrorListDialog::footerMarkup(1, 2, true),
              open + "Mostrando 1 error. Hay al menos 1 error más.</span>");
    EXPECT_EQ(ErrorListDialog::footerMarkup(3, 3, true),
              open + "Mostrando 3 errores. Es posible que haya más errores.</span>");
    EXPECT_EQ(ErrorListDialog::footerMarkup(3, 3, false), "");
}

}  // namespace
