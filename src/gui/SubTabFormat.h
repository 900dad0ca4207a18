// SubTabFormat: the "Formato" page of a file's result notebook: summary
// frames of the row-structure check and of the whitespace, length and
// data-type checks of the file's fields.

#ifndef TARNEL_GUI_SUBTABFORMAT_H
#define TARNEL_GUI_SUBTABFORMAT_H

#include "SubTabResults.h"

class SubTabFormat : public SubTabResults {
public:
    // The details dialogs of the page open on `parent` (not owned).
    explicit SubTabFormat(Gtk::Window* parent) : parent(parent) {}

    Gtk::Widget* fill(FileSetValidator* fileSet, const std::string& fileCode) override;

private:
    Gtk::Window* parent;
};

#endif
