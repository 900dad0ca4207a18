// WinResources: the resources window ("winResources" of
// glade/resources.glade), opened from the validate-folder panel's warning.
// It shows the machine's CPU, memory and disk figures of the panel's
// monitor, each with a warning when it is past its limit. Gui keeps one
// until the panel goes; closing it by the title bar only hides it.

#ifndef TARNEL_GUI_WINRESOURCES_H
#define TARNEL_GUI_WINRESOURCES_H

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>
#include <libglademm/xml.h>

#include <cstdint>
#include <string>

class ResourceCheckingThread;

class WinResources : public Gtk::Window {
public:
    WinResources(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);

    // The three rows from the monitor's last sample: the CPU in whole
    // percent (truncated), memory and disk as "usedMB/totalMB" over a bar
    // (empty while the total is 0), and a warning where a limit is crossed.
    void update(ResourceCheckingThread* monitor);

protected:
    bool on_delete_event(GdkEventAny* event) override;

private:
    // The warning picture and `warning` when `ok` is false, else nothing.
    static void setWarning(Gtk::Image& image, Gtk::Label& label, bool ok,
                           const std::string& warning);
    static void setFigures(Gtk::ProgressBar& bar, std::int32_t used, std::int32_t total);

    Gtk::ProgressBar* progressbarCPU = nullptr;
    Gtk::ProgressBar* progressbarRAM = nullptr;
    Gtk::ProgressBar* progressbarDisk = nullptr;
    Gtk::Image* imageCPU = nullptr;
    Gtk::Image* imageRAM = nullptr;
    Gtk::Image* imageDisk = nullptr;
    Gtk::Label* labelCPU = nullptr;
    Gtk::Label* labelRAM = nullptr;
    Gtk::Label* labelDisk = nullptr;
};

#endif
