/*
 * Lays out the reference checks that start from one file as a table inside a titled, scrolled
 * section. fill() asks ReferenceRow for a message covering the whole page and, when there is none,
 * writes a header and lets addReferenceRow() place each check, passing the next free row from one
 * call to the next.
 */
#include "SubTabReferences.h"

#include <gtkmm/box.h>

#include "DetailsEventBox.h"
#include "FileSetValidator.h"
#include "ReferenceRow.h"
#include "ResultLayout.h"
#include "Util.h"
#include "ValReference.h"

namespace {

// The fields of one side: cut at 15 characters, whole in the tooltip.
Gtk::Label* fieldsLabel(const std::string& fields) {
    // The label parses markup, so the text is escaped for it, while ellipsize() gets the raw text.
    Gtk::Label* label = ResultLayout::markup(Util::escapeXml(fields));
    ResultLayout::ellipsize(*label, fields, 15);
    return label;
}

}  // namespace

Gtk::Widget* SubTabReferences::fill(FileSetValidator* fileSet, const std::string& fileCode) {
    const std::vector<ValReference*> references = fileSet->getReferencesFrom(fileCode);
    const GuiValidationContext details = context(*fileSet, fileCode, "");
    Gtk::Table* cells = ResultLayout::table();
    const std::string message = ReferenceRow::pageMessage(references);
    // A message replaces the whole table, header included, and may come even when there are
    // references.
    if (!message.empty()) {
        ResultLayout::attach(*cells, *ResultLayout::markup(message), 0, 0);
        if (references.empty()) ResultLayout::attach(*cells, *ResultLayout::plain(""), 0, 1);
    } else {
        ResultLayout::headerRow(*cells, {"Archivo origen", "Campo origen", "Archivo(s) destino",
                                         "Campo(s) destino", "Filas revisadas", "Refs. correctas",
                                         "Detalles"});
        int row = 1;
        for (const ValReference* reference : references)
            row = addReferenceRow(*cells, row, *reference, details);
    }
    Gtk::VBox* box = nullptr;
    Gtk::ScrolledWindow* page = ResultLayout::scrolledPage(0.1, box);
    box->pack_start(*ResultLayout::section("Referencias", *cells), true, true, 0);
    return page;
}

// Origin, counts and details box go on the first row; only columns 2 and 3 grow downwards. A check
// with three destinations placed at row 1 fills rows 1 to 3 there and returns 4.
int SubTabReferences::addReferenceRow(Gtk::Table& table, int row, const ValReference& reference,
                                      const GuiValidationContext& context) {
    const ReferenceRow texts(reference);
    ResultLayout::attach(table, *ResultLayout::markup(Util::escapeXml(texts.origin.fileCode)), 0,
                         row);
    ResultLayout::attach(table, *fieldsLabel(texts.origin.fields), 1, row);
    int next = row;
    for (const ReferenceRow::Side& destination : texts.destinations) {
        ResultLayout::attach(table, *ResultLayout::markup(Util::escapeXml(destination.fileCode)),
                             2, next);
        ResultLayout::attach(table, *fieldsLabel(destination.fields), 3, next);
        ++next;
    }
    ResultLayout::attach(table, *ResultLayout::markup(Util::escapeXml(texts.checked)), 4, row);
    // Unlike the other texts this one is not escaped: it has to arrive as finished markup.
    ResultLayout::attach(table, *ResultLayout::markup(texts.correct), 5, row);
    auto* details = Gtk::manage(new DetailsEventBox(parent, &reference, context, true));
    ResultLayout::addSearchImage(*details);
    ResultLayout::attach(table, *details, 6, row);
    return next;
}
