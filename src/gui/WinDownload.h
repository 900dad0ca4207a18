// WinDownload: the window that shows the progress of the update download
// ("windowDownloading" of glade/downloading.glade). Gui runs it while the
// installer arrives and passes the download's progress on to it; closing it
// cancels the update.

#ifndef TARNEL_GUI_WINDOWNLOAD_H
#define TARNEL_GUI_WINDOWNLOAD_H

#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>
#include <libglademm/xml.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "AppWindow.h"

class WinDownload : public Gtk::Window, public AppWindow {
public:
    using Clock = std::chrono::steady_clock;

    // "Iniciando descarga...", titled "Actualización de la aplicación",
    // 400x100 in the middle of the screen.
    WinDownload(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    // Shows "downloaded/total bytes" and the bar at that fraction; a total
    // of -1 or 0 (not known) shows the bytes alone and makes the bar pulse.
    // At most one count every 0.2 s is shown, but the complete one
    // (downloaded equal to total) always is. setProgressAt takes the clock
    // reading as given.
    void setProgress(std::int64_t downloaded, std::int64_t total);
    void setProgressAt(std::int64_t downloaded, std::int64_t total, Clock::time_point now);

private:
    // The window manager's close: the update is cancelled and the window
    // hidden, which ends Gui's loop over it.
    bool onDeleteEvent(GdkEventAny* event);

    Gtk::ProgressBar* progressbarDownloaded = nullptr;
    Gtk::Label* labelStatus = nullptr;
    // When a count was last shown; none yet at first.
    std::optional<Clock::time_point> lastShown;
};

#endif
