#include "FileSendingThread.h"

#include <unistd.h>

#include <climits>
#include <ctime>
#include <exception>
#include <iostream>

#include <boost/filesystem/operations.hpp>

#include "IntegrityChecker.h"
#include "SendCompressionLogThread.h"
#include "Util.h"
#include "ValResultHandler.h"

namespace {

const char* const kNotRun = "No se ha ejecutado el envío de archivos";
const char* const kNotPrepared = "No fue posible preparar los archivos para su envío";
const char* const kNotPacked = "No fue posible comprimir los archivos";
const std::size_t kMaxPackageName = 259;

std::string dataFile(const std::string& name) {
    return startDirectory() + "/data/" + name;
}

// Names from the rules document that become part of a path must be plain
// file names.
bool isPlainName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// The command as the logs show it: the program, the verb, and every path in
// double quotes followed by a blank.
std::string commandText(const std::vector<std::string>& args) {
    std::string text = args[0] + " " + args[1] + " ";
    for (std::size_t i = 2; i < args.size(); ++i) text += "\"" + args[i] + "\" ";
    return text;
}

std::string currentDirectory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

}  // namespace

void FileSendingParameters::set(const std::string& newEntityId, const Period& newPeriod,
                                const std::string& newFolder,
                                const std::vector<std::string>& newFileNames,
                                const std::vector<IntegrityChecker*>& newCheckers,
                                const std::string& newCompressionLogUrl,
                                const std::string& newUser, const std::string& newPassword) {
    entityId = newEntityId;
    period = newPeriod;
    folder = newFolder;
    fileNames = newFileNames;
    integrityCheckers = newCheckers;
    compressionLogUrl = newCompressionLogUrl;
    user = newUser;
    password = newPassword;
}

FileSendingThread::FileSendingThread()
    : gui(nullptr), statusMessage(kNotRun), errorCode(1), running(false) {}

FileSendingThread::~FileSendingThread() {
    join();
}

void FileSendingThread::setup(const CompletionSlot& newDone,
                              const FileSendingParameters& newParameters, GuiFacade* newGui) {
    done = newDone;
    parameters = newParameters;
    gui = newGui;
}

std::string FileSendingThread::packagePath(const FileSendingParameters& parameters) {
    const std::string original = parameters.period.getOriginalPeriod();
    const std::string period = original.empty() ? parameters.period.getEndDate() : original;
    // Both come from the rules document and become part of a path.
    if (!isPlainName(parameters.entityId) || !isPlainName(period)) return "";
    std::string name = "data/" + parameters.entityId + "_7z_" + period + ".7z";
    if (name.size() > kMaxPackageName) name.resize(kMaxPackageName);
    return startDirectory() + "/" + name;
}

std::string FileSendingThread::packerPath() {
    const std::string own = startDirectory() + "/lib/7z/7zr";
    return Util::fileExists(own) ? own : "7zr";
}

void FileSendingThread::setStatus(int code, const std::string& message) {
    errorCode = code;
    statusMessage = message;
}

void FileSendingThread::log(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Captured output comes with LF ends; the logs keep CR LF throughout.
    std::string body = Util::replaceAllCopy(text, "\r\n", "\n");
    Util::replaceAll(body, "\n", "\r\n");
    const std::string line = "[" + Util::formatTime(local, "%Y-%m-%d %X") + "] " + body + "\r\n";
    preparationLog << line << std::flush;
    sendingLog << line << std::flush;
}

void FileSendingThread::report(FileUploader::FileAddStatus step, const std::string& text) {
    double progress = 0.0;
    switch (step) {
        case FileUploader::FILE_ADD_GENERATE_ID: progress = 0.2; break;
        case FileUploader::FILE_ADD_COPY_FILE: progress = 0.5; break;
        case FileUploader::FILE_ADD_WRITE_META: progress = 0.9; break;
        case FileUploader::FILE_ADD_ENDING: progress = 1.0; break;
        default: break;
    }
    status.post(text, progress, "");
}

bool FileSendingThread::checkIntegrity() {
    for (IntegrityChecker* checker : parameters.integrityCheckers) {
        const std::string text = "Revisando si cambió archivo " + checker->getPath();
        status.post(text, -1.0, "");
        log(text);
        if (checker->check() != IntegrityChecker::UNCHANGED) return false;
    }
    return true;
}

bool FileSendingThread::runPacker(const std::vector<std::string>& args, std::string& output,
                                  std::uint32_t& exitCode) {
    output.clear();
    exitCode = 0;
    return Util::execute(args, true, &output, &exitCode);
}

void FileSendingThread::listArchive(const std::string& archive, const std::string& heading) {
    const std::vector<std::string> args = {packerPath(), "l", archive};
    std::string output;
    std::uint32_t exitCode = 0;
    runPacker(args, output, exitCode);
    log(heading + commandText(args));
    log("Resultados:");
    log(output);
}

void FileSendingThread::removePackage(const std::string& package) {
    try {
        Util::deleteFile(package);
    } catch (const boost::filesystem::filesystem_error& failure) {
        log(std::string("No se pudo eliminar ") + package + ": " + failure.what());
    }
}

bool FileSendingThread::prepare(std::string& package, std::string& sendId) {
    log("Primera revision de integridad");
    if (!checkIntegrity()) {
        setStatus(1, "Falló primera revisión de integridad");
        return false;
    }

    log("A comprimir los archivos");
    package = packagePath(parameters);
    if (package.empty()) {
        setStatus(1, kNotPacked);
        log(std::string(kNotPacked) + ": el código de la entidad o el periodo no es un nombre de "
                                      "archivo válido");
        return false;
    }
    log("Archivo comprimido se llamara " + package);
    if (Util::fileExists(package)) {
        log("Archivo " + package + " ya existe, eliminarlo...");
        removePackage(package);
    } else {
        log("Archivo " + package + " no existe");
    }
    std::vector<std::string> args = {packerPath(), "a", package};
    for (const std::string& name : parameters.fileNames) {
        const std::string path = parameters.folder + "/" + name;
        if (Util::fileExists(path)) args.push_back(path);
    }
    for (const char* name : {"info", "validation_out.xml", "validaciones.xml",
                             "validacion_firma.log"}) {
        args.push_back(dataFile(name));
    }
    log("Comando para comprimir es: " + commandText(args));
    std::cout << "Comando: " << commandText(args) << std::endl;
    status.post("Comprimiendo archivos...", 0.1, "");
    log("Directorio actual " + currentDirectory());

    std::string output;
    std::uint32_t exitCode = 0;
    const bool ran = runPacker(args, output, exitCode);
    log("Resultado de comando: ");
    log("Valor de retorno = " + Util::toString(static_cast<unsigned long>(exitCode)));
    log(output);
    if (!ran) {
        setStatus(1, "No se pudo ejecutar correctamente el comando");
        log(statusMessage);
        return false;
    }
    if (exitCode != 0) {
        setStatus(1,
                  "No se comprimieron los archivos correctamente, revise que ningún proceso "
                  "tenga abiertos los archivos");
        log("Valor retornado no fue cero, no se enviara el archivo");
        return false;
    }
    if (!Util::fileExists(package)) {
        setStatus(1, kNotPacked);
        log(kNotPacked);
        return false;
    }
    listArchive(package, "Revision de contenidos usando comando (1ra vez) ");

    log("Segunda revision de integridad");
    if (!checkIntegrity()) {
        setStatus(1, "Falló segunda revisión de integridad");
        return false;
    }

    log("Ahora se agregara archivo comprimido a cola de envios...");
    FileUploader uploader;
    status.post("Agregando archivo comprimido a cola de envíos...", -1.0, "");
    listArchive(package, "Revision de contenidos usando comando (2da vez) ");
    std::string queueId;
    if (uploader.add(package, queueId, this) != 0) {
        log("No fue posible agregar archivo comprimido a cola de envios... (id " + queueId + ")");
        setStatus(1, kNotPrepared);
    } else {
        log("Archivo agregado a cola de envios exitosamente: id " + queueId);
        // The queued copy sits in the configured pending folder.
        listArchive(uploader.get_pending_dir() + "/" + queueId + ".file",
                    "Revision de contenidos usando comando ");
        setStatus(0,
                  "Los archivos han sido preparados para ser enviados (debe estar funcionando el "
                  "servicio de envío para que lleguen a su destino)");
    }
    sendId = queueId;
    log("Para terminar, eliminar " + package);
    removePackage(package);
    return errorCode == 0;
}

void FileSendingThread::run() {
    preparationLog.open(dataFile("preparacion_archivos.log"), std::ios::binary | std::ios::app);
    sendingLog.open(dataFile("preparacion_envio.log"), std::ios::binary | std::ios::trunc);
    log("INICIO");
    running = true;
    status.setGui(gui);
    setStatus(1, kNotRun);

    std::string package;
    std::string sendId;
    try {
        prepare(package, sendId);
    } catch (const std::exception& failure) {
        // Whatever failed, the package goes, the log is sent and the slot
        // is called: the screen waits for it.
        setStatus(1, kNotPrepared);
        log(std::string("Error inesperado: ") + failure.what());
    }
    if (!package.empty() && Util::fileExists(package)) {
        log("Archivo " + package +
            " existe (al parecer hubo un error y aun no ha sido eliminado). Eliminarlo...");
        removePackage(package);
    }
    log("FIN");
    preparationLog.close();
    sendingLog.close();
    status.post("Enviar el log de compresión al servidor...", 0.98, "");

    SendCompressionLogThread logUpload;
    logUpload.setParameters(parameters.compressionLogUrl, parameters.user, parameters.password,
                            parameters.period.getId(), dataFile("preparacion_envio.log"), sendId);
    logUpload.run();
    if (logUpload.getResultCode() == 0) {
        status.post("ADVERTENCIA: No se pudo subir el log de compresión. " +
                        logUpload.getResponse(),
                    0.98, "red");
    }
    status.post(statusMessage, 1.0, errorCode != 0 ? "red" : "");
    complete(done);
    running = false;
}
