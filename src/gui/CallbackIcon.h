// CallbackIcon: a clickable icon that runs an action, such as the help and
// document icons of the main window. The caller adds the image as its child.

#ifndef TARNEL_GUI_CALLBACKICON_H
#define TARNEL_GUI_CALLBACKICON_H

#include <sigc++/sigc++.h>

#include "ClickableEventBox.h"

class CallbackIcon : public ClickableEventBox {
public:
    explicit CallbackIcon(const sigc::slot<void>& action);

    // Prints "HELP", then runs the action when it is set and not blocked.
    bool onClicked(GdkEventButton* event) override;

private:
    sigc::slot<void> action;
};

#endif
