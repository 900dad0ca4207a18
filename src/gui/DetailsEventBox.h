// DetailsEventBox: the "details" cell of a result view. A click lists the
// stored findings of one check in an ErrorListDialog, or says there are none.

#ifndef TARNEL_GUI_DETAILSEVENTBOX_H
#define TARNEL_GUI_DETAILSEVENTBOX_H

#include <gtkmm/window.h>

#include "ClickableEventBox.h"
#include "GuiValidationContext.h"

class ValResultList;

class DetailsEventBox : public ClickableEventBox {
public:
    // Neither the window nor the list is owned; both outlive the box. The
    // flag is handed on to the dialog as it is.
    DetailsEventBox(Gtk::Window* parent, ValResultList* errorList,
                    const GuiValidationContext& context, bool flag);

    bool onClicked(GdkEventButton* event) override;

private:
    Gtk::Window* parent;
    ValResultList* errorList;
    GuiValidationContext context;
    bool flag;
};

#endif
