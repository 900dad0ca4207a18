// ResultLayout: the widget conventions that every result view shares:
// tables that grow as cells are attached, bold header rows, markup and
// plain labels, section frames with a blue title, the scrolled page that
// holds a view's sections, and the details cell with its magnifier. Every
// widget made here is managed: it belongs to the container it goes into.

#ifndef TARNEL_GUI_RESULTLAYOUT_H
#define TARNEL_GUI_RESULTLAYOUT_H

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/table.h>

#include <string>
#include <vector>

class ResultLayout {
public:
    virtual ~ResultLayout() = default;

    // A non-homogeneous table of 1 x 1.
    static Gtk::Table* table();
    // Attaches `cell` at (column, row) spanning `columns` columns, expanding
    // and filling both ways without padding; the table grows to fit.
    static void attach(Gtk::Table& table, Gtk::Widget& cell, int column, int row,
                       int columns = 1);
    // Bold headers in row 0 from column 0.
    static void headerRow(Gtk::Table& table, const std::vector<std::string>& headers);
    // A label of ready-made markup (outside text in it is escaped already).
    static Gtk::Label* markup(const std::string& markupText);
    static Gtk::Label* plain(const std::string& text);
    // Cut at the end to `chars` characters; the whole text as tooltip.
    static void ellipsize(Gtk::Label& label, const std::string& text, int chars);
    // A table holding one markup label in its only cell.
    static Gtk::Table* message(const std::string& markupText);
    // A frame titled in blue around `content`, centred at 80% of the width.
    static Gtk::Frame* section(const std::string& title, Gtk::Widget& content);
    // A scrolled page whose box (returned in `box`, 500 wide) the view packs
    // its sections into; `yScale` is how much of the height they take.
    static Gtk::ScrolledWindow* scrolledPage(double yScale, Gtk::VBox*& box);
    // Puts the magnifier picture into a details cell.
    static void addSearchImage(Gtk::EventBox& cell);
};

#endif
