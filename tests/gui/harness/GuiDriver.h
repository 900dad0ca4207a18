// GuiDriver: the hands and eyes of a GUI test. The program's real windows
// run on the test's main thread (a GTK main loop, usually Gui::run) while
// the test's script runs on a second thread and uses them as a person
// would: clicks and keys go through the X server, widgets are found by
// their Glade names and read back, dialogs are answered by clicking their
// buttons and windows are closed with the window manager's delete message.
// Handlers are never called directly, so a control that is insensitive or
// not on screen does not react, and the test sees it.
//
// While it runs the driver also fails the test when the main loop stalls
// for more than a second (watchdog) and on every GLib/GTK warning or
// critical message, and it writes PNG screenshots to <build>/gui-artifacts/.
//
//   GuiDriver::run([&] { gui.run(); },            // GUI thread
//                  [&](GuiDriver& ui) {            // script thread
//                      ui.typeText("entryUser", "ana");
//                      ui.click("buttonEnter");
//                      ui.waitUntil([&] { return ui.labelText("labelLogin") == "..."; },
//                                   "el mensaje de espera");
//                      ui.screenshot("espera");
//                      ui.closeWindow("Tarnel v1.857");
//                  });
//
// Every operation but run() is for the script thread. Widget pointers that
// the driver returns may only be used inside onGui().

#ifndef TARNEL_TESTS_GUI_GUIDRIVER_H
#define TARNEL_TESTS_GUI_GUIDRIVER_H

#include <gtkmm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

class GuiDriver {
public:
    // Thrown into the script when the GUI thread does not take a request in
    // time (it hangs, or the main loop ended); run() records it as a failure.
    struct Stuck : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Runs `runGui` on the calling thread, which must be the thread that
    // initialised GTK; it is expected to run a main loop until the program's
    // main window goes. `script` runs meanwhile on its own thread. When the
    // script ends first, open dialogs get the delete message and the main
    // loop is ended; when `runGui` returns first, the script may go on using
    // onGui() (the driver keeps the main context turning) until it ends.
    static void run(const std::function<void()>& runGui,
                    const std::function<void(GuiDriver&)>& script);
    // run() over one window of the test's own: shows it and runs a main loop
    // until it is hidden or the script ends.
    static void runWindow(Gtk::Window& window, const std::function<void(GuiDriver&)>& script);
    // For tests of single widgets: starts the toolkit on the calling thread
    // once per program (the program's Gui starts it otherwise).
    static void startToolkit();

    // Runs `work` on the GUI thread between two events (also inside a modal
    // dialog's loop) and returns its result. Throws Stuck after 10 s. Called
    // on the GUI thread (inside another onGui or a waitUntil condition) it
    // just runs `work`, so the reading helpers below compose.
    template <class F>
    auto onGui(F&& work) -> decltype(work());
    // The same without waiting, for work that blocks until the script acts,
    // such as a controller call that runs a dialog: the future gives its
    // result once it returned (get() waits).
    template <class F>
    auto startOnGui(F work) -> std::shared_future<decltype(work())>;

    // Polls `condition` on the GUI thread every 20 ms until it holds; false,
    // and a failure naming `what`, when `timeoutMs` pass first.
    bool waitUntil(const std::function<bool()>& condition, const std::string& what,
                   int timeoutMs = 5000);
    // Lets the GUI thread handle what is queued (events, redraws, idles).
    void settle();

    // ---- Finding widgets (names are the Glade names) -----------------------
    // The first widget of that name in a shown top-level window (mapped ones
    // first); null when there is none. GUI thread only.
    static Gtk::Widget* findWidget(const std::string& name);
    // The shown top-level window with that title (the newest first); null
    // when there is none. GUI thread only.
    static Gtk::Window* findWindow(const std::string& title);
    // Every widget under `root`, `root` included, internal children too.
    static std::vector<Gtk::Widget*> descendants(Gtk::Widget& root);
    // The texts of every label under `root`, in tree order.
    static std::vector<std::string> labelTexts(Gtk::Widget& root);

    // Waits until a widget of that name is on screen; false (and a failure)
    // when none appears in time.
    bool waitForWidget(const std::string& name, int timeoutMs = 5000);
    bool waitForWindow(const std::string& title, int timeoutMs = 5000);
    // Waits until no shown window has that title.
    bool waitForWindowGone(const std::string& title, int timeoutMs = 5000);

    // Reading back; a missing widget is a failure and reads "" / false.
    std::string labelText(const std::string& name);
    std::string entryText(const std::string& name);
    bool isSensitive(const std::string& name);
    bool isShown(const std::string& name);  // mapped on screen

    // ---- Acting ---------------------------------------------------------------
    // A left click (press and release through the X server) in the middle of
    // the widget. It must be on screen, else the test fails; an insensitive
    // widget gets the click and ignores it, as it would for a person.
    void click(const std::string& name);
    // The same for a widget found otherwise (pointer used on the GUI thread).
    void click(Gtk::Widget* widget);
    // A left click through the X server in the middle of `widget`, addressed
    // to its top-level window, for widgets that draw into a window they do
    // not own, such as a notebook's tab labels, whose clicks the notebook
    // takes. GUI thread only; false when the X server did not take it.
    static bool clickInWindow(Gtk::Widget& widget);
    // Clicks the entry (which takes the focus), moves to its end and types
    // `text` key by key. Every character must be on the keyboard map.
    void typeText(const std::string& name, const std::string& text);
    // Press and release of one key (GDK key value, e.g. GDK_Return) on the
    // window that holds `name`; its focus widget gets it.
    void pressKey(const std::string& name, unsigned keyval);

    // The window manager's close button: sends WM_DELETE_WINDOW.
    void closeWindow(const std::string& title);
    // Moves a window as the window manager would when the user drags it.
    void moveWindow(const std::string& title, int x, int y);
    // Position and size of a shown window (root coordinates).
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry windowGeometry(const std::string& title);

    // Waits for a dialog with that title and clicks its button with the
    // given label (mnemonic underscores ignored) or response id.
    void answerDialog(const std::string& title, const std::string& buttonLabel);
    void answerDialog(const std::string& title, int responseId);
    // The same for a message dialog without title (the toolkit's own, such
    // as the file dialog's question before replacing a file): the newest
    // shown one with a label that contains `text`.
    void answerUntitledDialog(const std::string& text, int responseId);
    // The texts of every label of the shown window with that title.
    std::vector<std::string> windowLabels(const std::string& title);

    // Writes <build>/gui-artifacts/<Suite>.<Test>-<name>.png of the whole
    // screen, after letting the windows draw.
    void screenshot(const std::string& name);
    // The same without waiting for the main loop to go quiet, only for the
    // pending redraws: for a screen that keeps changing, such as a running
    // validation's, where settle() would hold the script up for a second.
    void screenshotNow(const std::string& name);

    // Time the watchdog saw as the longest gap of the main loop so far.
    std::chrono::milliseconds longestStall() const;

private:
    struct Call;
    GuiDriver();
    void post(const std::shared_ptr<Call>& call);
    void postLater(std::function<void()> work);
    void clickOnGui(Gtk::Widget* widget, const std::string& what);

    std::atomic<bool> guiReturned{false};
    std::atomic<long long> lastBeat{0};
    std::atomic<long long> longestGap{0};
    std::string testName;
    std::thread::id guiThread = std::this_thread::get_id();  // run()'s caller
    unsigned windDown = 0;  // GUI thread only
};

// ---- onGui ------------------------------------------------------------------

struct GuiDriver::Call {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
};

template <class F>
auto GuiDriver::onGui(F&& work) -> decltype(work()) {
    using R = decltype(work());
    if (std::this_thread::get_id() == guiThread) return work();
    auto call = std::make_shared<Call>();
    if constexpr (std::is_void_v<R>) {
        call->work = std::forward<F>(work);
        post(call);
    } else {
        auto result = std::make_shared<std::optional<R>>();
        call->work = [w = std::forward<F>(work), result]() mutable { result->emplace(w()); };
        post(call);
        return std::move(**result);
    }
}

template <class F>
auto GuiDriver::startOnGui(F work) -> std::shared_future<decltype(work())> {
    using R = decltype(work());
    auto promise = std::make_shared<std::promise<R>>();
    std::shared_future<R> future = promise->get_future().share();
    postLater([w = std::move(work), promise]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                w();
                promise->set_value();
            } else {
                promise->set_value(w());
            }
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return future;
}

#endif
