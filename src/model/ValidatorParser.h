// The rules reader: turns the stored rules reply of the central server
// ("data/vinfo", Base64 of the scrambled "validaciones.xml") into the
// validator tree of one validation. The application uses it to check a new
// reply, to read the period properties, to start a validation and to put
// the decoded rules into a submission.

#ifndef TARNEL_MODEL_VALIDATORPARSER_H
#define TARNEL_MODEL_VALIDATORPARSER_H

#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AuthorizedSigner.h"
#include "Certificate.h"
#include "PartialValidationOptions.h"

class FileSetValidator;
class FileValidator;
class IniFile;
class RequiredPercentageState;
class TagProcessor;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;
class Validator;

class ValidatorParser {
public:
    // Stops the reading at the first defect of the document. It carries
    // nothing: the message has already been stored as the file set's load
    // error when it is thrown, and it never leaves the reader.
    class ParseException : public std::exception {};

    // The signature settings of the financial report.
    struct FirmaElectronicaSettings {
        bool obligatoria = true;
        int32_t advertenciaDeExpiracion = 0;
        bool logDetallado = true;
    };

    // Reads "data/vinfo", and looks for "DEBUG_OSTRUM" and writes
    // "decod.xml", under the program's start directory.
    ValidatorParser();
    // The same under `workingDirectory`.
    explicit ValidatorParser(const std::string& workingDirectory);
    virtual ~ValidatorParser() = default;

    // The decoded XML of the stored rules, read anew at every call; empty
    // when the file cannot be opened. With the debug marker present it also
    // writes the text to "decod.xml".
    std::string readValidationsFile();
    // Streams the decoded text into `document`; parse errors stay recorded
    // in it.
    void loadValidationsDocument(TiXmlDocument& document);
    // The stored rules parse and have a top-level node "validaciones".
    bool checkValidationsFile();
    // The same for a document already loaded.
    static bool isValidationsDocument(const TiXmlDocument& document);

    // The file set of the rules, owned by the caller. Null when the stored
    // rules cannot be read at all; a defective document gives the file set
    // as far as it was built, with the defect as its load error.
    // `errorLimit` ERROR findings stop a file (0: never); `tempDir` receives
    // the signature check's certificates.
    FileSetValidator* parseFileSetValidator(const IniFile& settings, const std::string& folder,
                                            bool headerLine, int32_t errorLimit,
                                            const PartialValidationOptions& options,
                                            const std::string& tempDir);
    // The root of the tree, owned by the caller; null when the stored rules
    // cannot be read. A defective document gives a Validator without a file
    // set that carries the load error.
    Validator* parse(const IniFile& settings, const std::string& folder, bool headerLine,
                     int32_t errorLimit, const PartialValidationOptions& options,
                     const std::string& tempDir);

    // The parts of the signature settings, read from the document's root
    // element; each stores its defect in `fileSet` and throws
    // ParseException.
    std::set<Certificate> parseCertificates(TiXmlDocument& document, FileSetValidator* fileSet,
                                            const std::string& tempDir);
    std::set<AuthorizedSigner> parseAuthorizedSigners(TiXmlDocument& document,
                                                      FileSetValidator* fileSet);
    FirmaElectronicaSettings parseFirmaElectronica(TiXmlDocument& document,
                                                   FileSetValidator* fileSet);

private:
    // One reading in progress: the file set under construction, the root
    // element, the arguments and what the root and the period gave.
    struct Reading {
        FileSetValidator* fileSet = nullptr;
        TiXmlElement* root = nullptr;
        const IniFile* settings = nullptr;
        std::string folder;
        bool headerLine = false;
        std::string tempDir;
        TagProcessor* tagProcessor = nullptr;
        std::string idCcaf;
        std::string nombreCcaf;
        std::string codigoCaja;
        std::string version;
        // The effective period, as texts and as numbers.
        std::string yearText;
        std::string monthText;
        int32_t year = 0;
        int32_t month = 0;

        // Stores `message` as the load error and throws ParseException.
        [[noreturn]] void fail(const std::string& message) const;
        // The attribute's text; a missing one fails with
        // "No se encontró valor: " + `path`.
        std::string required(const TiXmlElement* element, const char* name,
                             const std::string& path) const;
        // Names that become paths must be plain file names: one with a
        // slash or a backslash, or "." or "..", fails; `what` opens the message
        // ("Nombre de archivo inválido").
        void requirePlainName(const std::string& name, const std::string& what) const;
        // The first file of that code, or null.
        FileValidator* findFile(const std::string& code) const;
    };

    void parseRoot(Reading& reading);
    void parseFiles(Reading& reading);
    void parseFile(Reading& reading, TiXmlElement* archivo);
    // `state` is shared by the file's required-percentage checks; null
    // until the first field creates it.
    void parseField(Reading& reading, FileValidator* file, TiXmlElement* campo,
                    uint32_t position, const std::string& fieldId, const std::string& fieldName,
                    RequiredPercentageState*& state);
    void parseReferences(Reading& reading);
    void parseFinancialReport(Reading& reading);
    void parseCuadratura1(Reading& reading);
    void parseCuadratura2(Reading& reading);
    void parseCuadratura3(Reading& reading);
    void parseCuadratura4(Reading& reading);
    // One flat-file aggregate of reconciliation 1 or 4: the attributes of
    // its element (messages under `path`), with its condition checked.
    struct Aggregate {
        std::string id;
        std::string idArchivo;
        std::string condicion;
        std::string operacion;
        std::string descripcion;
    };
    static Aggregate readAggregate(const Reading& reading, TiXmlElement* element,
                                   const std::string& path);
    // The aggregate's field ids, each a field of `file`.
    static std::vector<std::string> readAggregateFields(const Reading& reading,
                                                        TiXmlElement* element,
                                                        FileValidator* file,
                                                        const Aggregate& aggregate);
    void parseAttachments(Reading& reading);

    // A number as C's atoi reads it (leading blanks, sign, digits; 0 for
    // none), saturated to the 32-bit range instead of overflowing.
    static int32_t readNumber(const std::string& text);
    // The text of a node is the value of its first child node; false when
    // it has none.
    static bool readText(const TiXmlNode* node, std::string& text);
    // True when the formula parses.
    static bool formulaParses(const std::string& formula);
    // A formula as syntax messages quote it: trimmed, "[vacía]" when blank.
    static std::string shownFormula(const std::string& formula);

    std::string workingDirectory;
    // Data-type word to code; a word not in it has code 0.
    std::map<std::string, uint32_t> dataTypes;
};

#endif
