// SubTabRequiredPercentages: the "Porcentajes requeridos" page of a file's
// result notebook: one row per field whose filling is checked, in column
// order, with the percentage required and the one found.

#ifndef TARNEL_GUI_SUBTABREQUIREDPERCENTAGES_H
#define TARNEL_GUI_SUBTABREQUIREDPERCENTAGES_H

#include <gtkmm/table.h>

#include "SubTabResults.h"

class ValRequiredPercentage;

class SubTabRequiredPercentages : public SubTabResults {
public:
    Gtk::Widget* fill(FileSetValidator* fileSet, const std::string& fileCode) override;
    // The row of `check`; the next free row.
    int addPercentageRow(Gtk::Table& table, int row, const ValRequiredPercentage& check);
};

#endif
