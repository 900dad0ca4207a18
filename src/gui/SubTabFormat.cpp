/*
 * Stacks one summary frame per group from ErrorSummary::formatGroups() on a scrolled page, all of
 * them sharing one details context.
 */
#include "SubTabFormat.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "ErrorSummary.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "ResultLayout.h"

Gtk::Widget* SubTabFormat::fill(FileSetValidator* fileSet, const std::string& fileCode) {
    // Used without a null test: showFile() calls fill() only for a file it has found.
    FileValidator* file = fileSet->findFileValidator(fileCode);
    const GuiValidationContext details =
        context(*fileSet, file->getProperty("codigo_archivo"), file->getFileName());
    Gtk::VBox* box = nullptr;
    // Sets box, so it must come before the packing.
    Gtk::ScrolledWindow* page = ResultLayout::scrolledPage(0.25, box);
    for (const ErrorSummary::Group& group : ErrorSummary::formatGroups(*file)) {
        box->pack_start(
            *buildErrorSummaryFrame(group.lists, details, group.title, parent, group.perField),
            true, true, 0);
        box->pack_start(*ResultLayout::plain(""), true, true, 0);
    }
    return page;
}
