// ValidationTabChangeListener: told which page of a file's result notebook
// was brought to the front, so that the results screen can show the same
// kind of page when the user moves to another file.

#ifndef TARNEL_GUI_VALIDATIONTABCHANGELISTENER_H
#define TARNEL_GUI_VALIDATIONTABCHANGELISTENER_H

class ValidationTabChangeListener {
public:
    virtual ~ValidationTabChangeListener() = default;

    // `page` is a ResultPage number.
    virtual void tabChanged(int page) = 0;
};

#endif
