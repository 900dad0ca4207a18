// ClickableEventBox: an event box that shows the hand cursor and reacts to
// a click (the button's release). The main window's icons, the details
// cells of the result views and the message buttons of the statistical
// tables are kinds of it.

#ifndef TARNEL_GUI_CLICKABLEEVENTBOX_H
#define TARNEL_GUI_CLICKABLEEVENTBOX_H

#include <gtkmm/eventbox.h>
#include <libglademm/xml.h>

class ClickableEventBox : public Gtk::EventBox {
public:
    // A new box whose release calls onClicked (after the toolkit's own
    // handling).
    ClickableEventBox();
    // Wraps an event box of a Glade file: only the cursor is set, the owner
    // connects its own handlers.
    ClickableEventBox(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    // What a click does; true when the event was handled. Nothing here.
    virtual bool onClicked(GdkEventButton* event);

private:
    void setHandCursor();
};

#endif
