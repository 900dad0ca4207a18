// WinFileTransferStatus: the transfer window, opened from the main menu. It
// lists the entries of the upload queue with their progress, refreshed
// every five seconds from the queue files (which the upload service changes
// meanwhile), pauses or resumes the whole queue and deletes one entry. Gui
// runs it modally over the controller's FileUploader until it is hidden.

#ifndef TARNEL_GUI_WINFILETRANSFERSTATUS_H
#define TARNEL_GUI_WINFILETRANSFERSTATUS_H

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <string>

#include "AppWindow.h"

class FileUploader;

class WinFileTransferStatus : public Gtk::Window, public AppWindow {
public:
    // Lists the queue of `uploader` (not owned; it must outlive the window)
    // once, then every five seconds while the window is open.
    explicit WinFileTransferStatus(FileUploader* uploader);
    ~WinFileTransferStatus() override;

    // One row per queued entry.
    class FileDisplayColumns : public Gtk::TreeModelColumnRecord {
    public:
        FileDisplayColumns();
        Gtk::TreeModelColumn<Glib::ustring> name;
        // Percent sent: uploaded bytes over the size, or, for an empty file,
        // 100 once the server accepted its description.
        Gtk::TreeModelColumn<int> progress;
        Gtk::TreeModelColumn<unsigned long> transferred;
        Gtk::TreeModelColumn<unsigned long> size;
        Gtk::TreeModelColumn<Glib::ustring> id;
    };

private:
    void fillList();
    // The timer's work: the list read again, the selected entry selected
    // again while it is queued. False ends the timer.
    bool refresh();
    void stopRefreshing();
    void onDeleteClicked();
    void onPauseClicked();
    void onCloseClicked();
    bool onDeleteEvent(GdkEventAny* event);
    void setPauseLabel(bool paused);
    // The row of entry `id`; an empty iterator when it is not listed.
    Gtk::TreeModel::iterator findRow(const std::string& id);
    void showError(const std::string& text);

    FileUploader* uploader;
    Gtk::VBox box;
    Gtk::ScrolledWindow scrolledWindow;
    Gtk::TreeView treeView;
    FileDisplayColumns columns;
    Glib::RefPtr<Gtk::ListStore> listStore;
    sigc::connection refreshTimer;
    bool stopped = false;
    Gtk::Button* pauseButton = nullptr;
};

#endif
