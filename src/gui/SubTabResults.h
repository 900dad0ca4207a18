// SubTabResults: base of the views that fill the pages of a file's result
// notebook (format, rules, references, required percentages). A view is a
// plain object made for one fill: showFile() chooses between the file that
// was never processed, the missing file and the derived class's results,
// and returns a new managed widget tree; the object is then thrown away.
// buildErrorSummaryFrame() is the summary table of the format and rules
// views.

#ifndef TARNEL_GUI_SUBTABRESULTS_H
#define TARNEL_GUI_SUBTABRESULTS_H

#include <gtkmm/frame.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>

#include "GuiValidationContext.h"
#include "ValResultListVector.h"

class FileSetValidator;

class SubTabResults {
public:
    virtual ~SubTabResults() = default;

    // The view of the file `fileCode` of `fileSet`: the error-limit message
    // when the run never processed it (or no such file exists), the results
    // when it was found, else the not-detected message.
    virtual Gtk::Widget* showFile(FileSetValidator* fileSet, const std::string& fileCode);
    // The results of a file that was processed and found.
    virtual Gtk::Widget* fill(FileSetValidator* fileSet, const std::string& fileCode) = 0;
    virtual Gtk::Widget* showMaxErrorsExceeded();
    virtual Gtk::Widget* showFileNotDetected();
    // One cell holding `markup`.
    virtual Gtk::Widget* showSingleMessage(const std::string& markup);

protected:
    // What the details cells of a view know: the code and file name given,
    // the period of the file set and its result handler.
    static GuiValidationContext context(FileSetValidator& fileSet, const std::string& fileCode,
                                        const std::string& fileName);
};

// The summary frame titled `title` of one group of checks: the user's skip
// message, or a row per check that found something (field, name, findings,
// first line, details box opening its list on `parent`), a separator and
// the TOTAL, green at 0, red otherwise. `perField`: the checks belong to
// single fields, whose names fill the first column.
Gtk::Frame* buildErrorSummaryFrame(ValResultListVector lists, GuiValidationContext context,
                                   const std::string& title, Gtk::Window* parent, bool perField);

#endif
