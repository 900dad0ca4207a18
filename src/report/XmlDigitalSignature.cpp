/*
 * Decides whether an XML document is signed correctly by an authorised person. `validate` looks
 * for a signature, has the external xmlsec1 tool verify it against the trusted certificates, and
 * then searches the document's certificates for the one that really signed. From that certificate
 * it takes the holder's RUT, compares it with the authorised signers and works out the days to
 * expiry. The list of trusted files filled by the verification step is passed on to the holder
 * step, so the two must run in that order. Every stage writes to two logs, one full and one that
 * can be shortened, and sets a status text.
 */
#include "XmlDigitalSignature.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "Util.h"
#include "ValResultHandler.h"
#include "XmlNesting.h"
#include "node_list.h"
#include "xpath_processor.h"

namespace {
const char* const kNotValidated = "No validado";
}

XmlDigitalSignature::XmlDigitalSignature()
    : checkCertificate(false),
      expiryWarningDays(-1),
      verbose(true),
      reserved(false),
      valid(false),
      signaturePresent(false),
      certificateExpiring(false),
      secondsToExpiry(0.0),
      statusText(kNotValidated) {}

XmlDigitalSignature::XmlDigitalSignature(const std::string& path,
                                         const DigitalSignatureContext& context, bool verbose)
    : path(path),
      checkCertificate(false),
      expiryWarningDays(-1),
      context(context),
      verbose(verbose),
      reserved(false),
      valid(false),
      signaturePresent(false),
      certificateExpiring(false),
      secondsToExpiry(0.0),
      statusText(kNotValidated) {
    std::string text;
    // A file that cannot be read or is empty leaves the document without content, and no error is
    // raised here. After a failed parse the tree is cleared so that a partly built one is not
    // searched for signatures.
    if (Util::readFile(path, text) && !text.empty()) {
        if (!XmlNesting::parse(document, text))
            document.Clear();
    }
}

// `detailedLog` receives everything. `log` leaves out a text only when it is marked as detail and
// `verbose` is off, so main steps appear in both logs in either mode.
void XmlDigitalSignature::appendLog(const std::string& text, bool detail) {
    detailedLog += text;
    if (!detail || verbose)
        log += text;
}

namespace {

const char* const kErrorLine = " => :::Error:::";
const char* const kSanQuoted = "\"Subject Alternative Name\"";
const char* const kRutOid = "1.3.6.1.4.1.8321.1";

// Owners of the OpenSSL objects, so that every path frees them.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct StoreCtxFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
// Frees only the stack itself. The certificates on it belong to the `DocumentCertificate` objects,
// and a deleter that also freed the elements would free them twice.
struct StackFree {
    void operator()(STACK_OF(X509)* stack) const { sk_X509_free(stack); }
};
struct NamesFree {
    void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;

// The signature tool: the copy shipped under lib/xmlsec, else the system's.
std::string xmlsecProgram() {
    const std::string shipped = startDirectory() + "/lib/xmlsec/xmlsec1";
    return Util::fileExists(shipped) ? shipped : "xmlsec1";
}

// The tool's whole environment: OpenSSL's default certificate file and
// folder point at nothing, so no system store is trusted, only the
// certificates named on the command line.
const std::vector<std::string>& xmlsecEnvironment() {
    static const std::vector<std::string> environment = {"SSL_CERT_FILE=/dev/null",
                                                         "SSL_CERT_DIR=/dev/null"};
    return environment;
}

// Runs the tool with `args` after the program name; true when it ran and
// said "OK" first with exit code 0.
bool runXmlsec(const std::vector<std::string>& args, std::string* output, bool* started,
               std::uint32_t* exitCode) {
    std::vector<std::string> command = {xmlsecProgram()};
    command.insert(command.end(), args.begin(), args.end());
    *started = Util::execute(command, true, output, exitCode, &xmlsecEnvironment());
    // The order matters: exit code and output are looked at only if the tool started. Output
    // shorter than two characters simply compares as different, and neither a zero exit code nor
    // the "OK" is enough alone.
    return *started && *exitCode == 0 && output->compare(0, 2, "OK") == 0;
}

// Tests that the file starts out usable by OpenSSL, not that the certificate is valid or in date.
// An empty path, a missing file and a file without a PEM certificate all give false.
bool holdsPemCertificate(const std::string& path) {
    if (path.empty()) return false;
    BioPtr bio(BIO_new_file(path.c_str(), "r"));
    X509Ptr certificate(bio ? PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr)
                            : nullptr);
    // Failed reads leave entries in OpenSSL's error queue for this thread; they are dropped here
    // so that they do not show up in a later, unrelated error text.
    ERR_clear_error();
    return certificate != nullptr;
}

// The reason for a failed verification, from the tool's output.
std::string verificationReason(const std::string& output) {
    static const struct {
        const char* phrase;
        const char* reason;
    } table[] = {
        {"data and digest do not match", "hash no corresponde con al documento"},
        {"self signed certificate in certificate chain",
         "certificado auto-firmado en la cadena de certificados"},
        // OpenSSL 3 spells it with a hyphen.
        {"self-signed certificate in certificate chain",
         "certificado auto-firmado en la cadena de certificados"},
        {"unable to get local issuer certificate",
         "no se pudo obtener el certificado de la entidad emisora"},
        {"invalid data", "datos invalidos"},
        {"certificate has expired", "certificado ha expirado"},
        {"certificate signature failure", "certificado mal firmado"},
    };
    for (const auto& entry : table) {
        if (output.find(entry.phrase) != std::string::npos) return entry.reason;
    }
    return "error al verificar firma, vea la bitácora para más detalles";
}

// `text` with every line (the last one may lack its line feed) prefixed.
std::string prefixLines(const std::string& text, const std::string& prefix) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += prefix + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// Callback for `ERR_print_errors_cb`, which passes `target` through untouched. Returning a
// positive value makes it go on to the next queued error.
int appendError(const char* text, size_t length, void* target) {
    static_cast<std::string*>(target)->append(text, length);
    return 1;
}

// The elements that `//X509Certificate` selects, in document order (the
// engine gives them grouped by parent).
std::vector<TiXmlElement*> certificateElements(TiXmlDocument& document) {
    std::vector<TiXmlElement*> elements;
    XPathEngine::xpath_processor processor(document.RootElement(), "//X509Certificate");
    const unsigned count = processor.count_nodes();
    XPathEngine::node_list nodes;
    for (unsigned i = 0; i < count; ++i) {
        TiXmlBase* node = nullptr;
        bool isAttribute = false;
        processor.get_node_at(i, node, isAttribute);
        // Attributes are left out because the cast below treats each entry as a `TiXmlNode`, which
        // an attribute is not.
        if (!isAttribute) nodes.add_node(node, false);
    }
    nodes.sort_document_order(&document);
    for (unsigned i = 0; i < nodes.count(); ++i) {
        TiXmlElement* element = static_cast<TiXmlNode*>(nodes.node(i))->ToElement();
        if (element != nullptr) elements.push_back(element);
    }
    return elements;
}

// One X509Certificate of the document, read the way the check reads it.
struct DocumentCertificate {
    std::string text;  // PEM form made of the element's text
    X509Ptr certificate;
    bool noBio = false;
    std::string errors;  // OpenSSL's error queue when it could not be read
};

DocumentCertificate readCertificate(const TiXmlElement& element) {
    DocumentCertificate read;
    const char* body = element.GetText();
    // Blanks in the element's text become line feeds, since PEM expects its base64 in lines: "AAAA
    // BBBB" is written as two lines between the markers. An element without text gives an empty
    // body, which then fails to read.
    read.text = "-----BEGIN CERTIFICATE-----\n" +
                Util::replaceAllCopy(body != nullptr ? body : "", " ", "\n") +
                "\n-----END CERTIFICATE-----\n";
    // Emptied first so that `errors` holds only what this certificate caused; the queue must be
    // printed before the second clearing below.
    ERR_clear_error();
    // The buffer is not copied by OpenSSL, so `read.text` must not change while `bio` is in use.
    BioPtr bio(BIO_new_mem_buf(read.text.data(), static_cast<int>(read.text.size())));
    if (bio == nullptr) {
        read.noBio = true;
    } else {
        read.certificate.reset(PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr));
    }
    if (read.certificate == nullptr) ERR_print_errors_cb(&appendError, &read.errors);
    ERR_clear_error();
    return read;
}

// Whether `certificate` is, now, issued through a chain ending at one of
// the certificates in the `trusted` files; `others` may serve as
// intermediates. No system store takes part.
bool chainsToTrusted(X509* certificate, const std::vector<std::string>& trusted,
                     const std::vector<DocumentCertificate>& others) {
    // Destroyed in reverse order: the context goes first, then the stack and the store it points
    // to.
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, StoreCtxFree> context(X509_STORE_CTX_new());
    if (!store || !intermediates || !context) return false;
    for (const std::string& path : trusted) X509_STORE_load_file(store.get(), path.c_str());
    for (const DocumentCertificate& other : others) {
        // The certificates that came with the document help only to build the path. They go into
        // the untrusted stack, not into the store, so they cannot serve as the end of a chain.
        if (other.certificate && other.certificate.get() != certificate)
            sk_X509_push(intermediates.get(), other.certificate.get());  // not owned
    }
    const bool verified =
        X509_STORE_CTX_init(context.get(), store.get(), certificate, intermediates.get()) == 1 &&
        X509_verify_cert(context.get()) == 1;
    ERR_clear_error();
    return verified;
}

// The end of the certificate's validity, its fields read as local time.
std::time_t notAfterAsLocalTime(const X509* certificate) {
    const ASN1_TIME* time = X509_get0_notAfter(certificate);
    if (time == nullptr) return 0;
    const std::string text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(time)),
                           static_cast<size_t>(ASN1_STRING_length(time)));
    const bool utc = ASN1_STRING_type(time) == V_ASN1_UTCTIME;
    // The short form has a two-digit year and 12 digits in all, the long form a four-digit year
    // and 14.
    const size_t digits = utc ? 12 : 14;
    if (text.size() < digits ||
        text.find_first_not_of("0123456789") < digits)
        return 0;
    auto field = [&](size_t at, size_t length) { return std::atoi(text.substr(at, length).c_str()); };
    std::tm fields{};
    size_t at = 0;
    if (utc) {
        const int year = field(0, 2);
        // `tm_year` counts from 1900, so the "27" of "270315120000Z" becomes 2027 and is stored as
        // 127. The month, counted from zero, becomes 2 for March.
        fields.tm_year = (year <= 69 ? 2000 + year : 1900 + year) - 1900;
        at = 2;
    } else {
        fields.tm_year = field(0, 4) - 1900;
        at = 4;
    }
    fields.tm_mon = field(at, 2) - 1;
    fields.tm_mday = field(at + 2, 2);
    fields.tm_hour = field(at + 4, 2);
    fields.tm_min = field(at + 6, 2);
    fields.tm_sec = field(at + 8, 2);
    // Tells `mktime` to take the fields as standard time instead of guessing whether daylight
    // saving applies.
    fields.tm_isdst = 0;
    return std::mktime(&fields);
}

// A private file holding `content`, removed when the object goes.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& content) {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "tarnel-firmante-XXXXXX").string();
        if (error) return;
        // Replaces the X's with a unique ending and creates the file open to its owner only, so
        // two runs at once do not share a name. The descriptor is closed straight away because the
        // content is written by name.
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) return;
        ::close(fd);
        // The path is kept only after a complete write. Otherwise the file is removed here, as the
        // destructor acts only on a stored path.
        if (Util::writeFile(pattern, content)) path_ = pattern;
        else std::remove(pattern.c_str());
    }
    ~ScratchFile() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    // Two objects with the same path would remove the file while one of them was still in use.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Empty when the file could not be written.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

// Each stage runs only if the one before it succeeded, and a failing stage has set `statusText` by
// the time the result is stored in `valid`. The logs are only ever appended to, so a second call
// adds its text after the first.
bool XmlDigitalSignature::validate() {
    appendLog("=== Inicio de la validación de la firma electrónica ===\n\n", false);
    bool result = false;
    std::vector<std::string> trusted;

    appendLog("==> Validando la presencia de la firma...\n", false);
    XPathEngine::xpath_processor signatures(document.RootElement(), "//SignatureValue");
    signaturePresent = signatures.count_nodes() > 0;
    if (!signaturePresent) {
        statusText = "La firma no fue encontrada...";
        appendLog(kErrorLine + statusText + "\n", false);
    } else {
        appendLog(" => :::OK:::Firma encontrada...\n", false);
        bool certificatePresent = true;
        // This early look is optional. With it off, a document without a certificate is still
        // rejected, but later and with the message of `checkHolder`.
        if (checkCertificate) {
            appendLog("==> Validando la presencia del certificado X509...\n", false);
            XPathEngine::xpath_processor certificates(document.RootElement(), "//X509Certificate");
            certificatePresent = certificates.count_nodes() > 0;
            if (certificatePresent) {
                appendLog(" => :::OK:::Certificado encontrado...\n", false);
            } else {
                statusText = "El certificado no fue encontrado...";
                appendLog(kErrorLine + statusText + "\n", false);
            }
        }
        // `trusted` is empty up to here; `verifySignature` fills it and `checkHolder` depends on
        // it.
        if (certificatePresent && verifySignature(trusted)) result = checkHolder(trusted);
    }

    valid = result;
    appendLog("\n=== Final de la validación de la firma electrónica ===\n", false);
    return result;
}

// A certificate that cannot be read is noted and left out, and the verification goes on with the
// rest. `trusted` receives exactly the files named to the tool, so the later chain check rests on
// the same certificates.
bool XmlDigitalSignature::verifySignature(std::vector<std::string>& trusted) {
    appendLog("==> Validando que la firma sea correcta...\n", false);
    std::vector<std::string> args = {"--verify"};
    // A copy: fetching changes the certificates, the context stays as read.
    const std::set<Certificate> certificates = context.getCertificates();
    for (Certificate certificate : certificates) {
        const std::string localPath = certificate.getLocalPath();
        if (holdsPemCertificate(localPath)) {
            args.push_back("--trusted-pem");
            args.push_back(localPath);
            trusted.push_back(localPath);
        } else {
            appendLog(" => :::Advertencia:::Certificado inválido descargado de " +
                          certificate.getUrl() + "\n",
                      true);
        }
    }
    // Only the document itself and the empty reference: no reference may
    // make the tool read a file or fetch an address.
    args.push_back("--enabled-reference-uris");
    args.push_back("empty,same-doc");
    args.push_back(path.string());

    bool started = false;
    // Starts as all ones, which the cast below shows as -1, so a code that was not filled in does
    // not look like success.
    std::uint32_t exitCode = 0xFFFFFFFFu;
    // The failure reason is searched for in this text, so output from an earlier run must not
    // remain.
    xmlsecOutput.clear();
    const bool correct = runXmlsec(args, &xmlsecOutput, &started, &exitCode);
    if (!started) {
        appendLog(" => :::Error:::No fue posible ejecutar xmlsec. Código de error " +
                      Util::toString(static_cast<int>(exitCode)) + "\n",
                  false);
    } else {
        appendLog(" => :::Comienza salida xmlsec\n", false);
        appendLog(prefixLines(xmlsecOutput, "    :::"), false);
        appendLog(" => :::Finaliza salida xmlsec\n", false);
    }
    if (correct) {
        appendLog(" => :::OK:::Firma correcta\n", false);
        statusText = "Firma validada correctamente";
        return true;
    }
    appendLog(" => :::Error:::Documento xml no está firmado correctamente\n", false);
    statusText = verificationReason(xmlsecOutput);
    return false;
}

// The chain check shows who issued a certificate but not that it was used for this signature.
// Running the tool again with only this certificate's key closes that gap: if the key does not
// fit, the signature does not verify. The output is discarded and the caller logs its own message.
bool XmlDigitalSignature::verifiesWithKeyOf(const std::string& certificate) {
    // Must live until the tool has finished, because the destructor removes the file the command
    // line refers to.
    const ScratchFile file(certificate);
    if (file.path().empty()) return false;
    std::string output;
    bool started = false;
    std::uint32_t exitCode = 0;
    // Key names only: the certificates in the document's KeyInfo are not
    // read, so the key of `certificate` is the only one tried.
    return runXmlsec({"--verify", "--pubkey-cert-pem", file.path(), "--enabled-key-data",
                      "key-name", "--enabled-reference-uris", "empty,same-doc", path.string()},
                     &output, &started, &exitCode);
}

// Takes the first certificate, in document order, that signed the document and names an authorised
// signer. A certificate that fails a test is passed over and the next one is tried, so the
// document may also carry those of the issuers.
bool XmlDigitalSignature::checkHolder(const std::vector<std::string>& trusted) {
    appendLog("==> Validando el titular del certificado...\n", false);
    const std::vector<TiXmlElement*> elements = certificateElements(document);
    if (elements.empty()) {
        statusText = "No se encontró nodo X509Certificate con certificado";
        appendLog(" => :::Error:::No se encontró nodo con certificado\n", false);
        return false;
    }
    // All certificates are read before any is judged, because each check may need the others as
    // intermediates.
    std::vector<DocumentCertificate> read;
    for (const TiXmlElement* element : elements) read.push_back(readCertificate(*element));

    const std::set<AuthorizedSigner> signers = context.getAuthorizedSigners();
    const std::string total = Util::toString(static_cast<unsigned long>(read.size()));
    for (size_t i = 0; i < read.size(); ++i) {
        const std::string number = Util::toString(static_cast<unsigned long>(i + 1));
        DocumentCertificate& current = read[i];
        appendLog("\n => :::Se encontró certificado " + number + " de " + total + ":\n", true);
        appendLog(prefixLines(current.text, "    :::"), true);

        if (current.certificate == nullptr) {
            if (current.noBio) {
                statusText = "No se pudo leer el certificado desde el xml";
            } else {
                std::cout << "no se pudo leer x509" << std::endl;
                statusText = "No se pudo reconocer el certificado en formato x509";
            }
            appendLog(kErrorLine + statusText + "\n", false);
            // OpenSSL's own text goes only to the full log, even in verbose mode.
            detailedLog += current.errors;
            continue;
        }

        // Anyone may paste a certificate into the document: only the one
        // that the trusted certificates issued and whose key made the
        // signature names the signer.
        if (!chainsToTrusted(current.certificate.get(), trusted, read) ||
            !verifiesWithKeyOf(current.text)) {
            appendLog(" => :::Advertencia:::El certificado " + number +
                          " no es el que firmó el documento\n",
                      true);
            continue;
        }

        appendLog("    :::Obteniendo entradas " + std::string(kSanQuoted) +
                      " para buscar RUTs (decreto 181, 17 ago 2002, Min. Econ.)...\n",
                  true);
        std::unique_ptr<GENERAL_NAMES, NamesFree> names(static_cast<GENERAL_NAMES*>(
            X509_get_ext_d2i(current.certificate.get(), NID_subject_alt_name, nullptr, nullptr)));
        const int count = names ? sk_GENERAL_NAME_num(names.get()) : 0;
        if (!names) {
            appendLog("    :::No fue posible obtener los " + std::string(kSanQuoted) +
                          " en este certificado\n",
                      true);
        } else if (count == 0) {
            appendLog("    :::El certificado no contiene ningún Subject Alternative Name\n", true);
        }

        std::string rut;
        // Kept apart from `rut`, which later entries overwrite. If several entries name authorised
        // signers, the last one is reported.
        std::string holderRut;
        bool found = false;
        for (int n = 0; n < count; ++n) {
            appendLog(" => :::Revisando " + std::string(kSanQuoted) + " " + Util::toString(n + 1) +
                          " de " + Util::toString(count) + "\n",
                      true);
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), n);
            if (name == nullptr || name->type != GEN_OTHERNAME) continue;
            const OTHERNAME* other = name->d.otherName;

            char buffer[1024];
            // The final 1 asks for the dotted number even when OpenSSL knows a name for the type,
            // so it can be compared with `kRutOid`.
            const int length = OBJ_obj2txt(buffer, sizeof buffer, other->type_id, 1);
            std::string typeId;
            // The return value is the length the text needs, so a value of 1024 or more means it
            // was cut off. `typeId` then stays empty, matches nothing and the entry is skipped.
            if (length < 0 || length >= static_cast<int>(sizeof buffer)) {
                std::cout << "Error leyendo otherName->type_id " << std::endl;
            } else {
                typeId = buffer;
                std::cout << "type_id " << typeId << std::endl;
            }
            // Other kinds of otherName hold other data, never the holder's RUT.
            if (typeId != kRutOid) continue;
            appendLog("    :::Se encontró OtherName con tipo 1.3.6.1.4.1.8321.1 (RUT de titular "
                      "de certificado), se procede a obtener RUT\n",
                      true);

            const ASN1_TYPE* value = other->value;
            // An entry without a value gets -1, which is neither of the accepted string types and
            // is logged as not recognised.
            const int type = value != nullptr ? value->type : -1;
            if (type == V_ASN1_PRINTABLESTRING || type == V_ASN1_IA5STRING) {
                const ASN1_STRING* string = type == V_ASN1_PRINTABLESTRING
                                                ? value->value.printablestring
                                                : value->value.ia5string;
                // Copied by length because these strings need not end in a zero byte; one embedded
                // in the value stays part of it and takes part in the comparison with the
                // authorised signers.
                rut.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)),
                           static_cast<size_t>(ASN1_STRING_length(string)));
                appendLog(std::string("    :::Encontrado RUT en formato ") +
                              (type == V_ASN1_PRINTABLESTRING ? "PRINTABLESTRING" : "IA5STRING") +
                              ": " + rut + "\n",
                          true);
            } else {
                appendLog("    :::Tipo de ASN1_TYPE " + Util::toString(type) + " no reconocido\n",
                          true);
            }

            if (signers.count(AuthorizedSigner(rut)) == 0) {
                appendLog(" => :::Error:::El individuo identificado como \"" + rut +
                              "\" no está reconocido como firmante autorizado\n",
                          true);
            } else {
                appendLog(" => :::Ok:::El individuo identificado como \"" + rut +
                              "\" es un firmante autorizado\n",
                          true);
                found = true;
                holderRut = rut;
            }
        }

        if (found) {
            appendLog("\n", true);
            appendLog(" => :::OK:::El titular ha sido encontrado...\n", false);
            appendLog(" => :::RUT del titular: " + holderRut + "\n", false);
            appendLog(" => :::El titular del certificado, identificado como \"" + holderRut +
                          "\", es un firmante autorizado\n",
                      false);
            appendLog("\n", false);
            // Only informs: it fills in the expiry fields and the log, and the result is true
            // whatever it finds.
            checkExpiry(notAfterAsLocalTime(current.certificate.get()));
            return true;
        }
    }

    // Reached when no certificate led to an authorised holder; this text replaces the one an
    // unreadable certificate may have set in the loop.
    statusText = "No se encontró el rut de un firmante autorizado en Varsa";
    appendLog(kErrorLine + statusText + "\n", false);
    return false;
}

void XmlDigitalSignature::checkExpiry(std::time_t notAfter) {
    appendLog(" => :::Revisando fecha de expiración del certificado...\n", false);
    std::tm local{};
    // Counterpart of the `mktime` that built `notAfter`, so the date shown follows the fields in
    // the certificate and is not moved by the time zone's offset.
    localtime_r(&notAfter, &local);
    appendLog(" => :::La fecha de vencimiento del certificado es: " +
                  Util::formatTime(local, "%d/%m/%Y") + "\n",
              false);
    secondsToExpiry = std::difftime(notAfter, std::time(nullptr));
    // Whole days, cut towards zero: 216000 seconds are 2.5 days and count as 2.
    const long days = static_cast<long>(secondsToExpiry / 86400.0);
    appendLog(" => :::El certificado caducará en: " + Util::toString(days) + " días\n", false);
    // The upper limit is exclusive: with a warning period of 30, values from 1 to 29 set the flag
    // and 30 does not.
    certificateExpiring = days >= 1 && days < expiryWarningDays;
    if (certificateExpiring) {
        appendLog(" => :::El certificado se encuentra vigente, pero caducará pronto\n", false);
    } else {
        appendLog(" => :::El certificado se encuentra vigente\n", false);
    }
}
