// The submission preparation from a finished validation: summaries, the
// integrity checks, packing with the real 7zr (or a stand-in under
// lib/7z), the upload queue, and the log sent to the server.

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFlowTest.h"
#include "DataFolderLock.h"
#include "FileSendingThread.h"
#include "IntegrityChecker.h"

namespace {

namespace fs = std::filesystem;

const char* const kQueued =
    "Los archivos han sido preparados para ser enviados (debe estar funcionando el servicio de "
    "envío para que lleguen a su destino)";
const char* const kNotPrepared = "No fue posible preparar los archivos para su envío";
const char* const kNotPacked = "No fue posible comprimir los archivos";

// A data file whose name a shell would take apart.
const char* const kShellName = "suc $(touch pwned) `touch pwned2`;'x'.txt";

class SendPreparationTest : public ApplicationFlowTest {
protected:
    void SetUp() override {
        ApplicationFlowTest::SetUp();
        removePacker();
        std::error_code ignored;
        fs::remove_all(server.stateFile("compression_logs"), ignored);
        writeQueueSettings();
    }
    void TearDown() override { removePacker(); }

    void writeQueueSettings(const std::string& extra = "") {
        writeSettings("[uploads]\npending_dir=" + pending.path() + "\nsent_dir=" + sent.path() +
                      "\ntarget_url=" + server.url("/upload") + "\nchunk_size=1048576\n" + extra);
    }
    // A stand-in packer at lib/7z/7zr under the start directory.
    static void installPacker(const std::string& script, mode_t mode = 0755) {
        fs::create_directories(startDirectory() + "/lib/7z");
        const std::string path = startDirectory() + "/lib/7z/7zr";
        ASSERT_TRUE(Util::writeFile(path, script));
        ::chmod(path.c_str(), mode);
    }
    static void removePacker() {
        std::error_code ignored;
        fs::remove_all(startDirectory() + "/lib", ignored);
    }

    // A logged-in application that validated `folder` with `rules`.
    std::unique_ptr<Application> validated(const ExampleFolder& folder, const std::string& rules) {
        storeRules(rules);
        auto app = loggedIn();
        validate(*app, folder.path());
        return app;
    }
    // Starts the preparation and pumps to its dialog; the preparation's
    // console lines are swallowed.
    void prepare(Application& app) {
        testing::internal::CaptureStdout();
        app.startSendPreparation();
        EXPECT_TRUE(waitForCall("showMessage", 60));
        testing::internal::GetCapturedStdout();
    }
    // The names of the queue's entries (ids).
    std::vector<std::string> queuedIds() const {
        std::vector<std::string> ids;
        for (const auto& entry : fs::directory_iterator(pending.path())) {
            if (entry.path().extension() == ".meta") ids.push_back(entry.path().stem().string());
        }
        return ids;
    }
    // The progress values the screen got, in order.
    std::vector<double> progressValues() const {
        std::vector<double> values;
        for (const std::string& call : gui->callsTo("updatePrepareForSending")) {
            const size_t colour = call.rfind('|');
            const size_t progress = call.rfind('|', colour - 1);
            values.push_back(std::stod(call.substr(progress + 1, colour - progress - 1)));
        }
        return values;
    }
    std::vector<LoggedRequest> logUploads() const {
        std::vector<LoggedRequest> found;
        for (const LoggedRequest& r : requests()) {
            if (r.path == "/log_compresion") found.push_back(r);
        }
        return found;
    }
    std::string serverLog(int number) const {
        return fileText(server.stateFile("compression_logs/" + std::to_string(number) + ".log"));
    }
    static std::string listing(const std::string& archive) {
        std::string output;
        std::uint32_t code = 1;
        EXPECT_TRUE(Util::execute({"7zr", "l", archive}, true, &output, &code));
        EXPECT_EQ(0u, code) << output;
        return output;
    }
    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    TempDir pending{"tarnel-pending"};
    TempDir sent{"tarnel-sent"};
};

// An adjustment: the period is January 2015, correcting December 2014.
std::string adjustmentRules() {
    return exampleRules({{"id_ccaf=\"10\"", "id_ccaf=\"10101\""},
                         {"estado_plazo=\"activo\"",
                          "estado_plazo=\"ajustes\" ajustes_plazos=\"201501\""},
                         {"mes_plazo=\"07\"", "mes_plazo=\"12\""},
                         {"anno_plazo=\"2024\"", "anno_plazo=\"2014\""},
                         {"<nombre>sucursales.txt</nombre>",
                          std::string("<nombre>") + kShellName + "</nombre>"}});
}

TEST_F(SendPreparationTest, PackageIsQueuedAndTheLogReachesTheServer) {
    ExampleFolder folder;
    folder.write(kShellName, "1;Centro;13\r\n2;Norte;20\r\n");
    auto app = validated(folder, adjustmentRules());
    ASSERT_NE(nullptr, app->getValidator());
    prepare(*app);
    // The data files and the two summaries.
    const size_t files = app->getValidator()->getIntegrityCheckers().size();

    ASSERT_GE(gui->calls.size(), 3u);
    EXPECT_EQ("showPrepareForSending", gui->calls.front());
    EXPECT_EQ(std::string("showMessage|Info|") + kQueued + "|0|1",
              gui->calls[gui->calls.size() - 2]);
    EXPECT_EQ("enablePrepareForSending", gui->calls.back());
    EXPECT_EQ(std::string("updatePrepareForSending|") + kQueued + "|1|",
              gui->calls[gui->calls.size() - 3]);

    // One entry, its copy a package of the data files and the summaries.
    const std::vector<std::string> ids = queuedIds();
    ASSERT_EQ(1u, ids.size());
    const std::string listed = listing(pending.file(ids[0] + ".file"));
    for (const std::string& name : {std::string("afiliados.txt"), std::string(kShellName),
                                    std::string("info"), std::string("validation_out.xml"),
                                    std::string("validaciones.xml"),
                                    std::string("validacion_firma.log")}) {
        EXPECT_TRUE(contains(listed, name)) << name << "\n" << listed;
    }
    EXPECT_TRUE(contains(listed, "6 files")) << listed;
    for (const std::string& dir : {startDirectory(), folder.path(), fs::current_path().string()}) {
        EXPECT_FALSE(fs::exists(dir + "/pwned"));
        EXPECT_FALSE(fs::exists(dir + "/pwned2"));
    }
    // The package itself is gone; it was named after the original period.
    EXPECT_FALSE(fs::exists(dataFile("10101_7z_201412.7z")));
    const std::string ownLog = fileText(dataFile("preparacion_envio.log"));
    EXPECT_TRUE(contains(ownLog, "Archivo comprimido se llamara " + dataFile("10101_7z_201412.7z")))
        << ownLog;
    EXPECT_TRUE(contains(ownLog, "Archivo agregado a cola de envios exitosamente: id " + ids[0]));
    EXPECT_TRUE(contains(ownLog, "Revision de contenidos usando comando 7zr l \"" +
                                     pending.file(ids[0] + ".file") + "\" \r\n"));
    EXPECT_TRUE(contains(fileText(dataFile("preparacion_archivos.log")), ownLog));

    // The log went to the server with the queue id, as it stood at "FIN".
    const auto uploads = logUploads();
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(ids[0], uploads[0].field("id_envio"));
    EXPECT_EQ("345", uploads[0].field("id_periodo"));
    EXPECT_EQ("usuario", uploads[0].field("usuario"));
    EXPECT_EQ(ownLog, serverLog(1));
    EXPECT_EQ(0u, ownLog.find("[")) << ownLog;
    EXPECT_TRUE(contains(ownLog, "] INICIO\r\n"));
    EXPECT_EQ(ownLog.size() - 5, ownLog.rfind("FIN\r\n"));
    EXPECT_FALSE(contains(Util::replaceAllCopy(ownLog, "\r\n", ""), "\n"));

    // The screen's bar: each file checked, packing, each file again, the
    // queue and its steps, the log, the end.
    std::vector<double> expected(files, -1.0);
    expected.push_back(0.1);
    expected.insert(expected.end(), files + 1, -1.0);
    for (double step : {0.2, 0.2, 0.5, 0.5, 0.9, 0.9, 1.0, 0.98, 1.0}) expected.push_back(step);
    EXPECT_EQ(expected, progressValues());
}

TEST_F(SendPreparationTest, PackageIsNamedAfterTheEntityAndThePeriod) {
    struct Case {
        const char* entity;
        const char* original;
        std::string expected;
    };
    const std::string data = startDirectory() + "/data/";
    const Case cases[] = {
        {"10101", "201412", data + "10101_7z_201412.7z"},
        {"10101", "", data + "10101_7z_201501.7z"},
        {"a/b", "", ""},
        {"a\\b", "", ""},
        {"..", "", ""},
        {"10101", ".", ""},
        {"10101", "20/412", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity + std::string(" ") + c.original);
        FileSendingParameters parameters;
        Period period("345", "", "201501");
        period.setOriginalPeriod(c.original);
        parameters.set(c.entity, period, "", {}, {}, "", "", "");
        EXPECT_EQ(c.expected, FileSendingThread::packagePath(parameters));
    }
    // Cut to 259 characters after the start directory.
    FileSendingParameters parameters;
    parameters.set(std::string(300, 'e'), Period("345", "", "201501"), "", {}, {}, "", "", "");
    const std::string path = FileSendingThread::packagePath(parameters);
    EXPECT_EQ(startDirectory().size() + 1 + 259, path.size());
    EXPECT_EQ(0u, path.find(data + "eee"));
}

TEST_F(SendPreparationTest, ChangedDataFileStopsAtTheFirstCheck) {
    ExampleFolder folder;
    auto app = validated(folder, exampleRules());
    folder.write("afiliados.txt", "12345678-5;Juan Perez;1;20240701;100\r\n");
    prepare(*app);

    EXPECT_EQ("showMessage|Error|Falló primera revisión de integridad|3|1",
              gui->calls[gui->calls.size() - 2]);
    EXPECT_EQ("updatePrepareForSending|Falló primera revisión de integridad|1|red",
              gui->calls[gui->calls.size() - 3]);
    EXPECT_TRUE(queuedIds().empty());
    const std::string ownLog = fileText(dataFile("preparacion_envio.log"));
    EXPECT_TRUE(contains(ownLog, "Revisando si cambió archivo " + folder.file("afiliados.txt")));
    EXPECT_FALSE(contains(ownLog, "A comprimir los archivos"));
    EXPECT_FALSE(contains(ownLog, "Revisando si cambió archivo " + folder.file("sucursales.txt")));
    const auto uploads = logUploads();
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ("", uploads[0].field("id_envio"));
    EXPECT_EQ(ownLog, serverLog(1));
}

TEST_F(SendPreparationTest, PackerFailuresGiveTheirMessages) {
    struct Case {
        const char* script;
        mode_t mode;
        std::string message;
    };
    const Case cases[] = {
        {"#!/bin/sh\nexit 2\n", 0755,
         "No se comprimieron los archivos correctamente, revise que ningún proceso tenga "
         "abiertos los archivos"},
        {"#!/bin/sh\nexit 0\n", 0755, kNotPacked},  // no package made
        {"#!/bin/sh\nexit 0\n", 0644, "No se pudo ejecutar correctamente el comando"},
    };
    ExampleFolder folder;
    auto app = validated(folder, exampleRules());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        installPacker(c.script, c.mode);
        gui->calls.clear();
        prepare(*app);
        EXPECT_EQ("showMessage|Error|" + c.message + "|3|1", gui->calls[gui->calls.size() - 2]);
        EXPECT_TRUE(queuedIds().empty());
        EXPECT_FALSE(fs::exists(dataFile("10_7z_202407.7z")));
    }
    EXPECT_EQ(3u, logUploads().size());
}

TEST_F(SendPreparationTest, FailedLogUploadIsOnlyAWarning) {
    std::string settings = fileText(startDirectory() + "/parametros.ini");
    Util::replaceAll(settings, server.url("/log_compresion"),
                     "http://127.0.0.1:" + std::to_string(refusedPort()) + "/");
    ASSERT_TRUE(Util::writeFile(startDirectory() + "/parametros.ini", settings));
    ExampleFolder folder;
    auto app = validated(folder, exampleRules());
    prepare(*app);
    EXPECT_EQ(std::string("showMessage|Info|") + kQueued + "|0|1",
              gui->calls[gui->calls.size() - 2]);
    std::vector<std::string> warnings;
    for (const std::string& call : gui->callsTo("updatePrepareForSending")) {
        if (contains(call, "ADVERTENCIA")) warnings.push_back(call);
    }
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(
        "updatePrepareForSending|ADVERTENCIA: No se pudo subir el log de compresión. Error al "
        "establecer la conexión con el servidor para enviar el log de compresión (codigo error: "
        "7)|0.98|red",
        warnings[0]);
    EXPECT_EQ(1u, queuedIds().size());
}

TEST_F(SendPreparationTest, SecondPreparationOfOneValidationSucceeds) {
    ExampleFolder folder;
    auto app = validated(folder, exampleRules());
    prepare(*app);
    ASSERT_EQ(std::string("showMessage|Info|") + kQueued + "|0|1",
              gui->calls[gui->calls.size() - 2]);
    const size_t checkers = app->getValidator()->getIntegrityCheckers().size();
    // In a later second the summaries differ (their time stamps), and so
    // does the package and its queue id.
    const std::time_t first = std::time(nullptr);
    while (std::time(nullptr) == first)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gui->calls.clear();
    prepare(*app);
    EXPECT_EQ(std::string("showMessage|Info|") + kQueued + "|0|1",
              gui->calls[gui->calls.size() - 2]);
    EXPECT_EQ(checkers, app->getValidator()->getIntegrityCheckers().size());
    EXPECT_EQ(2u, queuedIds().size());
}

TEST_F(SendPreparationTest, NothingStartsWhenTheSummariesCannotBeWritten) {
    ExampleFolder folder;
    auto app = validated(folder, exampleRules());
    const std::string refused = std::string("showMessage|Error|") + kNotPrepared + "|3|1";

    fs::create_directory(dataFile("validation_out.xml"));
    app->startSendPreparation();
    EXPECT_EQ((std::vector<std::string>{refused}), gui->calls);
    fs::remove(dataFile("validation_out.xml"));

    fs::create_symlink("/dev/full", dataFile("info"));
    gui->calls.clear();
    testing::internal::CaptureStdout();
    app->startSendPreparation();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ((std::vector<std::string>{refused}), gui->calls);
    fs::remove(dataFile("info"));

    // Nor while another run holds the data folder.
    {
        DataFolderLock other(dataDir());
        ASSERT_TRUE(other.tryLock());
        gui->calls.clear();
        app->startSendPreparation();
        EXPECT_EQ((std::vector<std::string>{std::string("showMessage|Error|") +
                                            DataFolderLock::kBusyMessage + "|3|1"}),
                  gui->calls);
    }
    EXPECT_TRUE(logUploads().empty());
    // None of this left the folder locked.
    gui->calls.clear();
    prepare(*app);
    EXPECT_EQ(std::string("showMessage|Info|") + kQueued + "|0|1",
              gui->calls[gui->calls.size() - 2]);
}

TEST_F(SendPreparationTest, EntityThatIsNoFileNameIsNotPacked) {
    for (const char* entity : {"../x", ".."}) {
        SCOPED_TRACE(entity);
        ExampleFolder folder;
        auto app = validated(folder, exampleRules({{"id_ccaf=\"10\"",
                                                    std::string("id_ccaf=\"") + entity + "\""}}));
        prepare(*app);
        EXPECT_EQ(std::string("showMessage|Error|") + kNotPacked + "|3|1",
                  gui->calls[gui->calls.size() - 2]);
        EXPECT_TRUE(queuedIds().empty());
        EXPECT_FALSE(fs::exists(startDirectory() + "/x_7z_202407.7z"));
    }
}

TEST_F(SendPreparationTest, QuittingDuringAPreparationAsksFirst) {
    installPacker("#!/bin/sh\nsleep 1\nexit 2\n");
    ExampleFolder folder;
    auto app = validated(folder, exampleRules());
    testing::internal::CaptureStdout();
    app->startSendPreparation();
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        return !gui->callsTo("updatePrepareForSending|Comprimiendo archivos...").empty();
    }));
    const std::string question =
        "askYesNo|Salir|Está preparando un archivo para su envío. ¿Desea salir?";
    gui->answer = false;
    app->requestQuit();
    EXPECT_EQ(question, gui->calls.back());
    gui->answer = true;
    app->requestQuit();
    EXPECT_EQ("hideAll", gui->calls.back());
    EXPECT_EQ(question, gui->calls[gui->calls.size() - 2]);
    ASSERT_TRUE(waitForCall("showMessage", 30));
    testing::internal::GetCapturedStdout();
    // Once it is over nothing is asked.
    gui->calls.clear();
    pumpMainLoopUntil([] { return false; }, 0.2);
    app->requestQuit();
    EXPECT_EQ((std::vector<std::string>{"hideAll"}), gui->calls);
}

}  // namespace
