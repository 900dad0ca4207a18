/*
 * Decides what a page of the result notebook shows and supplies the pieces the views share.
 * showFile() is the entry point: it tests the file's state and calls the derived fill() only for a
 * file that exists, was processed and was found, so fill() may use the file without testing again.
 * buildErrorSummaryFrame() turns the rows computed by ErrorSummary into a table whose details
 * boxes carry the context made by context().
 */
#include "SubTabResults.h"

#include <gtkmm/alignment.h>
#include <gtkmm/separator.h>

#include "DetailsEventBox.h"
#include "ErrorSummary.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "ResultLayout.h"
#include "ResultMarkup.h"

Gtk::Widget* SubTabResults::showFile(FileSetValidator* fileSet, const std::string& fileCode) {
    FileValidator* file = fileSet->findFileValidator(fileCode);
    // The null test has to come first, since the second condition uses the pointer.
    if (file == nullptr || !file->wasProcessed()) return showMaxErrorsExceeded();
    if (file->fileFound()) return fill(fileSet, fileCode);
    return showFileNotDetected();
}

Gtk::Widget* SubTabResults::showMaxErrorsExceeded() {
    return ResultLayout::message(ResultMarkup::kMaxErrorsExceeded);
}

Gtk::Widget* SubTabResults::showFileNotDetected() {
    Gtk::Table* cells = ResultLayout::table();
    ResultLayout::attach(*cells, *ResultLayout::markup(ResultMarkup::kFileNotDetected), 0, 0);
    Gtk::Label* hint = ResultLayout::markup(ResultMarkup::kFileNotDetectedHint);
    hint->set_line_wrap(true);
    hint->set_line_wrap_mode(Pango::WRAP_WORD);
    // Fixes the width at which the hint wraps; -1 leaves the height to the toolkit.
    hint->set_size_request(500, -1);
    ResultLayout::attach(*cells, *hint, 0, 1);
    // Centred, taking the full width but only a fifth of the spare height.
    Gtk::Alignment* centre = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 1.0, 0.2));
    centre->add(*cells);
    return centre;
}

Gtk::Widget* SubTabResults::showSingleMessage(const std::string& markup) {
    return ResultLayout::message(markup);
}

GuiValidationContext SubTabResults::context(FileSetValidator& fileSet,
                                           const std::string& fileCode,
                                           const std::string& fileName) {
    return GuiValidationContext(fileCode, fileName, fileSet.getProperty("anno_plazo"),
                                fileSet.getProperty("mes_plazo"), &fileSet.getResultHandler());
}

// Lists and context are taken by value, so the caller's own objects are not changed here.
Gtk::Frame* buildErrorSummaryFrame(ValResultListVector lists, GuiValidationContext context,
                                   const std::string& title, Gtk::Window* parent, bool perField) {
    Gtk::Table* cells = ResultLayout::table();
    Gtk::Frame* frame = ResultLayout::section(title, *cells);
    const ErrorSummary summary(lists, perField);
    // Returns before the header is written, so a skipped group shows no columns and no TOTAL that
    // could be read as a clean result.
    if (summary.skippedByUser()) {
        ResultLayout::attach(*cells, *ResultLayout::markup(ResultMarkup::kSkippedByUser), 0, 0);
        return frame;
    }
    cells->set_homogeneous(true);
    ResultLayout::headerRow(*cells, {"Campo", "Tipo de error", "No. de ocurrencias",
                                     "Primera línea", "Detalles"});
    int row = 1;
    for (const ErrorSummary::Row& line : summary.rows()) {
        Gtk::Label* field = ResultLayout::plain(line.field);
        ResultLayout::ellipsize(*field, line.field, 20);
        ResultLayout::attach(*cells, *field, 0, row);
        ResultLayout::attach(*cells, *ResultLayout::plain(line.name), 1, row);
        ResultLayout::attach(*cells, *ResultLayout::plain(line.occurrences), 2, row);
        ResultLayout::attach(*cells, *ResultLayout::plain(line.firstLine), 3, row);
        auto* details = Gtk::manage(new DetailsEventBox(parent, line.list, context, perField));
        ResultLayout::addSearchImage(*details);
        ResultLayout::attach(*cells, *details, 4, row);
        ++row;
    }
    // After the loop, row is the first free row. With two findings they fill rows 1 and 2, the
    // separator takes 3 and the total 4; with none, the separator takes 1 and the total 2.
    ResultLayout::attach(*cells, *Gtk::manage(new Gtk::HSeparator()), 0, row, 5);
    const std::string colour = summary.totalColour();
    ResultLayout::attach(*cells, *ResultLayout::markup(ResultMarkup::coloured("TOTAL", colour)), 1,
                         row + 1);
    ResultLayout::attach(
        *cells, *ResultLayout::markup(ResultMarkup::coloured(std::to_string(summary.total()),
                                                             colour)),
        2, row + 1);
    return frame;
}
