// The small widgets: clickable icons and message cells, the help box, the
// line buffer and the colour and image helpers, used through the X server.

#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CallbackIcon.h"
#include "GuiDriver.h"
#include "GuiUtil.h"
#include "HelpEventBox.h"
#include "LineBuffer.h"
#include "SimpleMessageEventBox.h"
#include "TempDir.h"
#include "XdgOpenStub.h"

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }
};

TEST_F(WidgetsTest, CallbackIconRunsItsAction) {
    Gtk::Window window;
    window.set_title("Iconos");
    int runs = 0;
    sigc::slot<void> action = [&runs] { ++runs; };
    CallbackIcon icon(action);
    Gtk::Label label("?");
    icon.add(label);
    window.add(icon);
    GuiDriver::runWindow(window, [&](GuiDriver& ui) {
        ui.waitForWindow("Iconos");
        ui.click(&icon);
        EXPECT_EQ(ui.onGui([&] { return runs; }), 1);
        // The hand cursor is on the icon's own window.
        EXPECT_TRUE(ui.onGui([&] {
            GdkCursor* cursor = gdk_window_get_cursor(icon.get_window()->gobj());
            return cursor != nullptr && gdk_cursor_get_cursor_type(cursor) == GDK_HAND1;
        }));
    });

    // Without an action a click only prints.
    CallbackIcon bare{sigc::slot<void>()};
    Gtk::Window other;
    other.set_title("Sin acción");
    bare.add(*Gtk::manage(new Gtk::Label("?")));
    other.add(bare);
    GuiDriver::runWindow(other, [&](GuiDriver& ui) {
        ui.waitForWindow("Sin acción");
        ui.click(&bare);
    });
    EXPECT_EQ(runs, 1);
}

TEST_F(WidgetsTest, SimpleMessageBoxShowsItsMessageOrThatThereAreNoErrors) {
    Gtk::Window window;
    window.set_title("Cuadros");
    Gtk::VBox box;
    SimpleMessageEventBox withMessage(&window, "El cuadro C1 no cumple <b>el esquema</b>");
    SimpleMessageEventBox empty(&window, "");
    withMessage.add(*Gtk::manage(new Gtk::Label("No")));
    empty.add(*Gtk::manage(new Gtk::Label("Sí")));
    box.pack_start(withMessage);
    box.pack_start(empty);
    window.add(box);
    GuiDriver::runWindow(window, [&](GuiDriver& ui) {
        ui.waitForWindow("Cuadros");
        ui.click(&withMessage);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        std::vector<std::string> labels = ui.windowLabels("Error");
        // Plain text: the tags are shown, not applied.
        EXPECT_NE(std::find(labels.begin(), labels.end(), "El cuadro C1 no cumple <b>el esquema</b>"),
                  labels.end());
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        ui.waitForWindowGone("Error");

        ui.click(&empty);
        ASSERT_TRUE(ui.waitForWindow("Información"));
        labels = ui.windowLabels("Información");
        EXPECT_NE(std::find(labels.begin(), labels.end(), "No hay errores"), labels.end());
        ui.answerDialog("Información", Gtk::RESPONSE_OK);
        ui.waitForWindowGone("Información");
    });
}

TEST_F(WidgetsTest, HelpBoxOpensItsAddressAndNothingWithoutOne) {
    XdgOpenStub browser;
    Gtk::Window window;
    window.set_title("Ayuda");
    Gtk::VBox box;
    HelpEventBox withAddress, without;
    withAddress.setHelpUrl("https://ayuda.example/regla?id=R12");
    withAddress.add(*Gtk::manage(new Gtk::Label("Con dirección")));
    without.add(*Gtk::manage(new Gtk::Label("Sin dirección")));
    box.pack_start(withAddress);
    box.pack_start(without);
    window.add(box);
    GuiDriver::runWindow(window, [&](GuiDriver& ui) {
        ui.waitForWindow("Ayuda");
        ui.click(&without);
        EXPECT_EQ(browser.nextCall(300), "");
        ui.click(&withAddress);
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/regla?id=R12|");
    });
}

TEST_F(WidgetsTest, LineBufferKeepsTheLastHundredLinesWithTheNewestInSight) {
    Gtk::Window window;
    window.set_title("Progreso");
    window.set_default_size(400, 200);
    Gtk::ScrolledWindow scrolled;
    Gtk::TextView view;
    scrolled.add(view);
    window.add(scrolled);
    LineBuffer buffer(100);
    buffer.setWidgets(&view, &scrolled);
    GuiDriver::runWindow(window, [&](GuiDriver& ui) {
        ui.waitForWindow("Progreso");
        for (int i = 1; i <= 150; ++i)
            ui.onGui([&] { buffer.addLine("Línea " + std::to_string(i)); });
        ui.settle();
        const std::string text = ui.onGui([&] { return view.get_buffer()->get_text().raw(); });
        std::string expected;
        for (int i = 51; i <= 150; ++i) expected += "Línea " + std::to_string(i) + "\n";
        EXPECT_EQ(text, expected);
        // The last line lies inside the visible part of the view.
        EXPECT_TRUE(ui.waitUntil(
            [&] {
                Glib::RefPtr<Gtk::TextBuffer> b = view.get_buffer();
                Gdk::Rectangle visible, last;
                view.get_visible_rect(visible);
                view.get_iter_location(b->get_iter_at_line(99), last);
                return last.get_y() >= visible.get_y() &&
                       last.get_y() + last.get_height() <= visible.get_y() + visible.get_height();
            },
            "que se vea la última línea"));
        ui.screenshot("lineas");
    });
    EXPECT_EQ(buffer.getLines().front(), "Línea 51");
}

TEST_F(WidgetsTest, BackgroundColoursForRestHoverAndPress) {
    Gtk::Button button("Ingresar");
    GuiUtil::setBackgroundColor(button, 1.0, 1.0, 1.0);
    Glib::RefPtr<Gtk::Style> style = button.get_style();
    auto grey = [](const Gdk::Color& c) { return c.get_red() == c.get_green() && c.get_green() == c.get_blue() ? c.get_red() : -1; };
    EXPECT_EQ(grey(style->get_bg(Gtk::STATE_NORMAL)), 65535);
    EXPECT_NEAR(grey(style->get_bg(Gtk::STATE_PRELIGHT)), 0.9 * 65535, 1);
    EXPECT_NEAR(grey(style->get_bg(Gtk::STATE_ACTIVE)), 0.8 * 65535, 1);

    Gtk::EventBox box;
    GuiUtil::setStandardBackground(box);
    style = box.get_style();
    EXPECT_NEAR(grey(style->get_bg(Gtk::STATE_NORMAL)), 0.94 * 65535, 1);
    const Gdk::Color pressed = style->get_bg(Gtk::STATE_ACTIVE);
    EXPECT_NEAR(pressed.get_red(), 0.32 * 65535, 1);
    EXPECT_NEAR(pressed.get_green(), 0.6 * 65535, 1);
    EXPECT_NEAR(pressed.get_blue(), 0.8 * 65535, 1);
}

TEST_F(WidgetsTest, ScaledImageHasExactlyTheAskedSize) {
    std::unique_ptr<Gtk::Image> image(GuiUtil::createScaledImage("glade/help.png", 40, 13));
    Glib::RefPtr<Gdk::Pixbuf> pixbuf = image->get_pixbuf();
    ASSERT_TRUE(pixbuf);
    EXPECT_EQ(pixbuf->get_width(), 40);
    EXPECT_EQ(pixbuf->get_height(), 13);
    EXPECT_THROW(GuiUtil::createScaledImage("glade/no-existe.png", 4, 4), Glib::Error);
}

TEST(GuiUtilMarkup, MarkupStaysAndBrokenMarkupIsEscaped) {
    EXPECT_EQ(GuiUtil::markupOrEscaped("Vea <span color=\"blue\">aquí</span>"),
              "Vea <span color=\"blue\">aquí</span>");
    EXPECT_EQ(GuiUtil::markupOrEscaped("a<b & c"), "a&lt;b &amp; c");
}

}  // namespace
