// WinValidationResults: the results screen ("widgetValidationResults" of
// glade/validate-results2.glade). A title with the folder and date, the
// user and period, a sentence saying whether the files may be sent, one
// notebook page per data file, one for the financial report and, when the
// rules list statistical tables, one for them; its buttons send the files,
// start a new validation or export the list of errors. The history window
// shows one in history mode: nothing can be sent, validated or exported
// there, and nothing is saved when it goes.

#ifndef TARNEL_GUI_WINVALIDATIONRESULTS_H
#define TARNEL_GUI_WINVALIDATIONRESULTS_H

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/window.h>
#include <libglademm/xml.h>

#include <string>

#include "AppWindow.h"
#include "HelpProviderWindow.h"
#include "ValidationTabChangeListener.h"

class Validator;

class WinValidationResults : public AppWindow,
                             public Gtk::VBox,
                             public ValidationTabChangeListener,
                             public HelpProviderWindow {
public:
    WinValidationResults(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);
    // Outside history mode the validation shown is saved as the last one
    // (data/ser_valid).
    ~WinValidationResults() override;

    // Before setValidator.
    void setHistoryMode(bool history) { historyMode = history; }
    // Fills the screen from `validator` (not owned; it outlives the
    // screen). Once, with the screen already inside its window: the first
    // file page is built at once and its views need the window.
    void setValidator(Validator* validator);

    // A file tab brought page `page` (a ResultPage number) to the front: the
    // next file opens on the same kind.
    void tabChanged(int page) override;
    // The file tabs stop calling back; once is enough.
    void removeListenersFromTabs();

    // Help id "results".
    void showHelp() override;

private:
    void onFilePageSwitched(GtkNotebookPage* page, guint number);
    void onSendClicked();
    void onRevalidateClicked();
    void onGetErrorsClicked();
    void onCloseClicked();
    // The save dialog and the copy of the run's errores.csv, with the
    // outcome in a message.
    void exportErrors();
    // A warning question titled "Confirmación"; true for Yes.
    bool confirm(const std::string& question);
    // The window holding the screen, or null.
    Gtk::Window* window();

    bool historyMode = false;
    Validator* validator = nullptr;
    Gtk::Notebook* notebookFiles = nullptr;
    Gtk::HButtonBox* buttonboxBottom = nullptr;
    Gtk::Button* buttonRevalidate = nullptr;
    Gtk::Button* buttonGetErrors = nullptr;
    Gtk::Button* buttonSend = nullptr;
    Gtk::Label* labelInfo = nullptr;
    Gtk::EventBox* eventboxResults = nullptr;
    Gtk::Label* labelResults = nullptr;
    Gtk::Label* labelStatus = nullptr;
    // The page kind the file tabs open on (a ResultPage number).
    int subTab = 0;
    bool exportBusy = false;
    bool listenersRemoved = false;
    sigc::connection switchConnection;
};

#endif
