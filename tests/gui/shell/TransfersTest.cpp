// The transfer window over queue entries written into its pending folder:
// what each row shows, the selection across a refresh, deleting an entry
// and pausing the queue, answered by clicking.

#include <filesystem>
#include <optional>
#include <tuple>

#include "FileUploader.h"
#include "QueueFiles.h"
#include "ShellSupport.h"
#include "TempDir.h"
#include "UploadService.h"
#include "WinFileTransferStatus.h"

namespace {

// Every lookup, screenshot target and close of the transfer window goes by this title, so it must
// match the window's text exactly, accents included.
const std::string kTitle = "Transferencias de archivos";

// name, progress, transferred, size, id
using Row = std::tuple<std::string, int, unsigned long, unsigned long, std::string>;

// Each test gets its own pending folder and uploader. A test writes queue entries before or during
// runProgram(), opens the window with open() and reads it through the static helpers, which hop to
// the GUI thread and bring back plain values. What the window shows can so be set against what
// lies in the folder.
class TransfersTest : public ShellTest {
protected:
    // The base goes first: it recreates the data folder and writes plain settings, which
    // usePending() then replaces with settings that name the pending folder.
    void SetUp() override {
        ShellTest::SetUp();
        usePending(pending.path());
    }
    // Writes the whole settings file again, so a second call replaces the earlier pending folder
    // instead of adding another. Call it before runProgram() so that the program starts with it.
    void usePending(const std::string& dir) {
        writeSettings("[uploads]\npending_dir=" + dir + "\n");
    }

    // Opens the window over `uploader`, which lives as long as the test.
    std::shared_future<void> open(GuiDriver& ui) {
        // showUploadStatus() returns when its window closes. Waiting for it here would hold up the
        // script that has to click in that window, so it is started and its end is left to the
        // future: ready means the window's call has returned.
        std::shared_future<void> done =
            ui.startOnGui([this] { gui->showUploadStatus(&uploader); });
        // EXPECT and not ASSERT, since a gtest ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(ui.waitForWindow(kTitle));
        return done;
    }
    // Call it on the GUI thread, as the helpers below do inside onGui(). The cast is unchecked, so
    // the widget of that name has to be a tree view.
    static Gtk::TreeView* view() {
        return static_cast<Gtk::TreeView*>(GuiDriver::findWidget("treeviewTransfers"));
    }
    // Copies the list into tuples while on the GUI thread. The script can then compare them at
    // leisure, as no model iterator or row leaves that thread.
    static std::vector<Row> rows(GuiDriver& ui) {
        return ui.onGui([] {
            // A column record numbers its columns in the order they are added, so a fresh instance
            // addresses the same columns as the one the window built its model with.
            const WinFileTransferStatus::FileDisplayColumns c;
            std::vector<Row> result;
            for (const Gtk::TreeModel::Row& row : view()->get_model()->children())
                result.emplace_back(Glib::ustring(row[c.name]).raw(), row[c.progress],
                                    row[c.transferred], row[c.size],
                                    Glib::ustring(row[c.id]).raw());
            return result;
        });
    }
    // Selects by id because the id names one queue entry whatever its position. An id that isn't
    // listed leaves the selection as it was.
    static void select(GuiDriver& ui, const std::string& id) {
        ui.onGui([&] {
            const WinFileTransferStatus::FileDisplayColumns c;
            for (const Gtk::TreeModel::Row& row : view()->get_model()->children())
                if (Glib::ustring(row[c.id]) == id) view()->get_selection()->select(row);
        });
    }
    // Gives an empty string when no row is selected, so comparing it with an id also proves that
    // there is a selection.
    static std::string selectedId(GuiDriver& ui) {
        return ui.onGui([] {
            const WinFileTransferStatus::FileDisplayColumns c;
            Gtk::TreeModel::iterator row = view()->get_selection()->get_selected();
            return row ? Glib::ustring((*row)[c.id]).raw() : std::string();
        });
    }
    // The whole label has to match; a label that merely contains the text doesn't count.
    static bool hasLabel(GuiDriver& ui, const std::string& title, const std::string& text) {
        const std::vector<std::string> labels = ui.windowLabels(title);
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }
    // Reads the pause from the folder, not from the button, so the tests can check that the two
    // agree.
    bool paused() const { return std::filesystem::exists(pending.file("PAUSE_FILE")); }

    // Declared before the uploader, so it is destroyed after it and the folder outlives its user.
    TempDir pending{"tarnel-pendientes"};
    FileUploader uploader;
};

TEST_F(TransfersTest, AnEmptyQueueListsNothingAndDeletingAsksForARow) {
    runProgram([&](GuiDriver& ui) {
        std::shared_future<void> done = open(ui);
        EXPECT_TRUE(rows(ui).empty());
        // The titles are gathered in display order, so the comparison also pins the order of the
        // columns.
        EXPECT_EQ(ui.onGui([] {
                      std::vector<std::string> titles;
                      for (Gtk::TreeViewColumn* column : view()->get_columns())
                          titles.push_back(column->get_title().raw());
                      return titles;
                  }),
                  (std::vector<std::string>{"Nombre archivo", "Avance", "Transferido (bytes)",
                                            "Tamaño (bytes)", "Id"}));
        EXPECT_EQ(ui.windowGeometry(kTitle).width, 800);
        ui.screenshot("vacia");
        // With no row selected the click has to lead to an error, not to the confirmation
        // question.
        ui.click("buttonDeleteSelected");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(hasLabel(ui, "Error", "No ha seleccionado ningún archivo"));
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        // Closed by the title bar: the call returns.
        ui.closeWindow(kTitle);
        // The time limit turns a call that doesn't return into a failed expectation here.
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
}

TEST_F(TransfersTest, AMissingPendingFolderOpensAnEmptyListAndPausingThereFails) {
    // Replaces the folder set in SetUp() by a child of it that nothing creates. The pause file has
    // nowhere to go, which is what makes the pause fail below.
    usePending(pending.file("no-existe"));
    runProgram([&](GuiDriver& ui) {
        std::shared_future<void> done = open(ui);
        EXPECT_TRUE(rows(ui).empty());
        // A missing folder holds no pause file, so the queue counts as running and the button
        // offers the pause.
        EXPECT_EQ(ui.onGui([] {
                      return static_cast<Gtk::Button*>(GuiDriver::findWidget("buttonPauseResume"))
                          ->get_label()
                          .raw();
                  }),
                  "Pausar");
        ui.click("buttonPauseResume");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(hasLabel(ui, "Error", "No fue posible pausar el envío, inténtelo de nuevo"));
        ui.screenshot("pausa-fallida");
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        ui.click("buttonCloseTransfers");
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
}

TEST_F(TransfersTest, RowsShowTheirProgressAndTheSelectionSurvivesARefresh) {
    // 0xF1 is ñ in Latin-1 and isn't valid UTF-8 in this place. The row is expected to show the
    // name converted, as "año.7z". The escape ends at the "o" because that is no hexadecimal
    // digit; a letter from a to f there would be read as part of it.
    const std::string hidden = std::string("a\xF1o.7z");  // a Latin-1 name
    // Two empty files that differ in the last argument. With a size of 0 there is no ratio to
    // take, so that argument decides: 1 shows 100 percent and 0 shows 0.
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(1), "vacio-aceptado.7z", {{0, 0}}, 1));
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(2), "vacio.7z", {{0, 0}}, 0));
    // Each pair is a chunk's size and whether it has been sent: 100 of 200 bytes gives 50 percent.
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(3), "mitad.7z", {{100, 1}, {100, 0}}, 1));
    // One byte of three has gone: 33.3 percent, shown as the whole number 33.
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(4), hidden, {{1, 1}, {2, 0}}, 1));
    runProgram([&](GuiDriver& ui) {
        std::shared_future<void> done = open(ui);
        // The comparison covers the order too: rows are expected by ascending id.
        const std::vector<Row> expected = {
            {"vacio-aceptado.7z", 100, 0, 0, queueId(1)},
            {"vacio.7z", 0, 0, 0, queueId(2)},
            {"mitad.7z", 50, 100, 200, queueId(3)},
            {"año.7z", 33, 1, 3, queueId(4)},
        };
        EXPECT_EQ(rows(ui), expected);
        select(ui, queueId(3));
        ui.screenshot("lista");

        // The queue changes under the window: a new entry before it, and
        // more of it sent. The next refresh shows both, still selected.
        ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(0), "nuevo.7z", {{5, 0}}, 0));
        // The same id written again, now with both chunks sent: 200 of 200 bytes. The new entry
        // with id 0 pushes this row from index 2 to index 3, so a selection kept by position would
        // end up on another entry.
        ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(3), "mitad.7z", {{100, 1}, {100, 1}}, 1));
        // Five rows instead of four are the sign that a refresh has taken place; the script
        // doesn't ask for one.
        ASSERT_TRUE(ui.waitUntil([&] { return rows(ui).size() == 5; }, "el refresco", 8000));
        EXPECT_EQ(std::get<1>(rows(ui)[3]), 100);
        EXPECT_EQ(selectedId(ui), queueId(3));
        EXPECT_LT(ui.longestStall().count(), 1000);
        ui.click("buttonCloseTransfers");
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
}

TEST_F(TransfersTest, DeletingAsksFirstAndRemovesTheEntryOrSaysItCouldNot) {
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(1), "uno.7z", {{10, 0}}, 1));
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(2), "dos.7z", {{10, 0}}, 1));
    runProgram([&](GuiDriver& ui) {
        std::shared_future<void> done = open(ui);
        select(ui, queueId(1));
        ui.click("buttonDeleteSelected");
        ASSERT_TRUE(ui.waitForWindow("Confirmación"));
        EXPECT_TRUE(hasLabel(ui, "Confirmación",
                             "¿Está seguro de que desea eliminar el envío? (no se puede deshacer)"));
        ui.screenshot("confirmacion");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_NO);
        // No has to leave both entries in place, so the second round below starts from the same
        // list.
        EXPECT_EQ(rows(ui).size(), 2u);

        // The program runs inside this process, so its output can be captured here. The capture
        // starts before the click and is read after the row has gone, so the line printed by the
        // deletion falls in between.
        testing::internal::CaptureStdout();
        ui.click("buttonDeleteSelected");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        EXPECT_TRUE(ui.waitUntil([&] { return rows(ui).size() == 1; }, "la fila borrada"));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Delete " + queueId(1) + "\n"),
                  std::string::npos);
        // The list alone could be wrong about the queue, so the entry's file is checked as well.
        EXPECT_FALSE(std::filesystem::exists(pending.file(queueId(1) + ".meta")));
        EXPECT_EQ(std::get<4>(rows(ui)[0]), queueId(2));

        // The entry went meanwhile (the service sent it): nothing to delete.
        select(ui, queueId(2));
        // Takes the file away behind the window's back while its row is still listed and selected.
        // The question is asked all the same, and the failure shows after the Yes.
        std::filesystem::remove(pending.file(queueId(2) + ".meta"));
        ui.click("buttonDeleteSelected");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(hasLabel(ui, "Error", "No fue posible eliminar el archivo"));
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        // The failed deletion is expected to leave the row where it was.
        EXPECT_EQ(rows(ui).size(), 1u);
        ui.click("buttonCloseTransfers");
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
}

TEST_F(TransfersTest, PauseCreatesThePauseFileAndResumeRemovesIt) {
    runProgram([&](GuiDriver& ui) {
        // Looks the button up anew on each call, because the window is opened twice in this test
        // and a kept pointer would belong to the first one.
        auto label = [&] {
            return ui.onGui([] {
                return static_cast<Gtk::Button*>(GuiDriver::findWidget("buttonPauseResume"))
                    ->get_label()
                    .raw();
            });
        };
        std::shared_future<void> done = open(ui);
        EXPECT_EQ(label(), "Pausar");
        ui.click("buttonPauseResume");
        // There is no wait in between: the pause file has to be there by the time click() returns.
        EXPECT_TRUE(paused());
        EXPECT_EQ(label(), "Reanudar");
        ui.screenshot("pausada");
        ui.click("buttonCloseTransfers");
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);

        // Opened again on a paused queue, it offers to resume.
        done = open(ui);
        // The label comes from the state found in the folder, since this window has seen no click
        // yet.
        EXPECT_EQ(label(), "Reanudar");
        ui.click("buttonPauseResume");
        EXPECT_FALSE(paused());
        EXPECT_EQ(label(), "Pausar");
        ui.click("buttonCloseTransfers");
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
}

// With the real upload service working off the same queue against a
// throttled server (100 kB chunks, two seconds each): the progress grows
// between refreshes, a pause stops it, a resume lets the entry finish and
// leave the list, and an entry deleted mid-chunk sends no more chunks.
TEST_F(TransfersTest, TheWindowFollowsTheServiceAndStopsIt) {
    // Home of the service: its settings, logs, sent folder and the files to upload. Declared
    // before the service itself, so it is removed after the service has been destroyed.
    TempDir service("tarnel-servicio");
    // One text for both sides. The service reads it from its own folder and the program from the
    // start directory, so they share the pending folder and the chunk size.
    const std::string settings = "[uploads]\npending_dir=" + pending.path() +
                                 "\nsent_dir=" + service.file("enviados") +
                                 "\nchunk_size=100000\ntarget_url=" + server.url("/upload") + "\n";
    std::filesystem::create_directories(service.file("enviados"));
    std::filesystem::create_directories(service.file("logs"));
    ASSERT_TRUE(Util::writeFile(service.file("parametros.ini"), settings));
    writeSettings(settings);
    // 100000 bytes at 50000 a second give the two seconds per chunk on which the waits below are
    // built.
    server.setFaults(R"([{"path": "/upload", "kind": "throttle", "rate": 50000}])");
    // Writes `size` bytes followed by the name, so two files of equal size still differ in
    // content. "primero.7z" adds 10 bytes: 800010 in all, or eight full chunks and a remainder of
    // 10. The capture merely swallows what add() prints; gtest allows one capture of stdout at a
    // time, so don't call this inside another.
    auto queue = [&](const std::string& name, std::size_t size) {
        const std::string file = service.write(name, std::string(size, 'x') + name);
        std::string id;
        testing::internal::CaptureStdout();
        EXPECT_EQ(FileUploader().add(file, id), 0);
        testing::internal::GetCapturedStdout();
        return id;
    };
    // Reads the log afresh on each call and ignores the result, so a log that isn't there yet
    // passes for one without the line sought.
    auto uploaderLog = [&] {
        std::string text;
        Util::readFile(service.file("logs/file-uploader.log"), text);
        return text;
    };
    // How many chunks of `id` the service has set off so far.
    auto chunksStarted = [&](const std::string& id) {
        const std::string log = uploaderLog();
        // The text around the id keeps an id that merely begins with the same characters from
        // being counted. A chunk set off twice counts twice.
        const std::string line = "Will upload file " + id + " chunk ";
        std::size_t count = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    };
    const std::string first = queue("primero.7z", 800000);
    // Started once the window is open, so that its two refreshes come while
    // full chunks are still to go, however long the program took to start.
    std::optional<UploadService> running;

    runProgram([&](GuiDriver& ui) {
        // The first row's percentage, or -1 for an empty list, so that an entry that has left
        // can't be taken for one at 0 percent.
        auto progress = [&]() -> int {
            const std::vector<Row> listed = rows(ui);
            return listed.empty() ? -1 : std::get<1>(listed[0]);
        };
        // Sees a refresh by its effect, a changed percentage. A refresh that shows the same number
        // goes unnoticed, so this works only while chunks are getting through.
        auto nextRefresh = [&](int before) {
            return ui.waitUntil([&] { return progress() != before; }, "un refresco", 7000);
        };
        std::shared_future<void> done = open(ui);
        ASSERT_EQ(rows(ui).size(), 1u);
        const int opened = progress();
        running.emplace(service.path());
        ASSERT_TRUE(nextRefresh(opened));
        const int later = progress();
        EXPECT_GT(later, opened);
        ASSERT_TRUE(nextRefresh(later));
        EXPECT_GT(progress(), later);
        // There must be something left to send, or the pause below would have nothing to stop.
        EXPECT_LT(progress(), 100);
        ui.screenshot("avanzando");

        // Paused just after a chunk set off (two seconds on its way): that
        // chunk is given up and nothing more is sent.
        const std::size_t chunks = chunksStarted(first);
        // Waits for the count to rise, so that the click falls near the start of a chunk and not
        // at its end, when the chunk might finish before the pause is noticed.
        ASSERT_TRUE(ui.waitUntil([&] { return chunksStarted(first) > chunks; },
                                 "el comienzo de un trozo", 7000));
        ui.click("buttonPauseResume");
        EXPECT_TRUE(paused());
        EXPECT_TRUE(ui.waitUntil(
            [&] { return uploaderLog().find("failed with code 42") != std::string::npos; },
            "el trozo interrumpido"));
        // What was already on its way may still reach the server; nothing
        // starts after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // The baseline is taken after the sleep, which outlasts a full chunk, so late arrivals are
        // already in it.
        const std::size_t requests = server.requestLog().size();
        FILE_MAP onDisk;
        // A new uploader reads the queue from the folder, independent of what the window holds.
        FileUploader().get_pending_uploads(onDisk);
        // As the window reckons it: over the whole file (its name follows
        // the 800000 bytes).
        const FileUpload& entry = onDisk.at(first);
        // Multiplied before the division, as both are whole numbers. The fraction is dropped: with
        // 400000 of 800010 bytes sent, 40000000 / 800010 gives 49, not 50.
        const int stopped = static_cast<int>(entry.getUploadedBytes() * 100 /
                                             static_cast<unsigned long>(entry.whole_file.size));
        EXPECT_TRUE(ui.waitUntil([&] { return progress() == stopped; }, "el avance detenido", 7000));
        // Time for more than two chunks. Had the queue gone on, the percentage or the number of
        // requests would have moved.
        std::this_thread::sleep_for(std::chrono::milliseconds(5500));
        EXPECT_EQ(progress(), stopped);
        EXPECT_EQ(server.requestLog().size(), requests);

        // Resumed: the rest goes and the entry leaves the list.
        ui.click("buttonPauseResume");
        EXPECT_FALSE(paused());
        // Sending all eight full chunks would take about 16 seconds, so the limit leaves room for
        // the rest of them and a refresh.
        EXPECT_TRUE(ui.waitUntil([&] { return rows(ui).empty(); }, "el envío terminado", 30000));
        // Leaving the list isn't enough, as a deleted entry does that too: its .meta file has to
        // turn up in the sent folder.
        EXPECT_TRUE(std::filesystem::exists(service.file("enviados/" + first + ".meta")));

        // Deleted while one of its chunks is on its way.
        const std::string second = queue("segundo.7z", 800000);
        ASSERT_TRUE(ui.waitUntil([&] { return rows(ui).size() == 1; }, "la segunda entrada", 12000));
        // The .upload file in the pending folder is taken as the sign that a chunk is being sent,
        // so that the deletion falls in the middle of one.
        ASSERT_TRUE(ui.waitUntil(
            [&] { return std::filesystem::exists(pending.file(second + ".upload")); },
            "un trozo en camino", 12000));
        select(ui, second);
        ui.click("buttonDeleteSelected");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        // Checked without waiting for a refresh: the row has to go with the answer.
        EXPECT_TRUE(rows(ui).empty());
        EXPECT_TRUE(ui.waitUntil(
            [&] {
                return uploaderLog().find("Task " + second + " scheduled for deletion") !=
                       std::string::npos;
            },
            "el borrado en el servicio"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // Taken after the chunk under way has had its two seconds. The next three seconds would be
        // enough for another chunk to start and be logged.
        const std::vector<std::string> atDeletion = server.requestLog();
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        EXPECT_EQ(server.requestLog().size(), atDeletion.size());
        EXPECT_FALSE(std::filesystem::exists(pending.file(second + ".meta")));
        EXPECT_FALSE(std::filesystem::exists(pending.file(second + ".file")));
        EXPECT_FALSE(std::filesystem::exists(server.stateFile("uploads/" + second + "/joined")));
        EXPECT_LT(ui.longestStall().count(), 1000);
        ui.click("buttonCloseTransfers");
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
    // A failed ASSERT inside the script leaves just the script, and the test goes on here. If that
    // happened before the service was started, there is nothing to stop and the line below must
    // not be reached.
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->stop().exitCode, 0);
}

}  // namespace
