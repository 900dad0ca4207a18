/*
 * Gives widgets their colours and pictures, builds plain-text message dialogs and prepares text
 * for labels that read markup. The colour methods change a private copy of the widget's style,
 * because GTK shares one style among many widgets and editing it in place would recolour the
 * others. No state is kept here; what changes is the widget passed in.
 */
#include "GuiUtil.h"

#include <gdkmm/pixbuf.h>
#include <gtkmm/style.h>
#include <pango/pango.h>

#include "Util.h"
#include "ValResultHandler.h"  // startDirectory()

namespace {

Gdk::Color colour(Gtk::Widget& widget, double red, double green, double blue) {
    Gdk::Color c;
    c.set_rgb_p(red, green, blue);
    // Allocation fills in the pixel value for the widget's colormap, which drawing with the style
    // needs besides the RGB parts.
    widget.get_colormap()->alloc_color(c);
    return c;
}

}  // namespace

void GuiUtil::setStandardBackground(Gtk::Widget& widget) {
    Glib::RefPtr<Gtk::Style> style = widget.get_style()->copy();
    style->set_bg(Gtk::STATE_NORMAL, colour(widget, 0.94, 0.94, 0.94));
    style->set_bg(Gtk::STATE_ACTIVE, colour(widget, 0.32, 0.6, 0.8));
    widget.set_style(style);
}

void GuiUtil::setBackgroundColor(Gtk::Widget& widget, double red, double green, double blue) {
    Glib::RefPtr<Gtk::Style> style = widget.get_style()->copy();
    style->set_bg(Gtk::STATE_NORMAL, colour(widget, red, green, blue));
    // The blue (0.32, 0.6, 0.8) becomes (0.288, 0.54, 0.72) under the mouse and (0.256, 0.48,
    // 0.64) pressed.
    style->set_bg(Gtk::STATE_PRELIGHT, colour(widget, 0.9 * red, 0.9 * green, 0.9 * blue));
    style->set_bg(Gtk::STATE_ACTIVE, colour(widget, 0.8 * red, 0.8 * green, 0.8 * blue));
    widget.set_style(style);
}

Gtk::Image* GuiUtil::createScaledImage(const std::string& path, int width, int height) {
    Glib::RefPtr<Gdk::Pixbuf> pixbuf = Gdk::Pixbuf::create_from_file(path);
    // The proportions are not kept: a 200x100 picture asked for at 32x32 is squeezed sideways.
    return new Gtk::Image(pixbuf->scale_simple(width, height, Gdk::INTERP_BILINEAR));
}

std::unique_ptr<Gtk::MessageDialog> GuiUtil::messageDialog(Gtk::Window* parent,
                                                          const std::string& text,
                                                          Gtk::MessageType type,
                                                          Gtk::ButtonsType buttons) {
    if (parent != nullptr)
        return std::make_unique<Gtk::MessageDialog>(*parent, text, false, type, buttons, true);
    auto dialog = std::make_unique<Gtk::MessageDialog>(text, false, type, buttons, true);
    dialog->set_position(Gtk::WIN_POS_CENTER);
    return dialog;
}

std::string GuiUtil::markupOrEscaped(const std::string& text) {
    // With null outputs the parser only checks the text. "<b>Total</b>" passes and is returned as
    // it is, while "A & B" fails and is escaped.
    if (pango_parse_markup(text.c_str(), static_cast<int>(text.size()), 0, nullptr, nullptr,
                           nullptr, nullptr))
        return text;
    return Util::escapeXml(text);
}

std::string GuiUtil::gladePath(const std::string& file) {
    return startDirectory() + "/glade/" + file;
}

void GuiUtil::decorateFlowButton(Gtk::Button& button, const std::string& image) {
    setBackgroundColor(button, 0.32, 0.6, 0.8);
    // The button owns the managed image. This constructor shows a broken-image icon for an
    // unreadable file and does not throw, unlike createScaledImage().
    button.set_image(*Gtk::manage(new Gtk::Image(gladePath(image))));
}
