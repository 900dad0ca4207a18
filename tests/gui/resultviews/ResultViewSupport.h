// What the result-view tests share: a window holding one file's result
// tab, a listener that records the pages it hears, and readers of what the
// views show (tab pictures, table cells, label texts and markup). Readers
// run on the GUI thread (inside GuiDriver::onGui).

#ifndef TARNEL_TESTS_GUI_RESULTVIEWSUPPORT_H
#define TARNEL_TESTS_GUI_RESULTVIEWSUPPORT_H

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GuiDriver.h"
#include "TabValidationResults.h"
#include "ValResultHandler.h"
#include "ValidationTabChangeListener.h"

struct RecordingListener : ValidationTabChangeListener {
    void tabChanged(int page) override { heard.push_back(page); }
    std::vector<int> heard;
};

// Every widget of kind T under `root`, in tree order.
template <class T>
std::vector<T*> widgetsOf(Gtk::Widget& root) {
    std::vector<T*> found;
    for (Gtk::Widget* widget : GuiDriver::descendants(root))
        if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
    return found;
}

inline bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The notebook of the shown result tab.
inline Gtk::Notebook& resultNotebook() {
    auto* notebook = dynamic_cast<Gtk::Notebook*>(GuiDriver::findWidget("notebookValidations"));
    if (notebook == nullptr) throw std::runtime_error("no hay notebookValidations en pantalla");
    return *notebook;
}

inline Gtk::Widget& tabLabelOf(Gtk::Notebook& notebook, int page) {
    return *notebook.get_tab_label(*notebook.get_nth_page(page));
}

// The picture of a tab label, under the start directory ("glade/bad.png").
inline std::string pictureOf(Gtk::Widget& label) {
    const std::vector<Gtk::Image*> images = widgetsOf<Gtk::Image>(label);
    if (images.empty()) return "";
    const std::string file = images.front()->property_file().get_value();
    const std::string start = startDirectory() + "/";
    return file.compare(0, start.size(), start) == 0 ? file.substr(start.size()) : file;
}

// The view inside page `page` of the notebook; null while the page is empty.
inline Gtk::Widget* viewOf(Gtk::Notebook& notebook, int page) {
    auto* holder = dynamic_cast<Gtk::Bin*>(notebook.get_nth_page(page));
    return holder == nullptr ? nullptr : holder->get_child();
}

// The section frame titled `title` under `root`, or null.
inline Gtk::Frame* sectionOf(Gtk::Widget& root, const std::string& title) {
    for (Gtk::Frame* frame : widgetsOf<Gtk::Frame>(root))
        if (frame->get_label() == title) return frame;
    return nullptr;
}

// The child of `table` whose top-left corner is at (column, row), or null.
inline Gtk::Widget* cellAt(Gtk::Table& table, int column, int row) {
    for (Gtk::Widget* child : table.get_children()) {
        guint left = 0, top = 0;
        gtk_container_child_get(GTK_CONTAINER(table.gobj()), child->gobj(), "left-attach", &left,
                                "top-attach", &top, nullptr);
        if (static_cast<int>(left) == column && static_cast<int>(top) == row) return child;
    }
    return nullptr;
}

// The text and the markup of a label cell; "" for another widget.
inline std::string textAt(Gtk::Table& table, int column, int row) {
    auto* label = dynamic_cast<Gtk::Label*>(cellAt(table, column, row));
    return label == nullptr ? "" : label->get_text().raw();
}
inline std::string markupAt(Gtk::Table& table, int column, int row) {
    auto* label = dynamic_cast<Gtk::Label*>(cellAt(table, column, row));
    return label == nullptr ? "" : label->get_label().raw();
}

// The table of a section frame.
inline Gtk::Table& tableOf(Gtk::Frame& frame) {
    const std::vector<Gtk::Table*> tables = widgetsOf<Gtk::Table>(frame);
    if (tables.empty()) throw std::runtime_error("la sección no tiene tabla");
    return *tables.front();
}

class ResultViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }

    // Shows the result tab of `fileCode` in a window titled "Resultados" and
    // runs `script` with it; the listener is registered once.
    void showTab(FileSetValidator* fileSet, const std::string& fileCode,
                 const std::function<void(GuiDriver&, TabValidationResults&)>& script) {
        Gtk::Window window;
        window.set_title("Resultados");
        window.set_default_size(1000, 640);
        TabValidationResults* tab = TabValidationResults::create();
        window.add(*tab);
        tab->setFileSetValidator(fileSet);
        tab->setFileCode(fileCode);
        tab->addTabChangeListener(&listener);
        GuiDriver::runWindow(window, [&](GuiDriver& ui) {
            ASSERT_TRUE(ui.waitForWindow("Resultados"));
            script(ui, *tab);
        });
    }

    // The pictures of the four tab labels after building with page 0.
    std::vector<std::string> pictures(FileSetValidator* fileSet, const std::string& fileCode,
                                      const std::string& shot = "") {
        std::vector<std::string> files;
        showTab(fileSet, fileCode, [&](GuiDriver& ui, TabValidationResults& tab) {
            files = ui.onGui([&] {
                tab.build(0);
                std::vector<std::string> found;
                Gtk::Notebook& notebook = resultNotebook();
                for (int page = 0; page < notebook.get_n_pages(); ++page)
                    found.push_back(pictureOf(tabLabelOf(notebook, page)));
                return found;
            });
            if (!shot.empty()) ui.screenshot(shot);
        });
        return files;
    }

    // The labels of page `page`'s view after bringing it to the front.
    std::vector<std::string> pageLabels(FileSetValidator* fileSet, const std::string& fileCode,
                                        int page, const std::string& shot = "") {
        std::vector<std::string> texts;
        showTab(fileSet, fileCode, [&](GuiDriver& ui, TabValidationResults& tab) {
            texts = ui.onGui([&] {
                tab.build(page);
                Gtk::Widget* view = viewOf(resultNotebook(), page);
                return view == nullptr ? std::vector<std::string>() : GuiDriver::labelTexts(*view);
            });
            if (!shot.empty()) ui.screenshot(shot);
        });
        return texts;
    }

    RecordingListener listener;
};

#endif
