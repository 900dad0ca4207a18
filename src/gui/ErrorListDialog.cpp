/*
 * Shows a check's stored findings in a modal dialog that is built afresh on each run(). run()
 * copies and sorts the findings, then fills the dialog from top to bottom: header with field and
 * help, table, footer. The footer depends on how many findings are stored, how many were counted
 * and whether the file reached its error limit. The list must not be null, since title() and run()
 * dereference it unchecked.
 */
#include "ErrorListDialog.h"

#include <gtkmm/dialog.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/table.h>
#include <gtkmm/treeview.h>

#include <algorithm>
#include <vector>

#include "GuiUtil.h"
#include "HelpEventBox.h"
#include "HelpProvider.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValResultList.h"
#include "ValRule.h"

namespace {

// The plural starts at two: 1 gives "1 error", 2 gives "2 errores".
std::string errors(unsigned count) {
    return std::to_string(count) + (count >= 2 ? " errores" : " error");
}

// The text is parsed as Pango markup, so callers must escape whatever comes from data. The label
// is managed, so the container it is put into deletes it.
Gtk::Label* markupLabel(const std::string& markup, float xalign, float yalign) {
    auto* label = Gtk::manage(new Gtk::Label());
    label->set_markup(markup);
    label->set_alignment(xalign, yalign);
    return label;
}

}  // namespace

ErrorListDialog::ErrorListDialog(Gtk::Window* parent, ValResultList* errorList,
                                 const GuiValidationContext& context, bool flag)
    : parent(parent), errorList(errorList), context(context), flag(flag) {}

std::string ErrorListDialog::listId(const ValResultList& list) {
    if (const auto* rule = dynamic_cast<const ValRule*>(&list)) return rule->getRuleId();
    return list.getDisplayName();
}

std::string ErrorListDialog::title() const {
    return context.getFileCode() + "_" + context.getYear() + context.getMonth() + " - " +
           listId(*errorList);
}

// With 100 stored of 250 counted the text is "Mostrando 100 errores. Hay al menos 150 errores
// más." The known remainder takes precedence; the vaguer limit notice appears only when everything
// counted is also stored.
std::string ErrorListDialog::footerMarkup(unsigned stored, unsigned counted, bool stoppedAtLimit) {
    const std::string open = "<span font_weight=\"bold\" color=\"#C60000\" font=\"10\">";
    if (stored < counted)
        return open + "Mostrando " + errors(stored) + ". Hay al menos " + errors(counted - stored) +
               " más.</span>";
    if (stoppedAtLimit)
        return open + "Mostrando " + errors(stored) + ". Es posible que haya más errores.</span>";
    return "";
}

void ErrorListDialog::run() {
    // Can exceed the number of stored findings; the footer reports the difference.
    const unsigned counted = errorList->countAllResults();
    // A copy, so that sorting leaves the check's own list in its order.
    std::vector<ValResult> results = errorList->getResults();
    // Stable, so findings of the same row stay in the order in which they were stored.
    std::stable_sort(results.begin(), results.end(), [](const ValResult& a, const ValResult& b) {
        return a.getRow() < b.getRow();
    });

    ErrorDisplayColumns columns;  // before the dialog, whose view uses it to the end
    Gtk::Dialog dialog(title(), true, true);
    if (parent != nullptr) dialog.set_transient_for(*parent);
    dialog.set_size_request(900, 400);
    Gtk::VBox* content = dialog.get_vbox();
    content->set_homogeneous(false);

    // Header: the field (when every finding is about one) and the help.
    const bool perField = !results.empty() && results.front().getLevel() == CAMPO;
    auto* header = Gtk::manage(new Gtk::Table(2, 5));
    const Gtk::AttachOptions both = Gtk::EXPAND | Gtk::FILL;
    header->attach(*markupLabel("<b>Campo:</b> ", 1.0, 1.0), 0, 1, 0, 1, both, both);
    // Only the first finding after sorting is looked at, and it stands for all the others. Its
    // field name is data, so it is escaped before it goes into markup.
    header->attach(*markupLabel(" " + (perField ? Util::escapeXml(results.front().getFieldName())
                                                : std::string("Todos")),
                                0.0, 1.0),
                   1, 2, 0, 1, both, both);
    header->attach(*markupLabel("<b>Posición:</b> ", 1.0, 0.0), 0, 1, 1, 2, both, both);
    // One is added to the stored position for display: a stored 4 is shown as 5.
    header->attach(
        *markupLabel(" " + (perField ? std::to_string(results.front().getFieldPosition() + 1)
                                     : std::string("No aplica")),
                     0.0, 0.0),
        1, 2, 1, 2, both, both);

    auto* helpFrame = Gtk::manage(new Gtk::Frame());
    helpFrame->set_shadow_type(Gtk::SHADOW_ETCHED_OUT);
    auto* helpBox = Gtk::manage(new HelpEventBox());
    helpBox->modify_bg(Gtk::STATE_NORMAL, Gdk::Color("white"));
    auto* helpLabel = Gtk::manage(new Gtk::Label());
    // A check that is no HelpProvider leaves the label empty and sets no help address on the box.
    if (const auto* provider = dynamic_cast<const HelpProvider*>(errorList)) {
        const std::string help = provider->getHelpText();
        helpLabel->set_markup(GuiUtil::markupOrEscaped(help));
        helpLabel->set_alignment(0.0, 0.5);
        helpLabel->set_padding(10, 10);
        // size() counts bytes, not characters, so text with accents reaches the limit a little
        // earlier. The -1 leaves the label's height to the toolkit, which lets wrapped text grow
        // downwards.
        if (help.size() > 150) {
            helpLabel->set_line_wrap(true);
            helpLabel->set_justify(Gtk::JUSTIFY_LEFT);
            helpLabel->set_size_request(600, -1);
        }
        helpBox->setHelpUrl(provider->getHelpLink());
    }
    helpBox->add(*helpLabel);
    helpFrame->add(*helpBox);
    header->attach(*helpFrame, 2, 5, 0, 2, both, both);
    content->pack_start(*header, false, false);

    // The findings, one a row.
    Glib::RefPtr<Gtk::ListStore> store = Gtk::ListStore::create(columns);
    for (const ValResult& result : results) {
        Gtk::TreeModel::Row row = *store->append();
        const ValResultLevel level = result.getLevel();
        // Findings of other levels leave the cell at the store's initial 0, which the line
        // renderer below turns into an empty cell.
        if (level == FILA || level == CAMPO) row[columns.line] = result.getRow();
        if (level != CONJUNTO_DE_ARCHIVOS) row[columns.description] = result.getMessage();
    }
    auto* view = Gtk::manage(new Gtk::TreeView(store));
    view->set_enable_search(false);
    // A row that tells no line shows an empty cell rather than 0.
    auto* lineRenderer = Gtk::manage(new Gtk::CellRendererText());
    view->append_column("Línea", *lineRenderer);
    view->get_column(0)->set_cell_data_func(
        *lineRenderer, [&columns](Gtk::CellRenderer* renderer, const Gtk::TreeModel::iterator& it) {
            const unsigned line = (*it)[columns.line];
            static_cast<Gtk::CellRendererText*>(renderer)->property_text() =
                line != 0 ? std::to_string(line) : std::string();
        });
    view->append_column("Descripción", columns.description);
    auto* scrolled = Gtk::manage(new Gtk::ScrolledWindow());
    scrolled->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scrolled->add(*view);
    content->pack_start(*scrolled, true, true);

    // Without a handler the limit counts as not reached, and the footer rests on the two counts
    // alone.
    const ValResultHandler* handler = context.getResultHandler();
    const bool stopped = handler != nullptr && handler->isErrorLimitReached(context.getFileName());
    content->pack_start(
        *markupLabel(footerMarkup(static_cast<unsigned>(results.size()), counted, stopped), 0.5,
                     0.5),
        false, false);

    dialog.add_button("Aceptar", 1);
    dialog.show_all_children();
    dialog.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    // Blocks in a nested main loop until the dialog is answered or closed. The answer is not used;
    // the dialog is a local, so it and its managed children go when this method returns.
    dialog.run();
}
