#include "SendCompressionLogThread.h"

#include <iostream>
#include <stdexcept>

#include "FormPost.h"
#include "Util.h"

namespace {

const long kTimeoutMs = 10000;

}  // namespace

SendCompressionLogThread::SendCompressionLogThread() : resultCode(0), running(false) {}

void SendCompressionLogThread::setParameters(const std::string& newUrl,
                                             const std::string& newUser,
                                             const std::string& password,
                                             const std::string& newPeriodId,
                                             const std::string& newFilePath,
                                             const std::string& newSendId) {
    url = newUrl;
    user = newUser;
    try {
        scrambledPassword = Util::scramble(password);
    } catch (const std::invalid_argument&) {
        // No key hides such a password; the server refuses the empty one.
        scrambledPassword.clear();
    }
    periodId = newPeriodId;
    filePath = newFilePath;
    sendId = newSendId;
}

void SendCompressionLogThread::run() {
    resultCode = 0;
    response.clear();
    running = true;
    checkPeriod();
    running = false;
}

void SendCompressionLogThread::checkPeriod() {
    FormPost form;
    form.addField("usuario", user);
    form.addField("clave", scrambledPassword);
    form.addField("id_periodo", periodId);
    form.addField("id_envio", sendId);
    form.addFile("file", filePath);
    std::string reply;
    const CURLcode result = form.post(url, kTimeoutMs, kTimeoutMs, &reply);
    if (result == CURLE_FAILED_INIT) {
        // The excerpt skips "http://"; a shorter address has none.
        const std::string excerpt = url.size() > 7 ? url.substr(7, 15) : std::string();
        std::cout << "[SendCompressionLogThread::checkPeriod " << excerpt << "...] curl es nulo"
                  << std::endl;
    }
    if (result != CURLE_OK) {
        resultCode = 0;
        response =
            "Error al establecer la conexión con el servidor para enviar el log de compresión "
            "(codigo error: " +
            Util::toString(result) + ")";
        return;
    }
    resultCode = 1;
    response = "Se envió el log de compresión";
}
