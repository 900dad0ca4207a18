// One request to the central server's login address: the login itself
// (action "listar_reportes", answered with the report catalogue) or the
// rules of one reporting option ("obtener_validaciones"). It stores the
// reply as received for its readers and classifies it by a result code;
// the outcome in words stays readable afterwards. AuthenticationThread
// runs it off the GUI thread.

#ifndef TARNEL_APP_AUTHENTICATION_H
#define TARNEL_APP_AUTHENTICATION_H

#include <map>
#include <string>

class Authentication {
public:
    // Result codes of login() and request().
    enum Result {
        kConnectionFailed = 1,   // no transfer (no connection, time-out, refused address)
        kMissingInput = 2,       // empty user name or password; nothing sent
        kWrongCredentials = 3,   // the server answered exactly "0"
        kCatalogueReceived = 4,  // "listar_reportes" and the stored catalogue reads
        kRulesReceived = 5,      // "obtener_validaciones" and the stored rules read
        kInvalidReply = 6,       // the stored reply does not read, or another action
    };

    static const char* const kListReports;     // "listar_reportes"
    static const char* const kGetValidations;  // "obtener_validaciones"
    // What every request to the central server says when no transfer took
    // place; the server check and the version check say it too.
    static const char* const kConnectionMessage;
    static const char* const kNoErrors;  // "No hay errores"

    Authentication() = default;
    virtual ~Authentication() = default;

    // Checks that both texts are given, scrambles the password and returns
    // request() with it.
    int login(const std::string& user, const std::string& password, const std::string& url,
              const std::string& action, const std::string& outputFile,
              const std::map<std::string, std::string>& params);

    // POSTs "usuario", "clave", "accion" (left out when empty) and the extra
    // fields in ascending key order, each 10 s to connect and 10 s in all.
    // `outputFile` is deleted first; a completed transfer stores the body
    // there as received, whatever the HTTP status. The stored catalogue or
    // rules are then checked by their readers, which read them under the
    // start directory ("data/rinfo", "data/vinfo"): `outputFile` must be
    // that file. A reply "0" is classified before anything else.
    int request(const std::string& user, const std::string& scrambledPassword,
                const std::string& url, const std::string& action, const std::string& outputFile,
                const std::map<std::string, std::string>& params);

    // The outcome of the last call in words, for the user.
    std::string getMessage() const { return message; }

    // The password as the server takes it: a key byte, then every byte XOR
    // the key (Util::scramble). Throws std::invalid_argument for a password
    // holding every non-zero byte value.
    static std::string scramblePassword(const std::string& password);

private:
    std::string message;
};

#endif
