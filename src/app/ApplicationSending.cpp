// The Application's submission preparation: the summaries written on the GUI
// thread, the rest on the sending worker.

#include <iostream>

#include <boost/filesystem/path.hpp>

#include "Application.h"
#include "FileSetValidator.h"
#include "IntegrityChecker.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValResultHandler.h"
#include "ValidationOutput.h"
#include "ValidatorParser.h"

void Application::startSendPreparation() {
    if (!validator || !takeDataFolder()) return;
    const std::string data = startDirectory() + "/data";
    ValidationOutput output;
    std::string summaryPath;
    std::string infoPath;
    // A package without its summaries would pass for a complete one.
    if (output.writeValidationOutXml(*validator, data, summaryPath) != 0 ||
        output.writeInfoFile(data, *this, *validator, infoPath) != 0) {
        dataFolderLock.unlock();
        gui->showMessage("Error", "No fue posible preparar los archivos para su envío",
                         GuiFacade::MESSAGE_ERROR, true);
        return;
    }
    // The records of an earlier preparation describe summaries just
    // rewritten: kept, they would fail the first check.
    validator->clearIntegrityCheckers();
    validator->addIntegrityChecker(new IntegrityChecker(summaryPath));
    validator->addIntegrityChecker(new IntegrityChecker(infoPath));

    Util::writeFile(data + "/validaciones.xml", ValidatorParser().readValidationsFile());
    FileSetValidator* fileSet = validator->getFileSetValidator();
    std::string signatureLog;
    if (fileSet != nullptr && fileSet->getInformeFinanciero() != nullptr) {
        signatureLog = fileSet->getInformeFinanciero()
                           ->getFirmaElectronica()
                           .getXmlDigitalSignature()
                           .getDetailedLog();
    }
    Util::writeFile(data + "/validacion_firma.log", signatureLog);

    const std::vector<IntegrityChecker*> checkers = validator->getIntegrityCheckers();
    std::vector<std::string> fileNames;
    for (IntegrityChecker* checker : checkers) {
        const std::string name = boost::filesystem::path(checker->getPath()).filename().string();
        std::cout << "Adding file " << name << std::endl;
        fileNames.push_back(name);
    }
    FileSendingParameters parameters;
    parameters.set(fileSet != nullptr ? fileSet->getProperty("id_ccaf") : "",
                   fileSet != nullptr ? fileSet->getPeriod() : Period(), lastFolder, fileNames,
                   checkers, iniFile.GetValue("uploads", "compression_log_url", ""),
                   authenticationThread.getUser(), authenticationThread.getPassword());
    fileSendingThread.setup(
        [this] { postToMainLoop<Application, &Application::onSendPreparationDone>(this); },
        parameters, gui.get());
    gui->showPrepareForSending();
    fileSendingThread.start();
}

void Application::onSendPreparationDone() {
    // Marked only once the package is queued, so that a failed preparation
    // never shows in the history as being sent.
    if (fileSendingThread.getErrorCode() == 0 && validator) {
        validator->setSendingStarted();
        ValidationOutput().saveValidator(*validator);
    }
    dataFolderLock.unlock();
    const std::string message = Util::escapeXml(fileSendingThread.getStatusMessage());
    if (fileSendingThread.getErrorCode() != 0)
        gui->showMessage("Error", message, GuiFacade::MESSAGE_ERROR, true);
    else
        gui->showMessage("Info", message, GuiFacade::MESSAGE_INFO, true);
    gui->enablePrepareForSending();
}
