/*
 * Puts the file's single rules group on a scrolled page as one summary frame, preceded by a
 * warning when ErrorSummary::incomplete() reports that the results are partial.
 */
#include "SubTabRules.h"

#include <gtkmm/box.h>

#include "ErrorSummary.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "ResultLayout.h"
#include "ResultMarkup.h"

Gtk::Widget* SubTabRules::fill(FileSetValidator* fileSet, const std::string& fileCode) {
    FileValidator* file = fileSet->findFileValidator(fileCode);
    const GuiValidationContext details = context(*fileSet, fileCode, file->getFileName());
    const ErrorSummary::Group group = ErrorSummary::rulesGroup(*file);
    Gtk::VBox* box = nullptr;
    Gtk::ScrolledWindow* page = ResultLayout::scrolledPage(0.1, box);
    // Tested before the frame is packed, because packing order is display order and the warning
    // belongs above the table.
    if (ErrorSummary::incomplete(group.lists, fileSet->getResultHandler(), file->getFileName()))
        box->pack_start(*ResultLayout::markup(ResultMarkup::kIncompleteRules), true, true, 0);
    box->pack_start(
        *buildErrorSummaryFrame(group.lists, details, group.title, parent, group.perField), true,
        true, 0);
    return page;
}
