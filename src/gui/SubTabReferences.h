// SubTabReferences: the "Referencias" page of a file's result notebook:
// one row per reference check whose origin is the file, with its
// destinations, the rows checked and the correct ones, and a details box.

#ifndef TARNEL_GUI_SUBTABREFERENCES_H
#define TARNEL_GUI_SUBTABREFERENCES_H

#include <gtkmm/table.h>

#include "SubTabResults.h"

class ValReference;

class SubTabReferences : public SubTabResults {
public:
    // The details dialogs of the page open on `parent` (not owned).
    explicit SubTabReferences(Gtk::Window* parent) : parent(parent) {}

    Gtk::Widget* fill(FileSetValidator* fileSet, const std::string& fileCode) override;
    // The rows of `reference` from `row` on, one per destination
    // alternative; the next free row.
    int addReferenceRow(Gtk::Table& table, int row, const ValReference& reference,
                        const GuiValidationContext& context);

private:
    Gtk::Window* parent;
};

#endif
