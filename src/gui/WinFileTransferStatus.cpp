/*
 * Shows the upload queue as a table that is emptied and read again on a timer, so the rows are
 * only a snapshot and an entry is identified by its id, never by its row. The constructor lays out
 * the widgets, fills the list and starts the timer; closing the window by either route stops it.
 * Pausing and deleting go through a FileUploader made for that click, while the listing uses the
 * one given to the constructor.
 */
#include "WinFileTransferStatus.h"

#include <gtkmm/buttonbox.h>
#include <gtkmm/cellrendererprogress.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include <iostream>

#include "Application.h"
#include "CallbackIcon.h"
#include "FileUploader.h"
#include "GuiFacade.h"
#include "GuiUtil.h"
#include "Util.h"

namespace {

constexpr unsigned kRefreshMs = 5000;

// Whole percent, rounded down: 500 of 2000 bytes gives 50000 / 2000 = 25. Multiplying first
// matters, because 500 / 2000 in integers is 0. An empty file would divide by zero, so it goes by
// its `uploaded` mark instead.
int progressOf(const FileUpload& upload) {
    if (upload.whole_file.size != 0)
        return static_cast<int>(upload.getUploadedBytes() * 100 /
                                static_cast<unsigned long>(upload.whole_file.size));
    return upload.whole_file.uploaded != 0 ? 100 : 0;
}

Gtk::Button* flowButton(const std::string& label, const std::string& name) {
    auto* button = Gtk::manage(new Gtk::Button(label));
    button->set_name(name);
    GuiUtil::setBackgroundColor(*button, 0.32, 0.6, 0.8);
    return button;
}

}  // namespace

// A column has to be added here before a list store is created from the record; a new column needs
// its own add() as well as its member.
WinFileTransferStatus::FileDisplayColumns::FileDisplayColumns() {
    add(name);
    add(progress);
    add(transferred);
    add(size);
    add(id);
}

// The list store is created from `columns`, so that member must stay declared before `listStore`:
// members are initialised in the order of their declaration.
WinFileTransferStatus::WinFileTransferStatus(FileUploader* fileUploader)
    : uploader(fileUploader), listStore(Gtk::ListStore::create(columns)) {
    set_title("Transferencias de archivos");
    set_size_request(800, 210);
    set_position(Gtk::WIN_POS_CENTER);
    add(box);

    auto* buttons = Gtk::manage(new Gtk::HButtonBox(Gtk::BUTTONBOX_SPREAD));
    Gtk::Button* deleteButton = flowButton("Eliminar seleccionado", "buttonDeleteSelected");
    pauseButton = flowButton("", "buttonPauseResume");
    // The button is made without a text; its label comes from the queue's state, which may already
    // be paused when the window opens.
    setPauseLabel(uploader->is_paused());
    Gtk::Button* closeButton = flowButton("Cerrar", "buttonCloseTransfers");
    buttons->add(*deleteButton);
    buttons->add(*pauseButton);
    buttons->add(*closeButton);
    box.pack_start(*buttons, false, false, 15);

    treeView.set_name("treeviewTransfers");
    treeView.set_model(listStore);
    treeView.set_enable_search(false);
    treeView.append_column("Nombre archivo", columns.name);
    auto* progress = Gtk::manage(new Gtk::CellRendererProgress());
    // append_column() returns the new number of columns, not an index: here 2, so the progress
    // column is number 1.
    Gtk::TreeViewColumn* progressColumn =
        treeView.get_column(treeView.append_column("Avance", *progress) - 1);
    // A renderer appended by itself shows no data until one of its properties is tied to a model
    // column.
    progressColumn->add_attribute(progress->property_value(), columns.progress);
    progressColumn->set_min_width(150);
    treeView.append_column("Transferido (bytes)", columns.transferred);
    treeView.append_column("Tamaño (bytes)", columns.size);
    treeView.append_column("Id", columns.id);
    scrolledWindow.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scrolledWindow.add(treeView);
    box.pack_start(scrolledWindow, true, true, 0);

    auto* bottom = Gtk::manage(new Gtk::HBox(false, 0));
    bottom->pack_start(*Gtk::manage(new Gtk::Label("")), true, true, 0);
    auto* help = Gtk::manage(new CallbackIcon([this] { openHelp("file-transfer"); }));
    help->set_name("iconTransferHelp");
    help->add(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("help.png"))));
    bottom->pack_start(*help, false, false, 0);
    box.pack_start(*bottom, false, false, 5);

    deleteButton->signal_clicked().connect(
        sigc::mem_fun(*this, &WinFileTransferStatus::onDeleteClicked));
    pauseButton->signal_clicked().connect(
        sigc::mem_fun(*this, &WinFileTransferStatus::onPauseClicked));
    closeButton->signal_clicked().connect(
        sigc::mem_fun(*this, &WinFileTransferStatus::onCloseClicked));
    signal_delete_event().connect(sigc::mem_fun(*this, &WinFileTransferStatus::onDeleteEvent),
                                 false);

    fillList();
    // A timer rather than an idle callback that polls the clock: the window
    // stays open for minutes and must not keep a processor busy.
    refreshTimer = Glib::signal_timeout().connect(
        sigc::mem_fun(*this, &WinFileTransferStatus::refresh), kRefreshMs);
    show_all_children();
}

// Covers a window destroyed without having been closed; stopping twice does no harm.
WinFileTransferStatus::~WinFileTransferStatus() {
    stopRefreshing();
}

// Only appends, so a caller that wants a fresh list must clear the store first, as refresh() does.
void WinFileTransferStatus::fillList() {
    FILE_MAP pending;
    // An unreadable queue lists as an empty one.
    uploader->get_pending_uploads(pending);
    for (const auto& entry : pending) {
        const FileUpload& upload = entry.second;
        Gtk::TreeModel::Row row = *listStore->append();
        // Descriptions written elsewhere may hold Latin-1 names.
        row[columns.name] = Glib::ustring(upload.filename).validate()
                                ? upload.filename
                                : Util::latin1ToUtf8(upload.filename);
        row[columns.progress] = progressOf(upload);
        row[columns.transferred] = upload.getUploadedBytes();
        row[columns.size] = static_cast<unsigned long>(upload.whole_file.size);
        row[columns.id] = upload.id;
    }
}

bool WinFileTransferStatus::refresh() {
    if (stopped) return false;
    std::string selectedId;
    // Clearing the store loses the selection and invalidates its iterators, so the id is copied
    // out before that and looked up among the new rows afterwards. If the entry has left the
    // queue, nothing is selected.
    if (Gtk::TreeModel::iterator selected = treeView.get_selection()->get_selected())
        selectedId = Glib::ustring((*selected)[columns.id]);
    listStore->clear();
    fillList();
    if (!selectedId.empty())
        if (Gtk::TreeModel::iterator row = findRow(selectedId))
            treeView.get_selection()->select(row);
    return true;
}

void WinFileTransferStatus::stopRefreshing() {
    // Nothing sets this back to false, so a window that was closed no longer refreshes; each
    // opening needs a new one.
    stopped = true;
    refreshTimer.disconnect();
}

// Searches from the top and returns the first match. The iterator is valid only until the store is
// next cleared, so it should be used at once and not kept.
Gtk::TreeModel::iterator WinFileTransferStatus::findRow(const std::string& id) {
    for (Gtk::TreeModel::iterator row = listStore->children().begin(); row; ++row)
        if (Glib::ustring((*row)[columns.id]) == id) return row;
    return Gtk::TreeModel::iterator();
}

void WinFileTransferStatus::showError(const std::string& text) {
    Gtk::MessageDialog dialog(*this, text, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    dialog.set_title("Error");
    dialog.run();
}

void WinFileTransferStatus::setPauseLabel(bool paused) {
    pauseButton->set_label(paused ? "Reanudar" : "Pausar");
}

// Reads the state at the moment of the click and asks for the opposite, whatever the label says,
// since the queue may have changed since it was set. A result other than 0 counts as a failure.
void WinFileTransferStatus::onPauseClicked() {
    FileUploader queue;
    if (queue.is_paused()) {
        if (queue.pause(false) != 0) showError("No fue posible reanudar el envío, inténtelo de nuevo");
    } else {
        if (queue.pause(true) != 0) showError("No fue posible pausar el envío, inténtelo de nuevo");
    }
    // Asked again instead of assumed, so after a failed change the label still follows the queue's
    // real state.
    setPauseLabel(queue.is_paused());
}

// The messages and the question go through the application's GUI, so without one the click does
// nothing.
void WinFileTransferStatus::onDeleteClicked() {
    GuiFacade* gui = application != nullptr ? application->getGui() : nullptr;
    if (gui == nullptr) return;
    Gtk::TreeModel::iterator selected = treeView.get_selection()->get_selected();
    if (!selected) {
        gui->showMessage("Error", "No ha seleccionado ningún archivo", GuiFacade::MESSAGE_WARNING,
                         true);
        return;
    }
    // By id: a refresh during the question rebuilds the rows.
    const std::string id = Glib::ustring((*selected)[columns.id]);
    if (!gui->askYesNo("Confirmación",
                       "¿Está seguro de que desea eliminar el envío? (no se puede deshacer)"))
        return;
    std::cout << "Delete " << id << std::endl;
    if (FileUploader().cancel(id) != 0) {
        gui->showMessage("Error", "No fue posible eliminar el archivo", GuiFacade::MESSAGE_ERROR,
                         true);
        return;
    }
    // Takes the row away now instead of at the next refresh. It is searched for again because the
    // rows may have been rebuilt during the question, and it may already be gone.
    if (Gtk::TreeModel::iterator row = findRow(id)) listStore->erase(row);
}

void WinFileTransferStatus::onCloseClicked() {
    stopRefreshing();
    hide();
}

bool WinFileTransferStatus::onDeleteEvent(GdkEventAny*) {
    stopRefreshing();
    // False lets GTK go on with its normal closing of the window.
    return false;
}
