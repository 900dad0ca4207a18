// AppWindow: the mix-in every window and panel of the program derives from.
// It links the window to the Application, which Gui hands to each window
// right after creating it, and opens the window's quick-help page.

#ifndef TARNEL_GUI_APPWINDOW_H
#define TARNEL_GUI_APPWINDOW_H

#include <string>

class Application;

class AppWindow {
public:
    AppWindow() = default;
    virtual ~AppWindow() = default;

    virtual void setApplication(Application* application);

    // Opens the setting [help] url_quick_help with every "[help-id]" in it
    // replaced by `helpId`. With the setting empty it opens the maker's web
    // site instead, when the build names one (makerWebSite()).
    void openHelp(const std::string& helpId);

    // The maker's web-site address of this build (TARNEL_MAKER_URL); empty
    // unless the build sets it, and then nothing opens in its place.
    static std::string makerWebSite();

protected:
    Application* application = nullptr;
};

#endif
