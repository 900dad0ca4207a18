#include "WinResources.h"

#include <algorithm>
#include <iostream>

#include "GuiUtil.h"
#include "ResourceCheckingThread.h"

WinResources::WinResources(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::Window(cobject) {
    xml->get_widget("progressbarCPU", progressbarCPU);
    xml->get_widget("progressbarRAM", progressbarRAM);
    xml->get_widget("progressbarDisk", progressbarDisk);
    xml->get_widget("imageCPU", imageCPU);
    xml->get_widget("imageRAM", imageRAM);
    xml->get_widget("imageDisk", imageDisk);
    xml->get_widget("labelCPU", labelCPU);
    xml->get_widget("labelRAM", labelRAM);
    xml->get_widget("labelDisk", labelDisk);
    for (Gtk::Label* label : {labelCPU, labelRAM, labelDisk}) label->set_alignment(0.0, 0.5);
}

bool WinResources::on_delete_event(GdkEventAny*) {
    hide();
    return true;
}

void WinResources::setWarning(Gtk::Image& image, Gtk::Label& label, bool ok,
                              const std::string& warning) {
    if (ok) {
        image.clear();
        label.set_text("");
    } else {
        image.set(GuiUtil::gladePath("warn.png"));
        label.set_text(warning);
    }
}

void WinResources::setFigures(Gtk::ProgressBar& bar, std::int32_t used, std::int32_t total) {
    // No figure yet (total 0) leaves the bar empty.
    bar.set_fraction(total > 0 ? std::clamp(double(used) / double(total), 0.0, 1.0) : 0.0);
    bar.set_text(std::to_string(used) + "MB/" + std::to_string(total) + "MB");
}

void WinResources::update(ResourceCheckingThread* monitor) {
    std::cout << "update" << std::endl;
    const double cpu = monitor->getCpuUsage();
    progressbarCPU->set_fraction(std::clamp(cpu, 0.0, 1.0));
    progressbarCPU->set_text(std::to_string(static_cast<int>(cpu * 100)) + "%");
    setWarning(*imageCPU, *labelCPU, monitor->isCpuOk(),
               "CPU insuficiente. Se recomienda cerrar uno o más programas.");

    std::int32_t used = 0, total = 0;
    monitor->getMemoryUsage(used, total);
    setFigures(*progressbarRAM, used, total);
    setWarning(*imageRAM, *labelRAM, monitor->isMemoryOk(),
               "Memoria RAM insuficiente. Se recomienda cerrar uno o más programas.");

    monitor->getDiskUsage(used, total);
    setFigures(*progressbarDisk, used, total);
    setWarning(*imageDisk, *labelDisk, monitor->isDiskOk(),
               "Disco duro insuficiente. Se recomienda eliminar archivos innecesarios del disco.");
}
