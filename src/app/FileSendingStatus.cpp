#include "FileSendingStatus.h"

#include <glib.h>

#include "GuiFacade.h"

namespace {

// One posted line on its way to the GUI thread; it holds the facade, so it
// stays valid after the worker's status object is gone.
struct SendingRecord {
    GuiFacade* gui;
    std::string text;
    double progress;
    std::string colour;
};

gboolean deliver(gpointer data) {
    SendingRecord* record = static_cast<SendingRecord*>(data);
    record->gui->updatePrepareForSending(record->text, record->progress, record->colour);
    delete record;
    return FALSE;  // run once
}

}  // namespace

void FileSendingStatus::post(const std::string& text, double progress,
                             const std::string& colour) const {
    if (gui == nullptr) return;
    g_idle_add(&deliver, new SendingRecord{gui, text, progress, colour});
}
