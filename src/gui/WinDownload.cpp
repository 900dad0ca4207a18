/*
 * Turns the download's byte counts into a status text, a bar position and a console line, dropping
 * counts that come too soon after the last one shown. Closing the window cancels the update first
 * and then hides the window.
 */
#include "WinDownload.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "Application.h"

namespace {

const auto kShownEvery = std::chrono::milliseconds(200);

}  // namespace

WinDownload::WinDownload(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::Window(cobject) {
    xml->get_widget("progressbarDownloaded", progressbarDownloaded);
    xml->get_widget("labelStatus", labelStatus);
    labelStatus->set_text("Iniciando descarga...");
    signal_delete_event().connect(sigc::mem_fun(*this, &WinDownload::onDeleteEvent), false);
    set_title("Actualización de la aplicación");
    set_position(Gtk::WIN_POS_CENTER);
    resize(400, 100);
}

void WinDownload::setProgress(std::int64_t downloaded, std::int64_t total) {
    setProgressAt(downloaded, total, Clock::now());
}

void WinDownload::setProgressAt(std::int64_t downloaded, std::int64_t total,
                                Clock::time_point now) {
    const bool complete = downloaded == total;
    // The first count passes because `lastShown` is empty; a dropped count leaves it alone, so the
    // interval runs from the last count shown.
    if (lastShown && !complete && now - *lastShown < kShownEvery) return;
    const bool known = total > 0;
    std::string text = std::to_string(downloaded);
    if (known) text += "/" + std::to_string(total);
    text += " bytes";
    std::cout << text << std::endl;
    labelStatus->set_text(text);
    if (known) {
        // 512 of 2048 bytes gives 0.25; the clamp keeps the fraction within the bar's range if
        // more bytes arrive than announced.
        progressbarDownloaded->set_fraction(
            std::clamp(static_cast<double>(downloaded) / static_cast<double>(total), 0.0, 1.0));
    } else {
        progressbarDownloaded->pulse();
    }
    lastShown = now;
}

bool WinDownload::onDeleteEvent(GdkEventAny*) {
    if (application != nullptr) application->cancelUpdate();
    hide();
    // True stops GTK's default handling, which would destroy the window.
    return true;
}
