/*
 * Fills the notebook lazily: build() appends one empty alignment for each page, and the notebook's
 * switch signal then puts a newly made view into whichever page comes to the front before the
 * listeners are told. The validator tree and the file code therefore have to be set before
 * build(), since both the tab labels and the views read them.
 */
#include "TabValidationResults.h"

#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "FileSetValidator.h"
#include "GuiUtil.h"
#include "ResultPage.h"
#include "SubTabFormat.h"
#include "SubTabReferences.h"
#include "SubTabRequiredPercentages.h"
#include "SubTabRules.h"
#include "ValResultTabLabel.h"
#include "ValidationTabChangeListener.h"

TabValidationResults::TabValidationResults(BaseObjectType* cobject,
                                           const Glib::RefPtr<Gnome::Glade::Xml>& xml)
    : Gtk::VBox(cobject) {
    xml->get_widget("notebookValidations", notebook);
    // Without the notebook the tab stays empty: build() tests the same pointer, and no switch
    // handler is connected.
    if (notebook == nullptr) return;
    switchConnection = notebook->signal_switch_page().connect(
        sigc::mem_fun(*this, &TabValidationResults::onSwitchPage));
    notebook->set_property("homogeneous", true);
    GuiUtil::setStandardBackground(*notebook);
}

TabValidationResults::~TabValidationResults() {
    destroying = true;
    switchConnection.disconnect();
}

TabValidationResults* TabValidationResults::create() {
    Glib::RefPtr<Gnome::Glade::Xml> xml =
        Gnome::Glade::Xml::create(GuiUtil::gladePath("validate-results2.glade"), "vboxTab");
    TabValidationResults* tab = nullptr;
    xml->get_widget_derived("vboxTab", tab);
    return tab == nullptr ? nullptr : Gtk::manage(tab);
}

void TabValidationResults::addTabChangeListener(ValidationTabChangeListener* listener) {
    listeners.push_back(listener);
}

// Takes out the first match only, so a listener registered twice goes on hearing each change once.
void TabValidationResults::removeTabChangeListener(ValidationTabChangeListener* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

// A call made before the tree and the code are set adds no pages and leaves `built` false, so a
// later call can still add them.
void TabValidationResults::build(int page) {
    if (notebook == nullptr) return;
    if (!built && fileSetValidator != nullptr && !fileCode.empty()) {
        // Set before the pages go in: appending the first one already switches to it and runs
        // onSwitchPage(), and a listener calling build() from there must not add the pages again.
        built = true;
        // The views' buttons show their pictures.
        g_object_set(gtk_settings_get_default(), "gtk-button-images", TRUE, nullptr);
        for (int number = 0; number < ResultPage::kCount; ++number) {
            const ResultPage::Flags flags = ResultPage::flags(*fileSetValidator, fileCode, number);
            auto* content = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 1.0, 1.0));
            // GTK does not switch to a page whose child is hidden.
            content->show();
            // The picture is worked out once, here; unlike the views, it is not renewed when the
            // page comes to the front again.
            auto* label = Gtk::manage(new ValResultTabLabel(ResultPage::title(number),
                                                            flags.blocked, flags.bad, flags.warn));
            notebook->append_page(*content, *label);
        }
    }
    // Asking for the page already in front emits no switch, so its view is not rebuilt and the
    // listeners hear nothing.
    notebook->set_current_page(page);
}

void TabValidationResults::onSwitchPage(GtkNotebookPage*, guint number) {
    if (destroying) return;
    auto* page = dynamic_cast<Gtk::Alignment*>(notebook->get_nth_page(static_cast<int>(number)));
    if (page == nullptr || fileSetValidator == nullptr) return;
    switch (number) {
    case ResultPage::kFormat: fillFormatPage(*page); break;
    case ResultPage::kRules: fillRulesPage(*page); break;
    case ResultPage::kReferences: fillReferencesPage(*page); break;
    case ResultPage::kRequiredPercentages: fillRequiredPercentagesPage(*page); break;
    default: break;
    }
    // A listener may remove itself while it hears the change.
    const std::vector<ValidationTabChangeListener*> hearing = listeners;
    for (ValidationTabChangeListener* listener : hearing)
        listener->tabChanged(static_cast<int>(number));
}

Gtk::Window* TabValidationResults::window() {
    // Outside a window get_toplevel() returns the topmost container instead of null, hence the
    // is_toplevel() test.
    Gtk::Widget* top = get_toplevel();
    return top != nullptr && top->is_toplevel() ? dynamic_cast<Gtk::Window*>(top) : nullptr;
}

void TabValidationResults::replace(Gtk::Alignment& page, Gtk::Widget* view) {
    // An alignment holds a single child, so the old view has to leave before the new one is added.
    page.remove();
    page.add(*view);
    show_all();
}

void TabValidationResults::fillFormatPage(Gtk::Alignment& page) {
    if (Gtk::Window* parent = window())
        replace(page, SubTabFormat(parent).showFile(fileSetValidator, fileCode));
}

void TabValidationResults::fillRulesPage(Gtk::Alignment& page) {
    if (Gtk::Window* parent = window())
        replace(page, SubTabRules(parent).showFile(fileSetValidator, fileCode));
}

void TabValidationResults::fillReferencesPage(Gtk::Alignment& page) {
    if (Gtk::Window* parent = window())
        replace(page, SubTabReferences(parent).showFile(fileSetValidator, fileCode));
}

// This view takes no parent window, so unlike the other three it is filled even outside one.
void TabValidationResults::fillRequiredPercentagesPage(Gtk::Alignment& page) {
    replace(page, SubTabRequiredPercentages().showFile(fileSetValidator, fileCode));
}
