#include "ValidationStatus.h"

#include <glib.h>

#include "ValidationProgressTarget.h"

namespace {

// One posted text on its way to the GUI thread. It holds the target, not
// the status, so it stays valid after the run's status is gone.
struct ProgressRecord {
    ValidationProgressTarget* target;
    std::string text;
    double fraction;
};

gboolean deliverProgress(gpointer data) {
    ProgressRecord* record = static_cast<ProgressRecord*>(data);
    record->target->updateValidatingStatus(record->text, record->fraction);
    delete record;
    return FALSE;  // run once
}

}  // namespace

ValidationStatus::ValidationStatus(ValidationProgressTarget* target) : target(target) {}

void ValidationStatus::post(const std::string& text, double fraction) {
    if (target == nullptr) {
        return;
    }
    g_idle_add(&deliverProgress, new ProgressRecord{target, text, fraction});
}
