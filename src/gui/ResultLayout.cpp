/*
 * Makes the widgets that the result views are assembled from, with message, headerRow and section
 * built on table, attach and markup. Widgets are handed out as raw pointers under Gtk::manage, so
 * the caller must put each into a container, which then destroys it; nobody deletes them by hand.
 */
#include "ResultLayout.h"

#include <gtkmm/alignment.h>
#include <gtkmm/image.h>

#include "GuiUtil.h"
#include "ResultMarkup.h"

Gtk::Table* ResultLayout::table() {
    return Gtk::manage(new Gtk::Table(1, 1, false));
}

void ResultLayout::attach(Gtk::Table& table, Gtk::Widget& cell, int column, int row,
                          int columns) {
    const Gtk::AttachOptions both = Gtk::EXPAND | Gtk::FILL;
    // GTK's right and bottom edges are exclusive: column 2 spanning 2 columns attaches from 2 to
    // 4.
    table.attach(cell, column, column + columns, row, row + 1, both, both, 0, 0);
}

void ResultLayout::headerRow(Gtk::Table& table, const std::vector<std::string>& headers) {
    // Headers are passed raw, since bold escapes them; escaping them beforehand would show the
    // entities.
    for (size_t column = 0; column < headers.size(); ++column)
        attach(table, *markup(ResultMarkup::bold(headers[column])), static_cast<int>(column), 0);
}

Gtk::Label* ResultLayout::markup(const std::string& markupText) {
    Gtk::Label* label = Gtk::manage(new Gtk::Label());
    label->set_markup(markupText);
    return label;
}

Gtk::Label* ResultLayout::plain(const std::string& text) {
    return Gtk::manage(new Gtk::Label(text));
}

void ResultLayout::ellipsize(Gtk::Label& label, const std::string& text, int chars) {
    // An ellipsized label requests hardly any width by itself, so the width in characters must be
    // set along with it. The label's own text is left as the caller set it.
    label.set_ellipsize(Pango::ELLIPSIZE_END);
    label.set_width_chars(chars);
    label.set_tooltip_text(text);
}

Gtk::Table* ResultLayout::message(const std::string& markupText) {
    Gtk::Table* cells = table();
    attach(*cells, *markup(markupText), 0, 0);
    return cells;
}

Gtk::Frame* ResultLayout::section(const std::string& title, Gtk::Widget& content) {
    Gtk::Frame* frame = Gtk::manage(new Gtk::Frame(title));
    // Replaces the plain label that the constructor made, because a frame's text label takes no
    // markup.
    frame->set_label_widget(*markup(ResultMarkup::sectionTitle(title)));
    // The scales share out spare space only: the content gets its requested size plus 80% of the
    // extra width and 10% of the extra height.
    Gtk::Alignment* inside = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 0.8, 0.1));
    inside->add(content);
    frame->add(*inside);
    return frame;
}

Gtk::ScrolledWindow* ResultLayout::scrolledPage(double yScale, Gtk::VBox*& box) {
    Gtk::ScrolledWindow* page = Gtk::manage(new Gtk::ScrolledWindow());
    page->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    Gtk::Alignment* centre = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 0.8, yScale));
    // The caller's pointer is overwritten and does not own the box; it stays valid only while the
    // page keeps its children.
    box = Gtk::manage(new Gtk::VBox(false, 0));
    box->set_size_request(500, -1);
    centre->add(*box);
    // An alignment cannot scroll by itself, so gtkmm's add wraps it in a viewport.
    page->add(*centre);
    return page;
}

void ResultLayout::addSearchImage(Gtk::EventBox& cell) {
    // An event box holds a single child, so this is called once per cell, on an empty one.
    cell.add(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("search.png"))));
}
