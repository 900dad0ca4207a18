/*
 * Shows a file's required-percentage checks as a table inside a titled, scrolled section. fill()
 * sorts the checks by position and then writes either one message for the whole page or a header
 * followed by one addPercentageRow() per check.
 */
#include "SubTabRequiredPercentages.h"

#include <gtkmm/box.h>

#include "FileSetValidator.h"
#include "FileValidator.h"
#include "PercentageRow.h"
#include "ResultLayout.h"
#include "Util.h"
#include "ValRequiredPercentage.h"

Gtk::Widget* SubTabRequiredPercentages::fill(FileSetValidator* fileSet,
                                             const std::string& fileCode) {
    // The file is used without a null test, which relies on showFile() having found it before
    // calling fill().
    const std::vector<ValRequiredPercentage*> checks = PercentageRow::sortedByPosition(
        fileSet->findFileValidator(fileCode)->getRequiredPercentageValidators());
    Gtk::Table* cells = ResultLayout::table();
    const std::string message = PercentageRow::pageMessage(checks);
    if (!message.empty()) {
        ResultLayout::attach(*cells, *ResultLayout::markup(message), 0, 0);
    } else {
        ResultLayout::headerRow(
            *cells, {"Campo", "Posición", "Porcentaje esperado", "Porcentaje encontrado"});
        // Row 0 holds the header, so the checks start at 1.
        int row = 1;
        for (const ValRequiredPercentage* check : checks)
            row = addPercentageRow(*cells, row, *check);
    }
    Gtk::VBox* box = nullptr;
    Gtk::ScrolledWindow* page = ResultLayout::scrolledPage(0.1, box);
    box->pack_start(*ResultLayout::section("Porcentajes requeridos", *cells), true, true, 0);
    return page;
}

int SubTabRequiredPercentages::addPercentageRow(Gtk::Table& table, int row,
                                                const ValRequiredPercentage& check) {
    const PercentageRow texts(check);
    Gtk::Label* field = ResultLayout::markup(Util::escapeXml(texts.field));
    field->set_alignment(0.0, 0.5);
    ResultLayout::attach(table, *field, 0, row);
    ResultLayout::attach(table, *ResultLayout::markup(texts.position), 1, row);
    // A check that did not run has no percentages to show; its reason is escaped and spans columns
    // 2 and 3, which keeps the row as wide as the others.
    if (!texts.executed) {
        ResultLayout::attach(table, *ResultLayout::markup(Util::escapeXml(texts.skipped)), 2, row,
                             2);
    } else {
        ResultLayout::attach(table, *ResultLayout::markup(texts.required), 2, row);
        ResultLayout::attach(table, *ResultLayout::markup(texts.found), 3, row);
    }
    return row + 1;
}
