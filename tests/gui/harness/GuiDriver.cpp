/*
 * Drives real GTK windows from a second thread by turning each request into an idle callback on
 * the default main context. run() ties together three threads: the caller's GUI loop, the script
 * and a watchdog that compares the time with a heartbeat the loop stores. Script-side calls go
 * through onGui() to post(), which queues the work and blocks on a condition variable until the
 * loop has run it. Input goes out as X events, so the acting methods queue a second, empty request
 * whose return means the loop has turned since. Lookups start again from the toplevel list each
 * time, so no widget pointer is kept between requests.
 */
#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "XClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// Steady clock, so a change of the system time cannot look like a stall of the main loop.
long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

constexpr long long kStallLimitMs = 1000;
// The text of the Stuck exception in post() spells out these 10 s, so both change together.
constexpr auto kCallTimeout = std::chrono::seconds(10);

// ---- Toolkit messages ---------------------------------------------------------

GLogWriterOutput writeLog(GLogLevelFlags level, const GLogField* fields, gsize count,
                          gpointer) {
    // Info and debug messages take GLib's normal path; only warnings, criticals and errors fail
    // the test.
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) == 0)
        return g_log_writer_default(level, fields, count, nullptr);
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
        const char* value = static_cast<const char*>(fields[i].value);
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && value != nullptr) domain = value;
        if (std::strcmp(fields[i].key, "MESSAGE") == 0 && value != nullptr) message = value;
    }
    ADD_FAILURE() << "Aviso del toolkit: " << domain << ": " << message;
    return G_LOG_WRITER_HANDLED;
}

// GLib accepts a writer function only once per process, while run() and startToolkit() both come
// through here, in any number of tests.
void watchToolkitMessages() {
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(writeLog, nullptr, nullptr); });
}

// ---- Calls onto the GUI thread ------------------------------------------------

gboolean runLater(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    // FALSE removes the idle source after one run, and GLib then calls deleteLater() on its data.
    return FALSE;
}

// Destroy notification of the idle source and sole owner of the heap-allocated function; it also
// runs if the source is removed before its turn.
void deleteLater(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

// Runs from the main loop itself, so the stored time stops advancing as soon as a handler blocks.
// Nested loops, such as a modal dialog's, turn the same context and keep it beating.
gboolean beat(gpointer data) {
    static_cast<std::atomic<long long>*>(data)->store(nowMs());
    return TRUE;
}

// ---- Widgets ------------------------------------------------------------------

void collect(GtkWidget* widget, gpointer data) {
    // The parent goes in before its children, which gives the tree order that the searches and
    // labelTexts() rely on.
    static_cast<std::vector<GtkWidget*>*>(data)->push_back(widget);
    // forall, unlike foreach, also visits internal children, such as the parts a composite widget
    // builds for itself.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect, data);
}

std::vector<GtkWidget*> treeOf(GtkWidget* root) {
    std::vector<GtkWidget*> all;
    collect(root, &all);
    return all;
}

// A widget can be mapped inside a toplevel that is not, and gtk_widget_get_toplevel() returns the
// topmost ancestor even when that is no window, hence the checks on both ends.
bool onScreen(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return gtk_widget_get_mapped(widget) && gtk_widget_get_window(widget) != nullptr &&
           GTK_IS_WINDOW(top) && gtk_widget_get_mapped(top);
}

// Hidden toplevels are left out, so for findWindow() and waitForWindowGone() a window that was
// merely hidden counts as gone.
std::vector<GtkWindow*> shownWindows() {
    std::vector<GtkWindow*> windows;
    GList* list = gtk_window_list_toplevels();
    for (GList* item = list; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_visible(GTK_WIDGET(window))) windows.push_back(window);
    }
    // The list belongs to the caller but the windows in it do not: only the list cells are freed.
    g_list_free(list);
    return windows;
}

// Drops every underscore, so "_Aceptar" becomes "Aceptar". A label passed to answerDialog() must
// therefore contain none, or it can never match.
std::string withoutMnemonics(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    return text;
}

// A stock button holds an id such as "gtk-ok" as its label; the lookup turns it into the text
// shown on screen. A button without label text, for instance one with only an image, gives "".
std::string buttonLabel(GtkButton* button) {
    const char* label = gtk_button_get_label(button);
    if (label == nullptr) return "";
    GtkStockItem item;
    if (gtk_button_get_use_stock(button) && gtk_stock_lookup(label, &item))
        return withoutMnemonics(item.label);
    return withoutMnemonics(label);
}

Display* xDisplay() {
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Gives 0, which is no valid X window, until the window is realized; callers check for it before
// sending anything.
Window xWindowOf(Gtk::Window* window) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window->gobj()));
    return gdk != nullptr ? GDK_WINDOW_XID(gdk) : 0;
}

// One key as a person presses it: with Shift when the key value lies on
// the shifted level of its key.
bool sendKey(GtkWidget* widget, guint keyval) {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyval, &keys, &count) ||
        count == 0)
        return false;
    // Level 0 is the plain key and level 1 the shifted one: "a" is sent without modifier, "A" as
    // the same key with Shift. Only the first key that yields the value is considered.
    const GdkModifierType modifiers = keys[0].level == 1 ? GDK_SHIFT_MASK : GdkModifierType(0);
    g_free(keys);
    GdkWindow* window = gtk_widget_get_window(widget);
    // The coordinates -1, -1 stand for the middle of the window. The result tells only that the
    // events were sent, not that a widget has handled them.
    return gdk_test_simulate_key(window, -1, -1, keyval, modifiers, GDK_KEY_PRESS) &&
           gdk_test_simulate_key(window, -1, -1, keyval, modifiers, GDK_KEY_RELEASE);
}

}  // namespace

// run() constructs the driver on the GUI thread, which is how guiThread gets the right id. For
// test Opens of suite Login the name is "Login.Opens"; outside a running test it is "gui".
GuiDriver::GuiDriver() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    testName = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "gui";
}

void GuiDriver::run(const std::function<void()>& runGui,
                    const std::function<void(GuiDriver&)>& script) {
    watchToolkitMessages();
    GuiDriver driver;
    std::atomic<bool> scriptDone{false};
    std::atomic<bool> stopWatchdog{false};
    // Twenty beats fit in the stall limit, so an ordinary delay of a few beats does not fail the
    // test.
    const guint heartbeat = g_timeout_add(50, beat, &driver.lastBeat);

    // Fails the test once for every gap of the main loop over the limit.
    std::thread watchdog([&] {
        // Holds the beat whose gap was already reported. With the last beat at 5000, the first
        // poll after 6000 fails the test; later polls still see 5000 and stay silent until a new
        // beat arrives.
        long long reported = 0;
        while (!stopWatchdog) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long long last = driver.lastBeat;
            // Zero means the loop has not beaten yet, so start-up time is not counted; after
            // runGui has returned, gaps no longer matter.
            if (last == 0 || driver.guiReturned) continue;
            const long long gap = nowMs() - last;
            // Only this thread writes longestGap, so a separate read and write lose no update.
            if (gap > driver.longestGap) driver.longestGap = gap;
            if (gap > kStallLimitMs && reported != last) {
                reported = last;
                ADD_FAILURE() << "El bucle principal estuvo detenido más de " << gap << " ms";
            }
        }
    });

    std::thread scriptThread([&] {
        try {
            script(driver);
        } catch (const std::exception& e) {
            // Stuck ends up here too. Catching it on this thread lets the wind-down below still
            // run, without which runGui might never return.
            ADD_FAILURE() << "El guion de la prueba terminó con: " << e.what();
        }
        // Winds the GUI down: dialogs get the delete message, then the
        // main loops end, until runGui has returned.
        driver.postLater([&driver] {
            // The timer is created from a posted call because windDown belongs to the GUI thread.
            // It repeats because loops can be nested: each tick ends at most one gtk_main level,
            // and a closing dialog may uncover another.
            driver.windDown = g_timeout_add(
                100,
                [](gpointer data) -> gboolean {
                    auto* d = static_cast<GuiDriver*>(data);
                    if (d->guiReturned) {
                        // Returning FALSE destroys the source, so its id is cleared to keep run()
                        // from removing it a second time.
                        d->windDown = 0;
                        return FALSE;
                    }
                    for (GtkWindow* window : shownWindows())
                        if (GTK_IS_DIALOG(window)) {
                            GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
                            // gtk_dialog_run() turns a loop of its own that gtk_main_quit() does
                            // not end; the delete message does, as a cancelled dialog.
                            if (gdk != nullptr) XClient::sendDelete(xDisplay(), GDK_WINDOW_XID(gdk));
                        }
                    // gtk_main_quit() outside any main loop logs a critical message, which
                    // writeLog() would turn into a failure.
                    if (gtk_main_level() > 0) gtk_main_quit();
                    return TRUE;
                },
                &driver);
        });
        // Set before the wakeup, so that when the blocked iteration in run() returns it finds the
        // flag up.
        scriptDone = true;
        g_main_context_wakeup(nullptr);
    });

    runGui();
    // Silences the watchdog and tells the wind-down timer to stop. The loop below then takes over
    // from runGui, so that onGui() calls of a script still running are answered instead of timing
    // out.
    driver.guiReturned = true;
    while (!scriptDone) g_main_context_iteration(nullptr, TRUE);
    scriptThread.join();
    // What the script posted last may still be queued.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // The queue is empty by now and both helper threads are joined before the sources go. The
    // heartbeat and wind-down timers point into driver, a local of this function, so neither may
    // outlive it.
    stopWatchdog = true;
    watchdog.join();
    g_source_remove(heartbeat);
    if (driver.windDown != 0) g_source_remove(driver.windDown);
}

void GuiDriver::runWindow(Gtk::Window& window, const std::function<void(GuiDriver&)>& script) {
    run(
        [&window] {
            // Runs on the GUI thread inside run(), so the heartbeat is already installed when the
            // window is first shown.
            window.set_position(Gtk::WIN_POS_CENTER);
            window.show_all();
            Gtk::Main::run(window);
        },
        script);
}

// Does nothing more when a Gtk::Main exists, whoever created it, so the data folder is redirected
// only if the toolkit is started here.
void GuiDriver::startToolkit() {
    watchToolkitMessages();
    if (Gtk::Main::instance() != nullptr) return;
    // The file dialogs keep the recently used files under the user's data
    // folder, which a clean machine (CI's root) lacks, and warn when they
    // cannot: each test program gets one of its own in its run folder.
    const std::filesystem::path data = std::filesystem::current_path() / "xdg-data";
    std::error_code ignored;
    std::filesystem::create_directories(data, ignored);
    // Must come before the toolkit starts, since GLib reads the variable once and keeps the
    // result.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Static because Gtk::Main takes argc and argv by reference; the toolkit object itself is
    // never deleted and lasts until the process ends.
    static int argc = 1;
    static char name[] = "tarnel-test";
    static char* args[] = {name, nullptr};
    static char** argv = args;
    static Gtk::Main* toolkit = new Gtk::Main(argc, argv);
    (void)toolkit;
}

// May be called from either thread. Idle priority ranks behind X events and redraws, so work
// queued here waits until those already pending are handled; the empty onGui() calls after a click
// or key depend on that.
void GuiDriver::postLater(std::function<void()> work) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, runLater, new std::function<void()>(std::move(work)),
                    deleteLater);
}

// Must not run on the GUI thread, which would wait for itself; onGui() sees to that by running the
// work directly there.
void GuiDriver::post(const std::shared_ptr<Call>& call) {
    postLater([call] {
        try {
            call->work();
        } catch (...) {
            // The exception is carried over and rethrown on the script thread, as letting it
            // unwind through GLib's C frames is not allowed.
            call->error = std::current_exception();
        }
        // Changing the flag under the mutex rules out a lost wakeup: the waiter either sees it
        // already set or is waiting when the notification comes.
        std::lock_guard<std::mutex> lock(call->mutex);
        call->finished = true;
        call->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(call->mutex);
    // After a timeout the queued closure still holds its share of call, so the mutex and condition
    // variable exist if the loop gets to it later.
    if (!call->done.wait_for(lock, kCallTimeout, [&] { return call->finished; }))
        throw Stuck("el hilo de la interfaz no atendió una petición en 10 s");
    if (call->error) std::rethrow_exception(call->error);
}

bool GuiDriver::waitUntil(const std::function<bool()>& condition, const std::string& what,
                          int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The condition is tested before the clock, so even a timeout of 0 gives it one try. Stuck
        // from a hanging GUI thread passes through to the script.
        if (onGui([&] { return condition(); })) return true;
        if (Clock::now() >= end) {
            ADD_FAILURE() << "Tiempo agotado (" << timeoutMs << " ms) esperando " << what;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Gives up silently after 100 rounds, about a second of pauses, so a window that never stops
// redrawing delays the script but does not fail it.
void GuiDriver::settle() {
    // Twice quiet in a row: a handled event may queue a redraw or an idle.
    for (int quiet = 0, round = 0; quiet < 2 && round < 100; ++round) {
        const bool busy = onGui([] {
            // Asked before the redraws are forced, so the answer covers what was waiting when the
            // round began; anything the redraw causes shows up in the next round.
            const bool pending = gtk_events_pending();
            gdk_window_process_all_updates();
            gdk_flush();
            return pending;
        });
        // The quiet rounds must be consecutive: busy, quiet, busy, quiet, quiet ends after the
        // fifth.
        quiet = busy ? 0 : quiet + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// ---- Finding widgets ----------------------------------------------------------

Gtk::Widget* GuiDriver::findWidget(const std::string& name) {
    GtkWidget* hidden = nullptr;
    for (GtkWindow* window : shownWindows())
        for (GtkWidget* widget : treeOf(GTK_WIDGET(window))) {
            const char* widgetName = gtk_widget_get_name(widget);
            if (widgetName == nullptr || name != widgetName) continue;
            if (onScreen(widget)) return Glib::wrap(widget);
            // The first match that is off screen is kept as a fallback, so a widget on a covered
            // notebook page can still be read. Callers that need it visible check onScreen()
            // themselves.
            if (hidden == nullptr) hidden = widget;
        }
    return hidden != nullptr ? Glib::wrap(hidden) : nullptr;
}

Gtk::Window* GuiDriver::findWindow(const std::string& title) {
    std::vector<GtkWindow*> windows = shownWindows();
    // GTK lists the oldest toplevel first; walking backwards makes the newest of several equal
    // titles win.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const char* windowTitle = gtk_window_get_title(*it);
        if (windowTitle != nullptr && title == windowTitle) return Glib::wrap(*it);
    }
    return nullptr;
}

std::vector<Gtk::Widget*> GuiDriver::descendants(Gtk::Widget& root) {
    std::vector<Gtk::Widget*> all;
    for (GtkWidget* widget : treeOf(root.gobj())) all.push_back(Glib::wrap(widget));
    return all;
}

std::vector<std::string> GuiDriver::labelTexts(Gtk::Widget& root) {
    std::vector<std::string> texts;
    for (GtkWidget* widget : treeOf(root.gobj()))
        if (GTK_IS_LABEL(widget)) texts.push_back(gtk_label_get_text(GTK_LABEL(widget)));
    return texts;
}

bool GuiDriver::waitForWidget(const std::string& name, int timeoutMs) {
    return waitUntil(
        [&] {
            Gtk::Widget* widget = findWidget(name);
            return widget != nullptr && onScreen(widget->gobj());
        },
        "el control " + name, timeoutMs);
}

bool GuiDriver::waitForWindow(const std::string& title, int timeoutMs) {
    return waitUntil(
        [&] {
            Gtk::Window* window = findWindow(title);
            return window != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window->gobj()));
        },
        "la ventana \"" + title + "\"", timeoutMs);
}

bool GuiDriver::waitForWindowGone(const std::string& title, int timeoutMs) {
    return waitUntil([&] { return findWindow(title) == nullptr; },
                     "que se cierre la ventana \"" + title + "\"", timeoutMs);
}

std::string GuiDriver::labelText(const std::string& name) {
    return onGui([&]() -> std::string {
        // The cast gives null both for a missing widget and for one of another type, so the two
        // cases share one failure.
        auto* label = dynamic_cast<Gtk::Label*>(findWidget(name));
        if (label == nullptr) {
            ADD_FAILURE() << "No hay etiqueta " << name;
            return "";
        }
        return label->get_text();
    });
}

std::string GuiDriver::entryText(const std::string& name) {
    return onGui([&]() -> std::string {
        auto* entry = dynamic_cast<Gtk::Entry*>(findWidget(name));
        if (entry == nullptr) {
            ADD_FAILURE() << "No hay campo de texto " << name;
            return "";
        }
        return entry->get_text();
    });
}

bool GuiDriver::isSensitive(const std::string& name) {
    return onGui([&] {
        Gtk::Widget* widget = findWidget(name);
        if (widget == nullptr) ADD_FAILURE() << "No hay control " << name;
        // is_sensitive() also takes the ancestors into account: a button in a disabled box reads
        // false.
        return widget != nullptr && widget->is_sensitive();
    });
}

// Unlike isSensitive(), a missing widget is a plain false here and not a failure, so it can be
// used to check that something is absent.
bool GuiDriver::isShown(const std::string& name) {
    return onGui([&] {
        Gtk::Widget* widget = findWidget(name);
        return widget != nullptr && onScreen(widget->gobj());
    });
}

// ---- Acting -------------------------------------------------------------------

void GuiDriver::clickOnGui(Gtk::Widget* widget, const std::string& what) {
    if (widget == nullptr) {
        ADD_FAILURE() << "No hay control " << what << " que pulsar";
        return;
    }
    if (!onScreen(widget->gobj())) {
        ADD_FAILURE() << "El control " << what << " no está en pantalla: no se puede pulsar";
        return;
    }
    if (!gtk_test_widget_click(widget->gobj(), 1, GdkModifierType(0)))
        ADD_FAILURE() << "El servidor X no aceptó el clic en " << what;
}

void GuiDriver::click(const std::string& name) {
    onGui([&] { clickOnGui(findWidget(name), name); });
    onGui([] {});  // the press and release are handled before this runs
}

void GuiDriver::click(Gtk::Widget* widget) {
    // The name is read inside the request because the widget may only be touched on the GUI
    // thread.
    onGui([&] { clickOnGui(widget, widget != nullptr ? widget->get_name().raw() : "(nulo)"); });
    onGui([] {});
}

// The middle is translated to the toplevel's coordinates: an 80 by 20 label at 100, 40 is clicked
// at 140, 50. Nothing waits for the click to be handled, so the caller must let the loop turn
// before looking at its effect.
bool GuiDriver::clickInWindow(Gtk::Widget& widget) {
    Gtk::Widget* top = widget.get_toplevel();
    int x = 0, y = 0;
    if (!top->get_window() ||
        !widget.translate_coordinates(*top, widget.get_allocation().get_width() / 2,
                                      widget.get_allocation().get_height() / 2, x, y))
        return false;
    GdkWindow* window = top->get_window()->gobj();
    return gdk_test_simulate_button(window, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS) &&
           gdk_test_simulate_button(window, x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
}

void GuiDriver::typeText(const std::string& name, const std::string& text) {
    click(name);
    onGui([&] {
        Gtk::Widget* widget = findWidget(name);
        // No failure is added, since click() already reports a widget that is missing or off
        // screen.
        if (widget == nullptr || !onScreen(widget->gobj())) return;
        // Moves the cursor behind any existing text, so typing "3" into "12" gives "123".
        sendKey(widget->gobj(), GDK_End);
        // Steps by UTF-8 character, not by byte: "ñ" is two bytes but one key. The events pile up
        // during this request and are handled once it returns.
        for (const char* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
            const guint keyval = gdk_unicode_to_keyval(g_utf8_get_char(p));
            if (!sendKey(widget->gobj(), keyval))
                ADD_FAILURE() << "No se puede teclear \"" << std::string(p, static_cast<const char*>(g_utf8_next_char(p)))
                              << "\" en " << name;
        }
    });
    onGui([] {});
}

// Does not click first, so the focus stays where earlier steps left it.
void GuiDriver::pressKey(const std::string& name, unsigned keyval) {
    onGui([&] {
        Gtk::Widget* widget = findWidget(name);
        if (widget == nullptr || !onScreen(widget->gobj()))
            ADD_FAILURE() << "El control " << name << " no está en pantalla: no recibe teclas";
        else if (!sendKey(widget->gobj(), keyval))
            ADD_FAILURE() << "El servidor X no aceptó la tecla en " << name;
    });
    onGui([] {});
}

// Only delivers the request to close. The window's own handler may refuse it, so a return from
// here does not mean that the window is gone.
void GuiDriver::closeWindow(const std::string& title) {
    onGui([&] {
        Gtk::Window* window = findWindow(title);
        if (window == nullptr || xWindowOf(window) == 0)
            ADD_FAILURE() << "No hay ventana \"" << title << "\" que cerrar";
        else
            XClient::sendDelete(xDisplay(), xWindowOf(window));
    });
    onGui([] {});
}

void GuiDriver::moveWindow(const std::string& title, int x, int y) {
    onGui([&] {
        Gtk::Window* window = findWindow(title);
        if (window == nullptr || xWindowOf(window) == 0)
            ADD_FAILURE() << "No hay ventana \"" << title << "\" que mover";
        else
            XClient::move(xDisplay(), xWindowOf(window), x, y);
    });
    // The new position comes back as events from the X server, so this waits for a quiet loop
    // instead of a single turn.
    settle();
}

GuiDriver::Geometry GuiDriver::windowGeometry(const std::string& title) {
    return onGui([&] {
        Geometry g;
        Gtk::Window* window = findWindow(title);
        GdkWindow* gdk = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window->gobj()))
                                           : nullptr;
        if (gdk == nullptr) {
            ADD_FAILURE() << "No hay ventana \"" << title << "\"";
            // Still all zeros, so a missing window reads as an empty rectangle at the origin.
            return g;
        }
        gdk_window_get_origin(gdk, &g.x, &g.y);
        gdk_drawable_get_size(gdk, &g.width, &g.height);
        return g;
    });
}

void GuiDriver::answerDialog(const std::string& title, const std::string& label) {
    // waitForWindow() has already recorded the failure.
    if (!waitForWindow(title)) return;
    onGui([&] {
        Gtk::Window* window = findWindow(title);
        for (GtkWidget* widget : treeOf(GTK_WIDGET(window->gobj())))
            if (GTK_IS_BUTTON(widget) && buttonLabel(GTK_BUTTON(widget)) == label) {
                clickOnGui(Glib::wrap(widget), "\"" + label + "\" de \"" + title + "\"");
                // Only the first matching button is clicked; the failure below is reached when
                // none matches.
                return;
            }
        ADD_FAILURE() << "La ventana \"" << title << "\" no tiene botón \"" << label << "\"";
    });
    onGui([] {});
}

// GTK answers GTK_RESPONSE_NONE (-1) for a button that has no response, so that id cannot single
// out a button. A window with the right title that is no GtkDialog ends in the failure below.
void GuiDriver::answerDialog(const std::string& title, int responseId) {
    if (!waitForWindow(title)) return;
    onGui([&] {
        Gtk::Window* window = findWindow(title);
        if (GTK_IS_DIALOG(window->gobj()))
            for (GtkWidget* widget : treeOf(GTK_WIDGET(window->gobj())))
                if (GTK_IS_BUTTON(widget) &&
                    gtk_dialog_get_response_for_widget(GTK_DIALOG(window->gobj()), widget) ==
                        responseId) {
                    clickOnGui(Glib::wrap(widget), "la respuesta de \"" + title + "\"");
                    return;
                }
        ADD_FAILURE() << "La ventana \"" << title << "\" no tiene botón de respuesta "
                      << responseId;
    });
    onGui([] {});
}

void GuiDriver::answerUntitledDialog(const std::string& text, int responseId) {
    // Matches a case-sensitive part of any label in the dialog, button captions included, since
    // treeOf() reaches the labels inside buttons. The title is not looked at, so the text should
    // be specific to the question.
    auto find = [&text]() -> GtkDialog* {
        std::vector<GtkWindow*> windows = shownWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (!GTK_IS_MESSAGE_DIALOG(*it) || !gtk_widget_get_mapped(GTK_WIDGET(*it))) continue;
            for (GtkWidget* widget : treeOf(GTK_WIDGET(*it)))
                if (GTK_IS_LABEL(widget) &&
                    std::string(gtk_label_get_text(GTK_LABEL(widget))).find(text) !=
                        std::string::npos)
                    return GTK_DIALOG(*it);
        }
        return nullptr;
    };
    if (!waitUntil([&] { return find() != nullptr; }, "un diálogo que diga \"" + text + "\""))
        return;
    onGui([&] {
        // Searched again because the wait hands back only true or false, and the dialog pointer
        // belongs to the GUI thread.
        GtkDialog* dialog = find();
        for (GtkWidget* widget : treeOf(GTK_WIDGET(dialog)))
            if (GTK_IS_BUTTON(widget) && gtk_dialog_get_response_for_widget(dialog, widget) ==
                                             responseId) {
                clickOnGui(Glib::wrap(widget), "la respuesta del diálogo \"" + text + "\"");
                return;
            }
        ADD_FAILURE() << "El diálogo \"" << text << "\" no tiene botón de respuesta "
                      << responseId;
    });
    onGui([] {});
}

std::vector<std::string> GuiDriver::windowLabels(const std::string& title) {
    return onGui([&] {
        Gtk::Window* window = findWindow(title);
        if (window == nullptr) {
            ADD_FAILURE() << "No hay ventana \"" << title << "\"";
            return std::vector<std::string>();
        }
        return labelTexts(*window);
    });
}

void GuiDriver::screenshot(const std::string& name) {
    settle();
    screenshotNow(name);
}

void GuiDriver::screenshotNow(const std::string& name) {
    // gdk_flush() waits until the X server has processed the drawing, so the picture taken next
    // from this thread includes it.
    onGui([] {
        gdk_window_process_all_updates();
        gdk_flush();
    });
    const std::filesystem::path folder = std::filesystem::path(TARNEL_BINARY_DIR) / "gui-artifacts";
    std::error_code ignored;
    // An error here is not reported by itself; it surfaces when the picture cannot be saved.
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (folder / (testName + "-" + name + ".png")).string();
    if (!XClient::screenshot(path)) ADD_FAILURE() << "No se pudo guardar la captura " << path;
}

// Reads 0 until the watchdog has measured a first gap. Even a healthy loop then shows some tens of
// milliseconds, because the time since the last beat is sampled between beats.
std::chrono::milliseconds GuiDriver::longestStall() const {
    return std::chrono::milliseconds(longestGap.load());
}
