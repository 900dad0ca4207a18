// HelpProviderWindow: implemented by the panels that have a quick-help page.
// The main window's help icon asks the current panel for its help through
// it; each panel answers with AppWindow::openHelp and its own help id.

#ifndef TARNEL_GUI_HELPPROVIDERWINDOW_H
#define TARNEL_GUI_HELPPROVIDERWINDOW_H

class HelpProviderWindow {
public:
    virtual ~HelpProviderWindow() = default;

    // Opens the panel's quick-help page.
    virtual void showHelp() = 0;
};

#endif
