/*
 * Fills a scrolled page with one table row per attachment, taking the texts and the verdict from
 * AttachmentRow. A row that does not comply gets a clickable cell that opens its message.
 */
#include "TabCuadrosEstadisticos.h"

#include <gtkmm/box.h>

#include "AttachmentRow.h"
#include "AttachmentsValidator.h"
#include "ResultLayout.h"
#include "SimpleMessageEventBox.h"

Gtk::ScrolledWindow* TabCuadrosEstadisticos::build(const AttachmentsValidator& attachments) {
    Gtk::VBox* box = nullptr;
    Gtk::ScrolledWindow* page = ResultLayout::scrolledPage(0.1, box);
    Gtk::Table* cells = ResultLayout::table();
    box->pack_start(*ResultLayout::section("Cuadros estadísticos", *cells), true, true, 0);
    ResultLayout::headerRow(*cells, {"Archivo", "Cumplimiento", "Detalles"});
    int row = 1;
    for (const Attachment& attachment : attachments) {
        const AttachmentRow texts(attachment);
        ResultLayout::attach(*cells, *ResultLayout::plain(texts.name), 0, row);
        ResultLayout::attach(*cells, *ResultLayout::markup(texts.compliance), 1, row);
        // The dash keeps the details column filled where there is nothing to open; a box is made
        // only for a failing row, so its dialog has a finding to show.
        if (texts.complies) {
            ResultLayout::attach(*cells, *ResultLayout::plain("-"), 2, row);
        } else {
            auto* details = Gtk::manage(new SimpleMessageEventBox(parent, texts.message));
            ResultLayout::addSearchImage(*details);
            ResultLayout::attach(*cells, *details, 2, row);
        }
        ++row;
    }
    return page;
}
