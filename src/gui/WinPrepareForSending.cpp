#include "WinPrepareForSending.h"

#include <algorithm>
#include <iostream>

#include "Application.h"
#include "GuiUtil.h"

WinPrepareForSending::WinPrepareForSending(BaseObjectType* cobject,
                                           const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject), lineBuffer(100) {
    xml->get_widget("buttonGoToMenu", buttonGoToMenu);
    xml->get_widget("progressbarStatus", progressbarStatus);
    xml->get_widget("textviewStatus", textviewStatus);
    xml->get_widget("scrolledwindowStatus", scrolledwindowStatus);
    lineBuffer.setWidgets(textviewStatus, scrolledwindowStatus);
    buttonGoToMenu->set_sensitive(false);
    buttonGoToMenu->signal_clicked().connect(
        sigc::mem_fun(*this, &WinPrepareForSending::onGoToMenu));
    GuiUtil::setBackgroundColor(*buttonGoToMenu, 0.32, 0.6, 0.8);
}

void WinPrepareForSending::update(const std::string& text, double fraction,
                                  const std::string& colour) {
    lineBuffer.addLine(text);
    if (!colour.empty()) {
        std::cout << "set color " << colour << std::endl;
        GdkColor parsed;
        if (gdk_color_parse(colour.c_str(), &parsed)) {
            const Gdk::Color c(&parsed, true);
            // The filled part is drawn in the prelight background; the
            // trough keeps its own, so the progress stays visible.
            progressbarStatus->modify_bg(Gtk::STATE_PRELIGHT, c);
            progressbarStatus->modify_fg(Gtk::STATE_NORMAL, c);
            progressbarStatus->modify_fg(Gtk::STATE_PRELIGHT, c);
        }
        progressbarStatus->show();
    }
    if (fraction > 0) progressbarStatus->set_fraction(std::min(fraction, 1.0));
}

void WinPrepareForSending::enableMenuButton() {
    buttonGoToMenu->set_sensitive(true);
}

void WinPrepareForSending::showHelp() {
    openHelp("prepare-sending");
}

void WinPrepareForSending::onGoToMenu() {
    if (application != nullptr) application->showMainMenu();
}
