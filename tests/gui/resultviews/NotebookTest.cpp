// A file's result notebook through the X server: its four pages, which of
// them is filled when, the listeners, and the pictures of the tab labels,
// on trees from real runs of the example rules.

#include <gtest/gtest.h>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "FileValidator.h"
#include "ResultViewSupport.h"
#include "ValRule.h"

namespace {

const std::string kGood = "glade/good.png";
const std::string kBad = "glade/bad.png";
const std::string kWarn = "glade/warn.png";
const std::string kBlock = "glade/block.png";
const PartialValidationOptions kReferencesOnly(true, false, false, false, true, false);

class NotebookTest : public ResultViewTest {
protected:
    FileSetValidator* cleanRun() { return example::runExample(run, example::kAfiliados); }

    EngineRun run{EngineRun::exampleRules()};
};

TEST_F(NotebookTest, BuildMakesFourPagesAndFillsWhatComesToTheFront) {
    FileSetValidator* fileSet = cleanRun();
    ASSERT_NE(fileSet, nullptr);
    RecordingListener twice;
    showTab(fileSet, "AFI", [&](GuiDriver& ui, TabValidationResults& tab) {
        ui.onGui([&] { tab.build(2); });
        ui.onGui([&] {
            Gtk::Notebook& notebook = resultNotebook();
            ASSERT_EQ(notebook.get_n_pages(), 4);
            const char* titles[] = {"Formato", "Reglas", "Referencias", "Porcentajes requeridos"};
            for (int page = 0; page < 4; ++page) {
                EXPECT_TRUE(contains(GuiDriver::labelTexts(tabLabelOf(notebook, page)),
                                     titles[page]));
            }
            EXPECT_EQ(notebook.get_current_page(), 2);
            EXPECT_EQ(listener.heard, (std::vector<int>{0, 2}));
            // Format was filled when the first page went in, then references.
            EXPECT_NE(viewOf(notebook, 0), nullptr);
            EXPECT_EQ(viewOf(notebook, 1), nullptr);
            EXPECT_NE(viewOf(notebook, 2), nullptr);
            EXPECT_EQ(viewOf(notebook, 3), nullptr);
        });
        ui.screenshot("referencias");

        // Building again adds no page.
        ui.onGui([&] { tab.build(1); });
        EXPECT_EQ(ui.onGui([] { return resultNotebook().get_n_pages(); }), 4);
        EXPECT_EQ(ui.onGui([&] { return listener.heard; }), (std::vector<int>{0, 2, 1}));
        EXPECT_NE(ui.onGui([] { return viewOf(resultNotebook(), 1); }), nullptr);
        ui.screenshot("reglas");

        // Clicking away and back builds the page again.
        ui.onGui([] { viewOf(resultNotebook(), 1)->set_name("vista-anterior"); });
        for (int page : {3, 1}) {
            EXPECT_TRUE(
                ui.onGui([&] { return GuiDriver::clickInWindow(tabLabelOf(resultNotebook(), page)); }));
            ui.settle();
        }
        ui.onGui([&] {
            EXPECT_EQ(resultNotebook().get_current_page(), 1);
            EXPECT_NE(viewOf(resultNotebook(), 1)->get_name(), "vista-anterior");
            EXPECT_EQ(listener.heard, (std::vector<int>{0, 2, 1, 3, 1}));
        });

        // A listener registered twice hears twice, and goes one call at a time.
        ui.onGui([&] {
            tab.addTabChangeListener(&twice);
            tab.addTabChangeListener(&twice);
            tab.build(0);
            tab.removeTabChangeListener(&twice);
            tab.build(2);
            tab.removeTabChangeListener(&twice);
            tab.build(3);
            tab.removeTabChangeListener(&twice);  // no longer registered: nothing happens
            tab.build(0);
        });
        EXPECT_EQ(ui.onGui([&] { return twice.heard; }), (std::vector<int>{0, 0, 2}));
        EXPECT_EQ(ui.onGui([&] { return listener.heard.back(); }), 0);
    });
}

// The window lets go of a built tab: it goes with its pages and views,
// quietly, and no listener hears of it.
TEST_F(NotebookTest, TearingABuiltTabDownIsQuiet) {
    FileSetValidator* fileSet = cleanRun();
    ASSERT_NE(fileSet, nullptr);
    showTab(fileSet, "AFI", [&](GuiDriver& ui, TabValidationResults& tab) {
        ui.onGui([&] {
            tab.build(3);
            ASSERT_EQ(listener.heard, (std::vector<int>{0, 3}));
            static_cast<Gtk::Window*>(tab.get_toplevel())->remove();
        });
        ui.settle();
        EXPECT_EQ(ui.onGui([&] { return listener.heard; }), (std::vector<int>{0, 3}));
        EXPECT_EQ(ui.onGui([] { return GuiDriver::findWidget("notebookValidations"); }), nullptr);
    });
}

TEST_F(NotebookTest, BuildWaitsForTheTreeAndTheCode) {
    FileSetValidator* fileSet = cleanRun();
    ASSERT_NE(fileSet, nullptr);
    showTab(nullptr, "AFI", [&](GuiDriver& ui, TabValidationResults& tab) {
        ui.onGui([&] {
            tab.build(0);
            EXPECT_EQ(resultNotebook().get_n_pages(), 0);
            tab.setFileSetValidator(fileSet);
            tab.setFileCode("");
            tab.build(0);
            EXPECT_EQ(resultNotebook().get_n_pages(), 0);
            tab.setFileCode("AFI");
            tab.build(1);
            EXPECT_EQ(resultNotebook().get_n_pages(), 4);
            EXPECT_EQ(resultNotebook().get_current_page(), 1);
        });
    });
}

TEST_F(NotebookTest, PicturesOfTheTabLabels) {
    // A required file that is missing: bad everywhere, left out or not.
    FileSetValidator* fileSet =
        example::runExample(run, nullptr, example::kSucursales, kReferencesOnly);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(fileSet, "AFI", "requerido-ausente"), std::vector<std::string>(4, kBad));

    // An optional one, only references selected.
    EngineRun optional(EngineRun::exampleRules());
    fileSet = example::runExample(optional, example::kAfiliados, nullptr, kReferencesOnly);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(fileSet, "SUC", "opcional-ausente"),
              (std::vector<std::string>{kBlock, kBlock, kWarn, kBlock}));

    // Rules with only a warning; the other kinds found nothing.
    fileSet = cleanRun();
    ASSERT_NE(fileSet, nullptr);
    ValRule* rule = fileSet->findFileValidator("AFI")->getRuleValidators().at(0);
    fileSet->getResultHandler().addResult(rule, ADVERTENCIA, CAMPO, REGLA, "Aviso");
    EXPECT_EQ(pictures(fileSet, "AFI", "advertencia"),
              (std::vector<std::string>{kGood, kWarn, kGood, kGood}));
}

TEST_F(NotebookTest, MissingAndUnprocessedFilesHaveTheirOwnMessage) {
    FileSetValidator* fileSet = example::runExample(run, example::kAfiliados, nullptr);
    ASSERT_NE(fileSet, nullptr);
    for (int page = 0; page < 4; ++page) {
        const std::vector<std::string> labels =
            pageLabels(fileSet, "SUC", page, page == 0 ? "no-detectado" : "");
        EXPECT_TRUE(contains(labels, "No se ha detectado este archivo en la carpeta seleccionada"))
            << page;
        EXPECT_EQ(labels.size(), 2u);
    }

    EngineRun unread(EngineRun::exampleRules());
    fileSet = unread.read();
    ASSERT_NE(fileSet, nullptr);
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(pageLabels(fileSet, "AFI", page, page == 3 ? "no-procesado" : ""),
                  std::vector<std::string>{"Se omite validación del archivo: se ha excedido el "
                                           "número máximo de errores permitidos"})
            << page;
    }
}

}  // namespace
