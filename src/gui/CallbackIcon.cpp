/*
 * Hands a click to the stored action, then returns false so that the event propagates further.
 */
#include "CallbackIcon.h"

#include <iostream>

CallbackIcon::CallbackIcon(const sigc::slot<void>& action) : action(action) {}

bool CallbackIcon::onClicked(GdkEventButton*) {
    std::cout << "HELP" << std::endl;
    if (!action.empty() && !action.blocked()) action();
    return false;
}
