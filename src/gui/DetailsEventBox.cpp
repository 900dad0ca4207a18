/*
 * Answers a click with one of two modal dialogs: a plain notice when no finding is stored, else
 * the list of findings. Either way the handler returns only after the dialog is answered or
 * closed, and reports the click as handled.
 */
#include "DetailsEventBox.h"

#include <gtkmm/messagedialog.h>

#include <memory>

#include "ErrorListDialog.h"
#include "ValResultList.h"

DetailsEventBox::DetailsEventBox(Gtk::Window* parent, ValResultList* errorList,
                                 const GuiValidationContext& context, bool flag)
    : parent(parent), errorList(errorList), context(context), flag(flag) {}

bool DetailsEventBox::onClicked(GdkEventButton*) {
    // A null list is treated like an empty one, so the list dialog below always gets a real list.
    if (errorList == nullptr || errorList->getResults().empty()) {
        const Glib::ustring text = "No hay errores que mostrar";
        std::unique_ptr<Gtk::MessageDialog> dialog =
            parent != nullptr
                ? std::make_unique<Gtk::MessageDialog>(*parent, text, false, Gtk::MESSAGE_INFO,
                                                       Gtk::BUTTONS_OK, true)
                : std::make_unique<Gtk::MessageDialog>(text, false, Gtk::MESSAGE_INFO,
                                                       Gtk::BUTTONS_OK, true);
        dialog->set_title("No hay errores");
        dialog->run();
        return true;
    }
    ErrorListDialog(parent, errorList, context, flag).run();
    return true;
}
