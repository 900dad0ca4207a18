// TabCuadrosEstadisticos: the results screen's tab of the statistical
// tables attached to a submission: one row per table with its name, whether
// it complies and, when it does not, a button showing its first finding.

#ifndef TARNEL_GUI_TABCUADROSESTADISTICOS_H
#define TARNEL_GUI_TABCUADROSESTADISTICOS_H

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

class AttachmentsValidator;

class TabCuadrosEstadisticos {
public:
    // The message dialogs open on `parent` (not owned).
    explicit TabCuadrosEstadisticos(Gtk::Window* parent) : parent(parent) {}
    virtual ~TabCuadrosEstadisticos() = default;

    // A new managed page of the tables, in their order.
    Gtk::ScrolledWindow* build(const AttachmentsValidator& attachments);

private:
    Gtk::Window* parent;
};

#endif
