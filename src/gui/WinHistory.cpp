/*
 * Wraps the results screen, switched to history mode, in a window of its own with a banner above
 * and a help icon below. The screen gets its application and mode first and its validator only
 * after it has been packed into the window, because setting the validator builds views that need a
 * parent window.
 */
#include "WinHistory.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <libglademm/xml.h>

#include "CallbackIcon.h"
#include "GuiUtil.h"
#include "WinValidationResults.h"

WinHistory::WinHistory(Application* app, Validator* validator) {
    setApplication(app);
    Glib::RefPtr<Gnome::Glade::Xml> xml = Gnome::Glade::Xml::create(
        GuiUtil::gladePath("validate-results2.glade"), "widgetValidationResults");
    WinValidationResults* screen = nullptr;
    xml->get_widget_derived("widgetValidationResults", screen);
    results.reset(screen);
    results->setApplication(app);
    results->setHistoryMode(true);

    auto* box = Gtk::manage(new Gtk::VBox(false, 0));
    box->pack_start(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("top_grande1.png"))),
                    Gtk::PACK_SHRINK);
    box->pack_start(*results, Gtk::PACK_EXPAND_WIDGET);
    auto* bar = Gtk::manage(new Gtk::HBox(false, 0));
    bar->set_border_width(5);
    // The empty label takes all the spare width and so pushes the help icon to the right edge.
    bar->pack_start(*Gtk::manage(new Gtk::Label()), Gtk::PACK_EXPAND_WIDGET);
    auto* help = Gtk::manage(new CallbackIcon(sigc::mem_fun(*this, &WinHistory::showHelp)));
    help->set_name("iconHistoryHelp");
    help->add(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("help.png"))));
    bar->pack_start(*help, Gtk::PACK_SHRINK, 5);
    box->pack_start(*bar, Gtk::PACK_SHRINK);
    add(*box);
    // Filled once inside the window: the first file page's views need it.
    results->setValidator(validator);

    set_title("Última validación realizada");
    set_position(Gtk::WIN_POS_CENTER);
    // The size request matters besides resize(): GTK sizes a window that is not resizable by what
    // it requests.
    set_size_request(1000, 700);
    resize(1000, 700);
    set_resizable(false);
    show_all_children();
}

WinHistory::~WinHistory() = default;

void WinHistory::showHelp() {
    openHelp("history");
}
