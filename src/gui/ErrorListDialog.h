// ErrorListDialog: the modal list of one check's stored findings, sorted by
// row, under a header with the field and the check's help, and a footer that
// says when more findings exist than are shown. Opened by DetailsEventBox.

#ifndef TARNEL_GUI_ERRORLISTDIALOG_H
#define TARNEL_GUI_ERRORLISTDIALOG_H

#include <gtkmm/treemodel.h>
#include <gtkmm/window.h>

#include <string>

#include "GuiValidationContext.h"

class ValResultList;

class ErrorListDialog {
public:
    // The list's columns: the line number and the description.
    class ErrorDisplayColumns : public Gtk::TreeModel::ColumnRecord {
    public:
        ErrorDisplayColumns() {
            add(line);
            add(description);
        }
        Gtk::TreeModelColumn<unsigned int> line;
        Gtk::TreeModelColumn<Glib::ustring> description;
    };

    // Neither the window nor the list is owned. The flag is kept as given.
    ErrorListDialog(Gtk::Window* parent, ValResultList* errorList,
                    const GuiValidationContext& context, bool flag);
    virtual ~ErrorListDialog() = default;

    // Builds the dialog and runs it until it is answered or closed.
    void run();

    // "<file code>_<year><month> - <the list's id>".
    std::string title() const;
    // The footer's markup for `stored` findings shown of `counted` ones;
    // empty when nothing more exists.
    static std::string footerMarkup(unsigned stored, unsigned counted, bool stoppedAtLimit);
    // The name by which the title knows a list: a rule's id, else the
    // check's display name.
    static std::string listId(const ValResultList& list);

private:
    Gtk::Window* parent;
    ValResultList* errorList;
    GuiValidationContext context;
    bool flag;
};

#endif
