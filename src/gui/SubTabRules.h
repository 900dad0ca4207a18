// SubTabRules: the "Reglas" page of a file's result notebook: one summary
// frame of the file's rules and uniqueness checks, under a red warning when
// some of them were skipped or the file stopped at its error limit.

#ifndef TARNEL_GUI_SUBTABRULES_H
#define TARNEL_GUI_SUBTABRULES_H

#include "SubTabResults.h"

class SubTabRules : public SubTabResults {
public:
    // The details dialogs of the page open on `parent` (not owned).
    explicit SubTabRules(Gtk::Window* parent) : parent(parent) {}

    Gtk::Widget* fill(FileSetValidator* fileSet, const std::string& fileCode) override;

private:
    Gtk::Window* parent;
};

#endif
