// TabValidationResults: the results of one data file, the content of the
// results screen's tab for that file. A box from "validate-results2.glade"
// holding a notebook with four pages (format, rules, references, required
// percentages) whose tab labels sum up each kind. A page's view is built
// afresh every time it comes to the front, and the listeners hear which
// page that was.

#ifndef TARNEL_GUI_TABVALIDATIONRESULTS_H
#define TARNEL_GUI_TABVALIDATIONRESULTS_H

#include <gtkmm/alignment.h>
#include <gtkmm/box.h>
#include <gtkmm/notebook.h>
#include <libglademm/xml.h>

#include <string>
#include <vector>

class FileSetValidator;
class ValidationTabChangeListener;

class TabValidationResults : public Gtk::VBox {
public:
    // The Glade loader's constructor: `xml` must hold "notebookValidations".
    TabValidationResults(BaseObjectType* cobject, const Glib::RefPtr<Gnome::Glade::Xml>& xml);
    ~TabValidationResults() override;

    // A new managed tab loaded from "glade/validate-results2.glade" under
    // the start directory; the container that receives it owns it. Null
    // (after the loader's warning) when the file lacks "vboxTab".
    static TabValidationResults* create();

    // Not owned; the tree outlives the tab.
    void setFileSetValidator(FileSetValidator* fileSet) { fileSetValidator = fileSet; }
    void setFileCode(const std::string& code) { fileCode = code; }
    // Not owned; a listener registered twice hears every change twice.
    void addTabChangeListener(ValidationTabChangeListener* listener);
    // Removes one registration of `listener`, if any.
    void removeTabChangeListener(ValidationTabChangeListener* listener);

    // Adds the four pages the first time (once the tree and the code are
    // set) and brings page `page` (a ResultPage number) to the front. The
    // tab must be inside a window by then: the views need it as the parent
    // of their dialogs.
    void build(int page);

private:
    void onSwitchPage(GtkNotebookPage* page, guint number);
    void fillFormatPage(Gtk::Alignment& page);
    void fillRulesPage(Gtk::Alignment& page);
    void fillReferencesPage(Gtk::Alignment& page);
    void fillRequiredPercentagesPage(Gtk::Alignment& page);
    // The window that holds the tab, or null outside one.
    Gtk::Window* window();
    // Replaces the page's content by `view` and shows it.
    void replace(Gtk::Alignment& page, Gtk::Widget* view);

    FileSetValidator* fileSetValidator = nullptr;
    std::string fileCode;
    bool built = false;
    Gtk::Notebook* notebook = nullptr;
    std::vector<ValidationTabChangeListener*> listeners;
    // Set first thing in the destructor: tearing the notebook down switches
    // pages, and those switches must build nothing.
    bool destroying = false;
    sigc::connection switchConnection;
};

#endif
