// What a running validation needs of the user interface: somewhere to show
// a progress line and move a progress bar. The GUI facade implements it;
// the engine holds only this interface, so it links no toolkit code.

#ifndef TARNEL_MODEL_VALIDATIONPROGRESSTARGET_H
#define TARNEL_MODEL_VALIDATIONPROGRESSTARGET_H

#include <string>

class ValidationProgressTarget {
public:
    virtual ~ValidationProgressTarget() = default;

    // Called on the GUI thread only (ValidationStatus hands the records
    // over through the main loop). `text` is one new line of the progress
    // log; a `fraction` of 0 or more moves the bar there, -1 leaves it.
    virtual void updateValidatingStatus(const std::string& text, double fraction) = 0;
};

#endif
