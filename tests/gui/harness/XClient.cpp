/*
 * Reaches windows from outside their program over an Xlib connection: looks them up by title,
 * measures, types, moves and closes them. Both waits repeat the same lookup through one polling
 * loop, and text goes out character by character through the same key sender as single keys. The
 * delete and move senders take the display as an argument, so a caller with its own connection can
 * use them too. Sending ends with XSync, which means the server has processed the request, not
 * that the receiving program has reacted to it.
 */
#include "XClient.h"

#include <X11/Xlib.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Util.h"

namespace {

// Falls back to the older WM_NAME when _NET_WM_NAME cannot be read, and gives an empty string when
// neither is there.
std::string titleOf(Display* display, Window window) {
    // _NET_WM_NAME (UTF-8) first, as GTK sets both.
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. For 8-bit data
    // `count` is the number of bytes.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

bool isMapped(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Checks before it looks at the clock, so a time-out of 0 still gets one check. With 50 ms and a
// quick check, the tries fall at about 0, 20, 40 and 60 ms.
template <class Check>
bool poll(int timeoutMs, Check check) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

XClient::XClient() : display(XOpenDisplay(nullptr)) {}

XClient::~XClient() {
    if (display != nullptr) XCloseDisplay(display);
}

Window XClient::findWindow(const std::string& title) {
    if (display == nullptr) return 0;
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Without a window manager the top-level windows are the root's children.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // XQueryTree lists children from bottom to top, so counting down finds the topmost window
        // when several share the title.
        for (unsigned i = count; i-- > 0 && found == 0;)
            if (isMapped(display, children[i]) && titleOf(display, children[i]) == title)
                found = children[i];
        if (children != nullptr) XFree(children);
    }
    return found;
}

Window XClient::waitForWindow(const std::string& title, int timeoutMs) {
    Window found = 0;
    // The lambda keeps the handle of the successful try. After a time-out `found` is 0, as the
    // last try left it.
    poll(timeoutMs, [&] { return (found = findWindow(title)) != 0; });
    return found;
}

// A window that is hidden but not destroyed counts as gone too, because the lookup skips unmapped
// windows.
bool XClient::waitForWindowGone(const std::string& title, int timeoutMs) {
    return poll(timeoutMs, [&] { return findWindow(title) == 0; });
}

// The position comes from translating the window's own corner (0, 0) to the root, since the x and
// y among the attributes are relative to the parent.
XClient::Geometry XClient::geometry(XClient::Window window) {
    Geometry g;
    XWindowAttributes attributes;
    Window child;
    if (display != nullptr && XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &g.x, &g.y,
                              &child)) {
        g.width = attributes.width;
        g.height = attributes.height;
    } else {
        g = Geometry();
    }
    return g;
}

int XClient::screenWidth() {
    return display != nullptr ? DisplayWidth(display, DefaultScreen(display)) : 0;
}

int XClient::screenHeight() {
    return display != nullptr ? DisplayHeight(display, DefaultScreen(display)) : 0;
}

// Needs an open display, which both callers check first. Shift is only a bit in `state`: no press
// of the Shift key itself is sent.
bool XClient::sendKey(Window window, KeySym key, unsigned state) {
    const KeyCode code = XKeysymToKeycode(display, key);
    if (code == 0) return false;
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = code;
    event.state = state;
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XSync(display, False);
    return true;
}

bool XClient::pressKey(Window window, KeySym key) {
    return display != nullptr && sendKey(window, key, 0);
}

// Stops at the first character it cannot send; those before it have already gone out.
bool XClient::typeText(Window window, const std::string& text) {
    if (display == nullptr) return false;
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
        const KeySym key = c;  // Latin-1 key symbols equal the character codes
        // For 'A' on a usual layout the key's unshifted symbol is 'a', which differs, so ShiftMask
        // is added; for 'a' they match and the state is 0.
        const KeyCode code = XKeysymToKeycode(display, key);
        // The second symbol of a key is its shifted one.
        const bool shifted = code != 0 && XkbKeycodeToKeysym(display, code, 0, 0) != key;
        if (!sendKey(window, key, shifted ? ShiftMask : 0)) return false;
    }
    return true;
}

void XClient::sendDelete(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void XClient::move(Display* display, Window window, int x, int y) {
    XMoveWindow(display, window, x, y);
    XSync(display, False);
}

bool XClient::screenshot(const std::string& path) {
    std::string output;
    std::uint32_t code = 1;
    return Util::execute({"import", "-window", "root", path}, true, &output, &code) && code == 0;
}
