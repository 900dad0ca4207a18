// The progress channel of one validation run. The worker thread posts
// texts; each becomes a record queued on the GLib main loop's idle queue
// and reaches the progress target on the thread that runs the default main
// context (the GUI thread), in posting order.

#ifndef TARNEL_MODEL_VALIDATIONSTATUS_H
#define TARNEL_MODEL_VALIDATIONSTATUS_H

#include <string>

class ValidationProgressTarget;

class ValidationStatus {
public:
    // `target` is not owned and must outlive every record posted to it (the
    // GUI facade lives as long as the program). A null target drops texts.
    explicit ValidationStatus(ValidationProgressTarget* target);
    virtual ~ValidationStatus() = default;

    // Queues (text, fraction) and returns at once; callable from any
    // thread. `fraction` is the completed part in [0, 1], or -1 for a text
    // alone. Records already queued outlive this object.
    void post(const std::string& text, double fraction);

    ValidationProgressTarget* getTarget() const { return target; }

private:
    ValidationProgressTarget* target;
};

#endif
