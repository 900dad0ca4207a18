// ValResultTabLabel: a notebook tab label that sums up results as a picture
// (bad, blocked, warning or good, in that precedence) before its text. The
// file notebook's pages use it, and the results screen its file tabs.

#ifndef TARNEL_GUI_VALRESULTTABLABEL_H
#define TARNEL_GUI_VALRESULTTABLABEL_H

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

class ValResultTabLabel : public Gtk::HBox {
public:
    // `blocked`: the kind was left out of the run; `bad`: errors or skipped
    // checks; `warn`: warnings or non-blocking errors. The text is plain.
    ValResultTabLabel(const Glib::ustring& text, bool blocked, bool bad, bool warn);

private:
    Gtk::Image image;
    Gtk::Label gap;
    Gtk::Label text;
};

#endif
