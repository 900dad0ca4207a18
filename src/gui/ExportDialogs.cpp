/*
 * Asks where to save an export, replaces the chosen file and reports the outcome, in separate
 * blocking steps that share no state. A caller takes the path from chooseTarget(), passes it to
 * copyOver() with the finished source file, and can show kNotReplaced through tell() when the copy
 * returns false. An empty path means a cancel or a refused replacement, so it has to be tested
 * before copying.
 */
#include "ExportDialogs.h"

#include <gtkmm/filechooserdialog.h>
#include <gtkmm/stock.h>

#include <boost/filesystem/path.hpp>

#include "GuiUtil.h"
#include "Util.h"

const char* const ExportDialogs::kTitle = "Guardar como";
const char* const ExportDialogs::kNotReplaced =
    "No fue posible reemplazar el archivo. Elija otra ubicación.";

std::string ExportDialogs::chooseTarget(const std::string& proposedName,
                                        const std::vector<Filter>& filters,
                                        const std::string& defaultExtension) {
    Gtk::FileChooserDialog dialog(kTitle, Gtk::FILE_CHOOSER_ACTION_SAVE);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::SAVE, Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.set_modal(true);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.set_do_overwrite_confirmation(true);
    for (size_t i = 0; i < filters.size(); ++i) {
        // The dialog owns its filters.
        auto* entry = Gtk::manage(new Gtk::FileFilter());
        entry->set_name(filters[i].name);
        for (const std::string& pattern : filters[i].patterns) entry->add_pattern(pattern);
        dialog.add_filter(*entry);
        if (i == 0) dialog.set_filter(*entry);
    }
    dialog.set_current_name(proposedName);
    if (dialog.run() != Gtk::RESPONSE_ACCEPT) return "";
    std::string path = dialog.get_filename();
    dialog.hide();
    // A typed "lista" with the default "csv" becomes "lista.csv", while "lista.v2" already has the
    // extension ".v2" and comes back unchanged.
    if (path.empty() || defaultExtension.empty() ||
        boost::filesystem::path(path).has_extension())
        return path;
    // The dialog asked about the name as typed, not about this one.
    path += "." + defaultExtension;
    if (!Util::fileExists(path)) return path;
    std::unique_ptr<Gtk::MessageDialog> question = GuiUtil::messageDialog(
        nullptr,
        "Ya existe un archivo llamado \"" + Glib::filename_display_basename(path) +
            "\". ¿Desea reemplazarlo?",
        Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO);
    question->set_title("Reemplazar archivo");
    // Any answer but Yes, closing the question included, gives the same result as cancelling the
    // save dialog.
    return question->run() == Gtk::RESPONSE_YES ? path : "";
}

bool ExportDialogs::copyOver(const std::string& source, const std::string& target) {
    std::string content;
    // The source is read whole into memory first, and the && stops there when that fails, so the
    // target is not touched.
    return Util::readFile(source, content) && Util::writeFileAtomically(target, content);
}

void ExportDialogs::tell(Gtk::Window* parent, const std::string& title, const std::string& text,
                         Gtk::MessageType type) {
    std::unique_ptr<Gtk::MessageDialog> dialog =
        GuiUtil::messageDialog(parent, text, type, Gtk::BUTTONS_OK);
    dialog->set_title(title);
    dialog->run();
    dialog->hide();
}
