// WinValidateFolder: the panel in which the user names the folder of data
// files, sets the error limit and, if wanted, limits the validation to some
// kinds of check, then starts it ("widgetValidateFolder" of
// glade/validate-folder.glade). While it is shown it watches the machine's
// CPU, memory and disk with a ResourceCheckingThread of its own and warns
// when one is short; its warning opens the resources window. Gui places a
// new one each time; the panel only talks to the Application.

#ifndef TARNEL_GUI_WINVALIDATEFOLDER_H
#define TARNEL_GUI_WINVALIDATEFOLDER_H

#include <gtkmm/alignment.h>
#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/table.h>
#include <libglademm/xml.h>

#include <memory>
#include <string>

#include "AppWindow.h"
#include "ClickableEventBox.h"
#include "HelpProviderWindow.h"
#include "PartialValidationOptions.h"
#include "SystemResources.h"

class ResourceCheckingThread;

class WinValidateFolder : public AppWindow, public Gtk::VBox, public HelpProviderWindow {
public:
    // Puts the folder entry and its "Seleccionar..." button in place of the
    // Glade chooser and starts the resource monitor on the drive root of
    // the start directory, with the monitor's default limits until
    // setApplication.
    WinValidateFolder(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);
    // Stops the monitor and waits for it, then takes back the samples that
    // it posted and that have not been shown.
    ~WinValidateFolder() override;

    // Also hands the monitor the limits of [resources]: cpu (percent,
    // default 100), ram and disk (free MB, defaults 100 and 1).
    void setApplication(Application* application) override;
    // The entry takes `path` (UTF-8) when the main loop next runs its idle
    // work, also when called on the GUI thread; never once the panel went.
    void setFolder(const std::string& path);
    // Prints "Set spin button to N"; the enable box keeps its state.
    void setErrorLimit(int limit);
    void setPartialOptions(const PartialValidationOptions& options);

    // Help id "select-folder".
    void showHelp() override;

    // Where the monitors of new panels read the machine's figures: the
    // machine itself unless a test gives a folder of crafted files.
    static void setSystemResources(const SystemResources& resources);

private:
    // The folder dialog, modal, opened on the entry's folder.
    void onSelectFolderClicked();
    // The checks of the entry and the options, then the validation start.
    void onValidateClicked();
    void onMenuClicked();
    void onCloseClicked();
    void onEnableErrorLimitToggled();
    void onSelectedValidationsToggled();
    bool onResourceDetailsReleased(GdkEventButton* event);
    // On the monitor's thread: only queues onResourceSample.
    void postResourceUpdate();
    void onResourceSample();
    void updateFileEntry(const std::string& path);
    // A modal warning of this panel's own, centred; true for Yes.
    bool warn(const std::string& title, const std::string& message, bool question);

    Gtk::Table* tableParams = nullptr;
    Gtk::SpinButton* spinbuttonErrorLimit = nullptr;
    Gtk::Alignment* alignmentSpinButton = nullptr;
    Gtk::CheckButton* checkbuttonEnableErrorLimit = nullptr;
    // Covers the kinds while the validation is a full one.
    std::unique_ptr<Gtk::DrawingArea> kindsPlaceholder;
    Gtk::CheckButton* checkbuttonSelectedValidations = nullptr;
    Gtk::CheckButton* checkbuttonRequiredPercentages = nullptr;
    Gtk::CheckButton* checkbuttonReferences = nullptr;
    Gtk::CheckButton* checkbuttonXmlSummary = nullptr;
    Gtk::CheckButton* checkbuttonRulesAndFormat = nullptr;
    Gtk::Entry* folderEntry = nullptr;
    std::unique_ptr<ResourceCheckingThread> resourceThread;
    Gtk::Alignment* alignmentResources = nullptr;
    Gtk::Box* boxResources = nullptr;
    ClickableEventBox* eventboxResourceDetails = nullptr;
    Gtk::Label* labelResources = nullptr;
    Gtk::Image* imageResources = nullptr;
    Gtk::Table* tableResources = nullptr;
    // Covers the warning while every figure is within its limit.
    std::unique_ptr<Gtk::DrawingArea> resourcePlaceholder;
    bool resourcePlaceholderAttached = false;
};

#endif
