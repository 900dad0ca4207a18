// ExportDialogs: what the two exports of the results screen share (the
// errors list and the financial-report workbook): the modal save dialog,
// the copy that replaces a chosen file only once it is complete, and the
// message that tells the outcome. GUI thread only.

#ifndef TARNEL_GUI_EXPORTDIALOGS_H
#define TARNEL_GUI_EXPORTDIALOGS_H

#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

class ExportDialogs {
public:
    virtual ~ExportDialogs() = default;

    // The save dialog's title.
    static const char* const kTitle;
    // A failed copy over the chosen file.
    static const char* const kNotReplaced;

    struct Filter {
        std::string name;
        std::vector<std::string> patterns;  // each one as it is: GTK's are case-sensitive
    };
    // Runs the save dialog, without owner, on `proposedName` with the
    // filters (the first one selected); it asks before an existing file is
    // chosen. A name typed without extension gets `defaultExtension` (when
    // not empty), and then the user is asked again when that file exists.
    // The path chosen, or "" when the user cancelled.
    static std::string chooseTarget(const std::string& proposedName,
                                    const std::vector<Filter>& filters,
                                    const std::string& defaultExtension = "");
    // Copies `source` to a temporary file beside `target` and renames it
    // over `target`: false, with `target` as it was and no temporary file
    // left, when any step fails.
    static bool copyOver(const std::string& source, const std::string& target);
    // A modal message with one OK button, its text plain, run until
    // answered; `parent` may be null.
    static void tell(Gtk::Window* parent, const std::string& title, const std::string& text,
                     Gtk::MessageType type);
};

#endif
