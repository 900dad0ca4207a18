#include "TarnelMain.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>

#include "Application.h"
#include "Gui.h"
#include "Util.h"
#include "ValResultHandler.h"

namespace {

void banner() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string date = Util::formatTime(local, "%d de %B de %Y, %X");
    if (date.size() > 80) date.resize(80);
    std::cout << "-------------------------------- " << date << " --------------------------------"
              << std::endl;
}

// data/ and logs/ under the start directory, where the program writes.
void createWorkFolders() {
    for (const char* folder : {"data", "logs"}) {
        try {
            Util::createDirectory(startDirectory() + "/" + folder);
        } catch (const std::exception& e) {
            std::cout << "No fue posible crear la carpeta " << folder << ": " << e.what()
                      << std::endl;
        }
    }
}

}  // namespace

int tarnelMain(int argc, char** argv) {
    std::cout << std::endl << "Comenzando..." << std::endl;
    banner();

    auto application = std::make_unique<Application>(
        [&argc, &argv]() -> std::unique_ptr<GuiFacade> { return std::make_unique<Gui>(argc, argv); });

    try {
        xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException&) {
        std::cout << "No fue posible inicializar XercesXml" << std::endl;
        return 1;
    }

    int result = application->init();
    if (result == 0) {
        createWorkFolders();
        try {
            application->run();
        } catch (const Glib::Exception& e) {
            // A screen or image of glade/ that cannot be loaded.
            std::cout << "No fue posible cargar la interfaz: " << e.what() << std::endl;
            result = 1;
        }
    }

    xercesc::XMLPlatformUtils::Terminate();
    banner();
    std::cout << "Terminando..." << std::endl;

    if (application->hasRunningWorker()) {
        // Destroying the application would wait for the worker (a login can
        // take its whole time-out): the user asked to leave now.
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
