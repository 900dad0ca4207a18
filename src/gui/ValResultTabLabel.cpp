/*
 * Packs the state's picture, a two-space gap and the left-aligned text into one row; only the text
 * takes up spare width, so the picture stays at the left.
 */
#include "ValResultTabLabel.h"

#include "ResultPage.h"
#include "ValResultHandler.h"  // startDirectory()

ValResultTabLabel::ValResultTabLabel(const Glib::ustring& label, bool blocked, bool bad, bool warn)
    : Gtk::HBox(false, 0),
      image(startDirectory() + "/" + ResultPage::image(blocked, bad, warn)),
      gap("  "),
      text(label) {
    text.set_alignment(0.0, 0.5);
    pack_start(image, Gtk::PACK_SHRINK, 0);
    pack_start(gap, Gtk::PACK_SHRINK, 0);
    pack_start(text, Gtk::PACK_EXPAND_WIDGET, 0);
    show_all_children();
}
