// The version check's outcome and the self-update of Application.

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Application.h"
#include "ProgramVersion.h"
#include "Util.h"

void Application::onVersionChecked() {
    loginRunning = false;
    if (!checkVersionThread.isOk()) {
        gui->showMainWindowDialog("", checkVersionThread.getMessage(), GuiFacade::MESSAGE_WARNING,
                                  false);
        gui->showLogin(checkVersionThread.getMessage(), "", true);
        return;
    }
    std::cout << "Version request success" << std::endl;
    if (checkVersionThread.isUpToDate(kProgramVersion)) {
        onVersionUpToDate();
        return;
    }
    if (!gui->showMainWindowDialog(
            "Actualización disponible",
            "Ha sido publicada una nueva versión de la aplicación. ¿Desea actualizarla ahora?",
            GuiFacade::MESSAGE_WARNING, true)) {
        gui->showLogin("Debe actualizar la aplicación", "", true);
        return;
    }
    // A cancelled download may still be ending; it stops within a second.
    downloadFileThread.join();
    downloadFileThread.setup(
        [this] {
            if (!downloadFileThread.wasCancelled())
                postToMainLoop<Application, &Application::onInstallerDownloaded>(this);
        },
        gui.get(), checkVersionThread.getDownloadUrl(), checkVersionThread.getHash());
    downloadFileThread.start();
    gui->showDownloading();
}

void Application::cancelUpdate() {
    downloadFileThread.cancel();
    gui->showLogin("Actualización cancelada", "", true);
}

void Application::onInstallerDownloaded() {
    // A cancel that came after the download ended but before this ran.
    if (downloadFileThread.wasCancelled()) return;
    std::cout << "Close app, begin installation" << std::endl;
    std::string message = downloadFileThread.getMessage();
    if (downloadFileThread.isOk()) {
        std::string ignored;
        if (Util::execute({DownloadFileThread::installerPath()}, false, &ignored, nullptr)) {
            // The installer replaces this program: end at once, as it is.
            std::cout.flush();
            std::fflush(nullptr);
            std::_Exit(0);
        }
        message = "No fue posible iniciar el instalador de la actualización";
    }
    gui->showMessage("Error", message, GuiFacade::MESSAGE_ERROR, true);
    gui->hideDownloadWindow();
    gui->showLogin("No fue posible actualizar la aplicación", "", true);
}
