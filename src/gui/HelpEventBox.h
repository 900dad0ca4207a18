// HelpEventBox: a box whose click opens a help address in the browser. The
// error-list dialog puts a check's help text in one, pointing at the check's
// help link.

#ifndef TARNEL_GUI_HELPEVENTBOX_H
#define TARNEL_GUI_HELPEVENTBOX_H

#include <gtkmm/eventbox.h>

#include <string>

class HelpEventBox : public Gtk::EventBox {
public:
    // No address: a click does nothing until setHelpUrl.
    HelpEventBox();

    void setHelpUrl(const std::string& url) { helpUrl = url; }
    const std::string& getHelpUrl() const { return helpUrl; }

private:
    // Opens the address when there is one; the press is handled either way.
    bool onButtonPress(GdkEventButton* event);

    std::string helpUrl;
};

#endif
