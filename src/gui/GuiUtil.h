// GuiUtil: colour and image helpers shared by the screens and result views
// (the blue buttons of the main flow, the notebook backgrounds, icons scaled
// to a cell).

#ifndef TARNEL_GUI_GUIUTIL_H
#define TARNEL_GUI_GUIUTIL_H

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

class GuiUtil {
public:
    virtual ~GuiUtil() = default;

    // Light grey (0.94) at rest, the flow's blue (0.32, 0.6, 0.8) pressed.
    static void setStandardBackground(Gtk::Widget& widget);
    // Background (r, g, b) at rest, 0.9 of it under the mouse and 0.8 of it
    // pressed; components from 0 to 1.
    static void setBackgroundColor(Gtk::Widget& widget, double red, double green, double blue);
    // A new image (the caller owns it, usually handing it to a container as
    // managed) of the file scaled to exactly width x height. A file that
    // cannot be read throws the toolkit's Glib::Error.
    static Gtk::Image* createScaledImage(const std::string& path, int width, int height);
    // A modal message dialog of plain text on `parent`, or centred on the
    // screen when it is null.
    static std::unique_ptr<Gtk::MessageDialog> messageDialog(Gtk::Window* parent,
                                                             const std::string& text,
                                                             Gtk::MessageType type,
                                                             Gtk::ButtonsType buttons);
    // `text` itself when it is valid markup (the checks' help texts carry
    // their own), else the text escaped, so that no label breaks on a
    // stray "&" or "<".
    static std::string markupOrEscaped(const std::string& text);

    // glade/<file> under the start directory: the screens and their images.
    static std::string gladePath(const std::string& file);
    // A button of the main flow: the flow's blue and the picture
    // glade/<image> beside its label.
    static void decorateFlowButton(Gtk::Button& button, const std::string& image);
};

#endif
