#include "Authentication.h"

#include <iostream>
#include <stdexcept>

#include "FormPost.h"
#include "ReplyFile.h"
#include "ReportingOptionsParser.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidatorParser.h"

const char* const Authentication::kListReports = "listar_reportes";
const char* const Authentication::kGetValidations = "obtener_validaciones";
const char* const Authentication::kConnectionMessage =
    "Error al establecer la conexión con el servidor. Inténtelo más tarde.";
const char* const Authentication::kNoErrors = "No hay errores";

namespace {

const long kTimeoutMs = 10000;

const char* const kWrongCredentialsMessage = "Nombre de usuario inexistente o contraseña inválida.";

}  // namespace

std::string Authentication::scramblePassword(const std::string& password) {
    return Util::scramble(password);
}

int Authentication::login(const std::string& user, const std::string& password,
                          const std::string& url, const std::string& action,
                          const std::string& outputFile,
                          const std::map<std::string, std::string>& params) {
    if (user.empty()) {
        message = "Por favor ingrese su nombre de usuario";
        return kMissingInput;
    }
    if (password.empty()) {
        message = "Por favor ingrese su contraseña";
        return kMissingInput;
    }
    std::string scrambled;
    try {
        scrambled = scramblePassword(password);
    } catch (const std::invalid_argument&) {
        // No key can hide such a password, and no server account has one.
        message = kWrongCredentialsMessage;
        return kWrongCredentials;
    }
    return request(user, scrambled, url, action, outputFile, params);
}

int Authentication::request(const std::string& user, const std::string& scrambledPassword,
                            const std::string& url, const std::string& action,
                            const std::string& outputFile,
                            const std::map<std::string, std::string>& params) {
    ReplyFile::discard(outputFile);

    FormPost form;
    form.addField("usuario", user);
    form.addField("clave", scrambledPassword);
    if (!action.empty()) form.addField("accion", action);
    std::cout << "Num extra params " << params.size() << std::endl;
    for (const auto& param : params) {
        std::cout << "Extra param for request " << param.first << "=" << param.second
                  << std::endl;
        form.addField(param.first, param.second);
    }

    std::string reply;
    if (form.post(url, kTimeoutMs, kTimeoutMs, &reply) != CURLE_OK) {
        message = kConnectionMessage;
        return kConnectionFailed;
    }
    ReplyFile::store(outputFile, reply);

    if (reply == "0") {
        message = kWrongCredentialsMessage;
        return kWrongCredentials;
    }
    if (action == kListReports) {
        if (ReportingOptionsParser(startDirectory()).isValid()) {
            message = kNoErrors;
            return kCatalogueReceived;
        }
        message = "Listado de reportes inválido. Notifique al administrador del sistema.";
        return kInvalidReply;
    }
    if (action == kGetValidations && ValidatorParser(startDirectory()).checkValidationsFile()) {
        message = kNoErrors;
        return kRulesReceived;
    }
    message = "Archivo XML de validaciones es inválido. Notifique al administrador del sistema.";
    return kInvalidReply;
}
