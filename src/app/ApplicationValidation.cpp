// The Application's reporting options, rules download and validation start.

#include <cstdlib>
#include <iostream>
#include <memory>

#include <boost/filesystem/operations.hpp>

#include "Application.h"
#include "FileSetValidator.h"
#include "Period.h"
#include "ReportingOptionsParser.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationOutput.h"
#include "ValidatorParser.h"

namespace {

const char* const kFirstMenu = "firstmenu";
const char* const kSecondMenu = "secondmenu";
const std::int32_t kDefaultMaxErrors = 50;

std::string dataFolder() {
    return startDirectory() + "/data";
}

// The rules reader's scratch folder: the signature check's certificates.
std::string scratchFolder() {
    return dataFolder() + "/tmp";
}

// The stored rules as a file set, read with every kind of check.
std::unique_ptr<FileSetValidator> readStoredRules(const IniFile& settings) {
    return std::unique_ptr<FileSetValidator>(ValidatorParser().parseFileSetValidator(
        settings, "", false, 0, PartialValidationOptions(), scratchFolder()));
}

// An integer text as a 32-bit number, held at the ends of the range.
std::int32_t toInt32(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Util::deleteFile, a failure reported and passed over: one file that
// cannot go must not keep a validation from starting.
void deleteQuietly(const boost::filesystem::path& path) {
    try {
        Util::deleteFile(path);
    } catch (const boost::filesystem::filesystem_error& failure) {
        std::cout << "No se pudo eliminar " << path.string() << ": " << failure.what()
                  << std::endl;
    }
}

}  // namespace

std::vector<ReportingOption> Application::readCatalogue() {
    try {
        return ReportingOptionsParser().parseXml();
    } catch (const std::exception& failure) {
        std::cout << "Mensaje de error al parsear reportes: " << failure.what() << std::endl;
        return {};
    }
}

bool Application::takeDataFolder() {
    // Held by a run or preparation of ours still going, or by another
    // program's run: it reads the rules and writes the files this one would
    // replace.
    if (!dataFolderLock.isLocked() && dataFolderLock.tryLock()) return true;
    const std::string reason = dataFolderLock.getError();
    gui->showMessage("Error",
                     reason.empty() ? DataFolderLock::kBusyMessage : Util::escapeXml(reason),
                     GuiFacade::MESSAGE_ERROR, true);
    return false;
}

void Application::onVersionUpToDate() {
    std::cout << "Version up to date" << std::endl;
    if (!authenticationThread.hasReportingOptions()) {
        std::cout << "Sin alternativas de validacion" << std::endl;
        showPeriodState();
        gui->showMenu(false);
        return;
    }
    std::cout << "Alternativas de validacion" << std::endl;
    const std::vector<ReportingOption> catalogue = readCatalogue();
    if (countReportModules(catalogue) <= 1) {
        showReportingOptions(firstReportModuleId(catalogue), true);
        return;
    }
    std::cout << "Has validation alternatives" << std::endl;
    gui->showModulesMenu(catalogue, "");
}

void Application::showReportingOptions(const std::string& moduleId, bool firstMenu) {
    const std::vector<ReportingOption> catalogue = readCatalogue();
    const std::vector<ReportingOption> options = filterReportingOptions(catalogue, moduleId);
    if (options.empty()) {
        gui->showLogin("No hay opciones de reporteo. Contacte al administrador del sistema.", "",
                       true);
    } else if (options.size() > 1) {
        gui->showValidationOptions(moduleId, "", options);
    } else if (firstMenu) {
        requestValidations(options.front(), kFirstMenu);
    } else if (countReportModules(catalogue) < 2) {
        // Nothing else to choose: "back" leaves the session.
        gui->showLogin("", "", true);
    } else {
        gui->showModulesMenu(catalogue, "");
    }
}

void Application::returnToReportingOptions() {
    showReportingOptions(currentOption.getModuleId(), false);
}

void Application::requestValidations(const ReportingOption& option, const std::string& origin) {
    // One worker serves the login and the rules: a second request would
    // overwrite the inputs of the one under way.
    if (loginRunning || rulesRequestRunning) return;
    rulesRequestRunning = true;
    // The login's run may still be on its last lines after its handler ran.
    authenticationThread.join();
    currentOption = option;
    const std::map<std::string, std::string> fields = {
        {"id_modulo", option.getModuleId()},
        {"id_periodo", option.getPeriodId()},
    };
    authenticationThread.setup(
        [this] { postToMainLoop<Application, &Application::onValidationsReceived>(this); },
        authenticationThread.getUser(), authenticationThread.getPassword(),
        iniFile.GetValue("login", "login_url", ""), Authentication::kGetValidations,
        dataFolder() + "/vinfo", fields, origin);
    authenticationThread.start();
}

void Application::returnToOrigin(const std::vector<ReportingOption>& catalogue,
                                 const std::string& message) {
    if (authenticationThread.getOrigin() == kSecondMenu)
        gui->showValidationOptions(currentOption.getModuleId(), message, catalogue);
    else
        gui->showModulesMenu(catalogue, message);
}

void Application::onValidationsReceived() {
    std::cout << "direct login done" << std::endl;
    rulesRequestRunning = false;
    const std::vector<ReportingOption> catalogue = readCatalogue();
    if (authenticationThread.getResultCode() != Authentication::kRulesReceived) {
        std::cout << "Direct login error" << std::endl;
        returnToOrigin(catalogue, authenticationThread.getMessage());
        return;
    }
    std::string error;
    {
        std::unique_ptr<FileSetValidator> rules = readStoredRules(iniFile);
        if (!rules) {
            // The reply checked a moment ago and cannot be read now.
            error = "No fue posible abrir el archivo xml de validaciones. Reiniciar el programa "
                    "puede resolver este problema.";
        } else if (rules->hasLoadError()) {
            error = rules->getLoadError();
        } else {
            const std::string found = rules->getPeriod().getEndDate();
            const std::string expected = currentOption.getPeriodDate();
            if (found != expected) {
                error = "Fecha de periodo no corresponde al solicitado. Se encontro " + found +
                        " y se esperaba " + expected;
            }
        }
    }
    if (error.empty()) {
        showPeriodState();
        gui->showMenu(true);
        return;
    }
    gui->showMessage("Error", Util::escapeXml(error), GuiFacade::MESSAGE_ERROR, true);
    returnToOrigin(catalogue, error);
}

void Application::showPeriodState() {
    std::unique_ptr<FileSetValidator> rules = readStoredRules(iniFile);
    if (!rules) {
        gui->setMessage(
            "No fue posible procesar correctamente el XML de validaciones, es posible que no "
            "pueda avanzar con las validaciones.");
        return;
    }
    periodState = rules->getProperty("estado_plazo");
    if (periodState == "inactivo") {
        gui->setMessage("El plazo " + rules->getProperty("anno_plazo") + "/" +
                        rules->getProperty("mes_plazo") +
                        " no está activo, podrá validar archivos pero no enviarlos.");
    } else {
        const std::string endDate = rules->getPeriod().getEndDate();
        // The server's periods always start with year and month; anything
        // shorter is shown as it came.
        const std::string period =
            endDate.size() >= 6 ? endDate.substr(4, 2) + "/" + endDate.substr(0, 4) : endDate;
        gui->setMessage("Puede validar y enviar archivos del periodo " + period + ".");
    }
    gui->setPeriodLabel("Versión del XML de validaciones: " + rules->getProperty("version_xml"));
}

void Application::showValidateFolder() {
    if (maxErrors == -1) {
        const std::string text = iniFile.GetValue("error_handling", "max_errors", "");
        maxErrors = Util::isInteger(text) ? toInt32(text) : kDefaultMaxErrors;
        std::cout << "Default max errors: " << maxErrors << std::endl;
    }
    gui->showValidateFolder(lastFolder, maxErrors, &partialOptions);
}

void Application::startValidation(const std::string& folder, std::int32_t errorLimit,
                                  bool headerLine, const PartialValidationOptions& options) {
    lastFolder = folder;
    maxErrors = errorLimit;
    partialOptions = options;

    if (!takeDataFolder()) return;
    validator.reset(ValidatorParser().parse(iniFile, folder, headerLine, errorLimit, options,
                                            scratchFolder()));
    cleanDataDirectory();
    if (!validator) {
        dataFolderLock.unlock();
        gui->showMessage("Error",
                         "No fue posible abrir el archivo xml de validaciones. Reiniciar el "
                         "programa puede resolver este problema.",
                         GuiFacade::MESSAGE_ERROR, true);
        return;
    }
    if (validator->hasLoadError()) {
        const std::string error = validator->getLoadError();
        validator.reset();
        dataFolderLock.unlock();
        gui->showMessage("Error en archivo de validaciones", Util::escapeXml(error),
                         GuiFacade::MESSAGE_ERROR, true);
        return;
    }
    gui->showValidating();
    validationThread.init(
        [this] { postToMainLoop<Application, &Application::onValidationDone>(this); },
        validator.get(), gui.get());
    validationRunning = true;
    validationThread.start();
}

void Application::cleanDataDirectory() {
    const boost::filesystem::path data = dataFolder();
    for (const char* name : {"errores.csv", "informe_financiero.csv", "Informe_Financiero.xls",
                             "Informe_Financiero.xlsx", "validacion_firma.log", "validaciones.xml",
                             "preparacion_envio.log"}) {
        deleteQuietly(data / name);
    }
    deleteQuietly(CheckServerThread::replyFilePath());
    deleteQuietly(data / ValidationOutput::kInfoFileName);
    deleteQuietly(data / ValidationOutput::kSummaryFileName);
    try {
        Util::createDirectory(data);
        Util::createDirectory(scratchFolder());
        Util::deleteFilesInDirectory(scratchFolder());
    } catch (const boost::filesystem::filesystem_error& failure) {
        std::cout << "No se pudo vaciar " << scratchFolder() << ": " << failure.what()
                  << std::endl;
    }
}

void Application::onValidationDone() {
    validationRunning = false;
    if (validator) ValidationOutput().saveValidator(*validator);
    dataFolderLock.unlock();
    gui->showValidationResults(validator.get());
}

std::string Application::getInitialDriveRoot() {
    const std::string start = startDirectory();
    std::cout << "ini = " << start << std::endl;
    if (start.size() >= 3 && start[1] == ':' && (start[2] == '/' || start[2] == '\\'))
        return start.substr(0, 3);
    return "/";
}
