// The progress channel of a submission preparation. The sending worker posts
// lines; each becomes a record queued on the GLib main loop and reaches the
// prepare-for-sending screen through the GUI facade on the GUI thread, in
// posting order.

#ifndef TARNEL_APP_FILESENDINGSTATUS_H
#define TARNEL_APP_FILESENDINGSTATUS_H

#include <string>

class GuiFacade;

class FileSendingStatus {
public:
    FileSendingStatus() = default;
    virtual ~FileSendingStatus() = default;

    // `gui` is not owned and must outlive every record posted to it (the
    // facade lives as long as the program). Without one, lines are dropped.
    void setGui(GuiFacade* newGui) { gui = newGui; }

    // Queues (text, progress, colour) for Gui::updatePrepareForSending and
    // returns at once; callable from any thread. `progress` is a fraction
    // from 0 to 1, or -1 for a line alone; `colour` a colour name, empty for
    // the default ("red" for errors).
    void post(const std::string& text, double progress, const std::string& colour) const;

private:
    GuiFacade* gui = nullptr;
};

#endif
