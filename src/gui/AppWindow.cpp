/*
 * Keeps a window's link to the application and opens help pages from the address in its settings.
 */
#include "AppWindow.h"

#include "Application.h"
#include "Util.h"

#ifndef TARNEL_MAKER_URL
#define TARNEL_MAKER_URL ""
#endif

void AppWindow::setApplication(Application* app) {
    application = app;
}

std::string AppWindow::makerWebSite() {
    return TARNEL_MAKER_URL;
}

void AppWindow::openHelp(const std::string& helpId) {
    std::string url =
        application != nullptr ? application->getIniFile().GetValue("help", "url_quick_help", "") : "";
    // Without an application the address is empty too, so the maker's site is tried.
    if (url.empty())
        url = makerWebSite();
    else
        Util::replaceAll(url, "[help-id]", helpId);
    if (!url.empty()) Util::openUrl(url);
}
