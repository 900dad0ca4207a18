/*
 * Sends a press of whichever mouse button to the stored help address, ahead of the widget's
 * default handler.
 */
#include "HelpEventBox.h"

#include "Util.h"

HelpEventBox::HelpEventBox() {
    signal_button_press_event().connect(sigc::mem_fun(*this, &HelpEventBox::onButtonPress), false);
}

bool HelpEventBox::onButtonPress(GdkEventButton*) {
    if (!helpUrl.empty()) Util::openUrl(helpUrl);
    return true;
}
