// XClient: a second connection to the X server, for tests that drive a
// program running as a child process (the real tarnel) from outside, as the
// window manager and the keyboard would: find its window by title, read its
// geometry, type into it, close it with WM_DELETE_WINDOW, take a screenshot.
// The in-process GuiDriver uses the same delete and move messages.

#ifndef TARNEL_TESTS_GUI_XCLIENT_H
#define TARNEL_TESTS_GUI_XCLIENT_H

#include <string>

// Xlib's own types, without its macros (None, Bool, Status ...) that would
// clash with the tests' headers.
struct _XDisplay;

class XClient {
public:
    using Display = _XDisplay;
    using Window = unsigned long;
    using KeySym = unsigned long;

    // Opens $DISPLAY; ok() is false when that fails.
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return display != nullptr; }

    // A mapped top-level window with exactly that title, or 0.
    Window findWindow(const std::string& title);
    // Polls findWindow every 20 ms; 0 when `timeoutMs` pass first.
    Window waitForWindow(const std::string& title, int timeoutMs);
    // Polls until no mapped window has that title; false on time-out.
    bool waitForWindowGone(const std::string& title, int timeoutMs);

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // In root coordinates; all zero for a window that is gone.
    Geometry geometry(Window window);
    int screenWidth();
    int screenHeight();

    // Key press and release events sent to the window, which hands them to
    // its focus widget: every byte of `text` (ASCII), or one key symbol.
    // False when a character is not on the keyboard map.
    bool typeText(Window window, const std::string& text);
    bool pressKey(Window window, KeySym key);

    // What a window manager's close button sends.
    static void sendDelete(Display* display, Window window);
    void sendDelete(Window window) { sendDelete(display, window); }
    // Moves the window as a window manager would for the user's drag.
    static void move(Display* display, Window window, int x, int y);

    // The whole screen as a PNG (imagemagick's import, run as a child).
    static bool screenshot(const std::string& path);

private:
    bool sendKey(Window window, KeySym key, unsigned state);

    Display* display;
};

#endif
