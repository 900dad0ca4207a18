/*
 * Turns the stored validations reply into a tree of validators. The text of data/vinfo is decoded
 * and parsed as XML; parseFileSetValidator then walks the document, root first, files next, and
 * hangs what it builds on one FileSetValidator. A Reading carries what the steps share: the
 * document root, the file set being filled, the settings, and the year and month that parseRoot
 * sets and the rules in parseField need. A defect found goes through Reading::fail, which stores
 * its message in the file set and unwinds to parseFileSetValidator; parse then returns a Validator
 * holding only that message.
 */
#include "ValidatorParser.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <tinyxml.h>

#include "Base64.h"
#include "FieldValidator.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "FormulaParser.h"
#include "IniFile.h"
#include "Period.h"
#include "RowValidator.h"
#include "Util.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValRequiredPercentage.h"
#include "ValResultHandler.h"
#include "ValRule.h"
#include "ValUnique.h"
#include "ValWhitespace.h"
#include "Validator.h"
#include "XmlNesting.h"
#include "xpath_processor.h"

namespace {

const char* const kRule = "------------------------------------------------";
// Far more fields than any file layout has.
const int32_t kMaxFieldCount = 10000;
// Where rule help links point when the settings name no other address.
const char* const kDefaultHelpLink = "https://www.tarnel.cl";

// With an empty directory the name stays relative to the process's current directory.
std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return (boost::filesystem::path(directory) / name).string();
}

}  // namespace

// ---- Helpers of one reading ---------------------------------------------

void ValidatorParser::Reading::fail(const std::string& message) const {
    // The exception carries no text, so the message has to be in the file set before the throw.
    // Since this never returns, callers may use a pointer right after an "if null, fail" test. It
    // needs reading.fileSet to be set already.
    fileSet->setLoadError(message);
    throw ParseException();
}

std::string ValidatorParser::Reading::required(const TiXmlElement* element, const char* name,
                                               const std::string& path) const {
    // Only an absent attribute fails; one that is present but empty comes back as an empty string.
    // The path serves the error message and plays no part in the lookup.
    const char* value = element->Attribute(name);
    if (value == nullptr) fail("No se encontró valor: " + path);
    return value;
}

void ValidatorParser::Reading::requirePlainName(const std::string& name,
                                                const std::string& what) const {
    // Both kinds of slash are refused whatever the platform, so a name accepted on one system is
    // accepted on the others. The names "." and ".." hold no slash but still mean folders, hence
    // the separate tests.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        fail(what + " en archivo de validaciones: \"" + name +
             "\" (debe ser un nombre de archivo, sin carpetas)");
    }
}

FileValidator* ValidatorParser::Reading::findFile(const std::string& code) const {
    return fileSet->findFileValidator(code);
}

// Reads a leading whole number the lenient way: blanks, one optional sign, then digits up to the
// first other character. "12abc" gives 12, and a text without leading digits gives 0, so callers
// that must tell "0" from a non-number test the text with Util::isInteger as well. Values beyond
// 32 bits stick at the nearest limit.
int32_t ValidatorParser::readNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The bound is 2147483648, one above the largest int32_t, because the negative side reaches
    // one further: "-2147483648" has to survive the loop unchanged.
    const int64_t bound = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps the product within 64 bits however long the text is.
        // "3000000000" is held at 2147483648 here and comes out as 2147483647 below.
        if (value > bound) value = bound;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

bool ValidatorParser::readText(const TiXmlNode* node, std::string& text) {
    // Takes the value of the first child alone, so text after a nested comment or element is not
    // joined to it. A null node and an element with no children both give false and leave `text`
    // untouched, which lets callers pass the result of FirstChild(name) without testing it.
    const TiXmlNode* first = node == nullptr ? nullptr : node->FirstChild();
    if (first == nullptr) return false;
    text = first->ValueStr();
    return true;
}

bool ValidatorParser::formulaParses(const std::string& formula) {
    uint32_t error = 0;
    FormulaTree tree(parseFormula(formula.c_str(), &error));
    // Both tests count: a formula is accepted only when the parser reports no error and also
    // yields a tree. parseField applies the same condition to each rule.
    return error == 0 && tree;
}

std::string ValidatorParser::shownFormula(const std::string& formula) {
    std::string shown = Util::trim(formula);
    // An empty or blank formula would show up in the error message as nothing between quotes, so a
    // visible word stands in for it.
    return shown.empty() ? "[vacía]" : shown;
}

// ---- The stored reply -------------------------------------------------------

ValidatorParser::ValidatorParser() : ValidatorParser(startDirectory()) {}

// The codes start at 1, which leaves 0 free for parseField to mark a type word that is not in this
// table.
ValidatorParser::ValidatorParser(const std::string& workingDirectory)
    : workingDirectory(workingDirectory),
      dataTypes{{"INTEGER", 1}, {"STRING", 2}, {"DOUBLE", 3},
                {"DATE", 4},    {"TIMESTAMP", 5}, {"TIME", 6}} {}

std::string ValidatorParser::readValidationsFile() {
    std::ifstream in(joinPath(workingDirectory, "data/vinfo"), std::ios::binary);
    // An unreadable file gives an empty text instead of an error; it then fails
    // isValidationsDocument() like any other reply that is no validations document.
    if (!in) return "";
    std::string stored;
    char block[2048];
    // The last, short block makes read() fail although it delivered bytes; the gcount() test keeps
    // them. A file of 5000 bytes arrives as 2048, 2048 and 904, and the next read delivers 0 and
    // ends the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        stored.append(block, static_cast<size_t>(in.gcount()));
    }
    // The file holds base64 text around scrambled XML, so the base64 layer has to come off first.
    std::string xml = Util::unscramble(base64Decode(stored));
    if (Util::fileExists(joinPath(workingDirectory, "DEBUG_OSTRUM"))) {
        std::cout << "Escribiendo decod.xml" << std::endl;
        Util::writeFile(joinPath(workingDirectory, "decod.xml"), xml);
    }
    return xml;
}

void ValidatorParser::loadValidationsDocument(TiXmlDocument& document) {
    // Not TinyXML's stream input: it never returns on a NUL byte inside an
    // element. Parse reads the same documents and ends the text at a NUL.
    // A reply nested too deep for TinyXML fails like an unreadable one.
    const std::string xml = readValidationsFile();
    XmlNesting::parse(document, xml, TIXML_DEFAULT_ENCODING);
}

bool ValidatorParser::isValidationsDocument(const TiXmlDocument& document) {
    // A document that parsed without error is still refused when it has no "validaciones" node at
    // its top level.
    return !document.Error() && document.FirstChild("validaciones") != nullptr;
}

bool ValidatorParser::checkValidationsFile() {
    // This document is thrown away after the test. parse() reads the file again and repeats the
    // test on its own copy, so an earlier true here does not bind it.
    TiXmlDocument document;
    loadValidationsDocument(document);
    return isValidationsDocument(document);
}

// ---- The tree ---------------------------------------------------------------

Validator* ValidatorParser::parse(const IniFile& settings, const std::string& folder,
                                  bool headerLine, int32_t errorLimit,
                                  const PartialValidationOptions& options,
                                  const std::string& tempDir) {
    std::unique_ptr<FileSetValidator> fileSet(
        parseFileSetValidator(settings, folder, headerLine, errorLimit, options, tempDir));
    // There are three outcomes. Null means that the stored reply is no validations document; a
    // Validator without a file set means that the document has a defect, told by its load error;
    // otherwise the tree is complete. The caller owns whatever is returned.
    if (!fileSet) return nullptr;
    if (fileSet->hasLoadError()) {
        // The partly built file set is not handed on. Its message is copied into the new root, and
        // the set is freed when this function returns.
        std::unique_ptr<Validator> validator(new Validator(nullptr));
        validator->setLoadError(fileSet->getLoadError());
        return validator.release();
    }
    return new Validator(fileSet.release());
}

FileSetValidator* ValidatorParser::parseFileSetValidator(const IniFile& settings,
                                                         const std::string& folder,
                                                         bool headerLine, int32_t errorLimit,
                                                         const PartialValidationOptions& options,
                                                         const std::string& tempDir) {
    std::cout << kRule << std::endl;
    std::cout << "Leyendo archivo de validaciones..." << std::endl;
    // Read once: the document checked is the document used.
    TiXmlDocument document;
    loadValidationsDocument(document);
    if (!isValidationsDocument(document)) {
        std::cout << "Error al abrir xml" << std::endl;
        return nullptr;
    }

    // Anything but a ParseException (an allocation failure) frees the
    // partly built file set on its way to the caller.
    std::unique_ptr<FileSetValidator> fileSet(new FileSetValidator(folder, errorLimit, options));
    Reading reading;
    // The Reading only borrows the file set, the settings and, further down, the root element
    // inside `document`. All of them outlive it, and none may be replaced while the steps run.
    reading.fileSet = fileSet.get();
    reading.settings = &settings;
    reading.folder = folder;
    reading.headerLine = headerLine;
    reading.tempDir = tempDir;
    reading.tagProcessor = fileSet->getTagProcessor();
    try {
        reading.root = document.FirstChildElement();
        if (reading.root == nullptr) reading.fail("El archivo de validaciones contiene errores");
        // parseRoot comes first because the rules built in parseFiles take the year and month it
        // stores. The first defect ends the whole sequence, so the steps after it do not run.
        parseRoot(reading);
        parseFiles(reading);
        parseReferences(reading);
        parseFinancialReport(reading);
        parseAttachments(reading);
    } catch (const ParseException&) {
        // Returned rather than dropped, because the message of the defect lives in this file set;
        // parse() looks for it with hasLoadError().
        return fileSet.release();
    }
    std::cout << "Archivo de validaciones leido" << std::endl;
    std::cout << kRule << std::endl;
    return fileSet.release();
}

// ---- Root and period ----------------------------------------------------------

void ValidatorParser::parseRoot(Reading& reading) {
    TiXmlElement* root = reading.root;
    // Looks up one mandatory attribute of the root and builds the path for its error message, such
    // as "validaciones/@id_plazo". An absent attribute ends the reading.
    auto attribute = [&](const char* name) {
        return reading.required(root, name, std::string("validaciones/@") + name);
    };
    reading.idCcaf = attribute("id_ccaf");
    reading.nombreCcaf = attribute("nombre_ccaf");
    reading.codigoCaja = attribute("codigo_caja");
    const std::string idPlazo = attribute("id_plazo");
    const std::string mesPlazo = attribute("mes_plazo");
    const std::string annoPlazo = attribute("anno_plazo");
    const std::string estadoPlazo = attribute("estado_plazo");
    const std::string versionXml = attribute("version_xml");
    const std::string fechaXml = attribute("fecha_xml");
    // The one optional attribute of the root: a document without it counts as version "1".
    const char* version = root->Attribute("version_informe_financiero");
    reading.version = version == nullptr ? "1" : version;
    // Both name the financial report's files.
    reading.requirePlainName(reading.codigoCaja, "Código de caja inválido");
    reading.requirePlainName(reading.version, "Versión de informe financiero inválida");

    // In the state "ajustes" the month to validate comes from ajustes_plazos, six characters
    // "aaaamm", and not from anno_plazo and mes_plazo. "202403" gives the year text "2024" and the
    // month text "03". The length is checked before the substr() calls, which rely on it.
    const bool adjustment = estadoPlazo == "ajustes";
    if (adjustment) {
        const std::string ajustes = attribute("ajustes_plazos");
        if (ajustes.size() != 6 || !Util::isInteger(ajustes)) {
            reading.fail("Plazo inválido: " + ajustes);
        }
        const int32_t month = readNumber(ajustes.substr(4, 2));
        if (month < 1 || month > 12) {
            reading.fail("El mes del plazo debe ser un número entre 1 y 12 (se encontró \"" +
                         Util::toString(month) + "\")");
        }
        if (readNumber(ajustes.substr(0, 4)) <= 1900) {
            reading.fail("El año del plazo es inválido (se encontró \"" + ajustes.substr(0, 4) +
                         "\")");
        }
        reading.yearText = ajustes.substr(0, 4);
        reading.monthText = ajustes.substr(4, 2);
    } else {
        reading.yearText = annoPlazo;
        reading.monthText = mesPlazo;
    }

    // The period is the month "aaaamm"; texts of other lengths cannot make
    // one, and that is a defect of the document like any other.
    Period period;
    try {
        // Period takes year and month as one text, "2024" and "03" as "202403". Its runtime_error
        // is turned into a load error here; otherwise it would pass the ParseException handler and
        // leave parse() altogether.
        period = Period(idPlazo, "", reading.yearText + reading.monthText);
    } catch (const std::runtime_error&) {
        reading.fail("Plazo inválido: " + reading.yearText + reading.monthText +
                     " (el año debe tener cuatro caracteres y el mes dos)");
    }
    // For an adjustment the period is the adjusted month, and the month of the running term is
    // kept beside it. With ajustes_plazos "202403", anno_plazo "2024" and mes_plazo "05", the
    // period is 202403 and the original period 202405.
    if (adjustment) period.setOriginalPeriod(annoPlazo + mesPlazo);
    reading.fileSet->setPeriod(period);

    FileSetValidator* fileSet = reading.fileSet;
    fileSet->setProperty("id_ccaf", reading.idCcaf);
    fileSet->setProperty("nombre_ccaf", reading.nombreCcaf);
    fileSet->setProperty("codigo_caja", reading.codigoCaja);
    fileSet->setProperty("id_plazo", idPlazo);
    // The month and year stored are those chosen above, so for an adjustment these two properties
    // differ from the attributes of the same name.
    fileSet->setProperty("mes_plazo", reading.monthText);
    fileSet->setProperty("anno_plazo", reading.yearText);
    fileSet->setProperty("estado_plazo", estadoPlazo);
    fileSet->setProperty("version_xml", versionXml);
    fileSet->setProperty("fecha_xml", fechaXml);
    fileSet->setProperty("version_informe_financiero", reading.version);

    // The numeric month and year are what parseField hands to each ValRule. For an adjustment the
    // same texts were already checked above; for the other states this is the first check of their
    // range.
    reading.month = readNumber(reading.monthText);
    if (reading.month < 1 || reading.month > 12) {
        reading.fail("El mes del plazo debe ser un número entre 1 y 12 (se encontró \"" +
                     reading.monthText + "\")");
    }
    reading.year = readNumber(reading.yearText);
    if (static_cast<uint32_t>(reading.year) <= 1900) {
        reading.fail("El año del plazo es inválido (se encontró \"" + reading.yearText + "\")");
    }
}

// ---- Files, fields and rules --------------------------------------------------

void ValidatorParser::parseFiles(Reading& reading) {
    XPathEngine::xpath_processor query(reading.root, "/validaciones/archivo");
    const unsigned count = query.count_nodes();
    std::cout << "Hay reglas de validacion para " << count << " archivos" << std::endl;
    for (unsigned i = 0; i < count; ++i) {
        TiXmlNode* node = query.node_at(i);
        TiXmlElement* archivo = node == nullptr ? nullptr : node->ToElement();
        // A null node and a node that is no element are treated alike: the reading ends instead of
        // skipping a file whose rules would then go missing unnoticed.
        if (archivo == nullptr) {
            reading.fail("Elemento \"archivo\" no pudo ser reconocido correctamente");
        }
        parseFile(reading, archivo);
    }
}

void ValidatorParser::parseFile(Reading& reading, TiXmlElement* archivo) {
    const std::string id = reading.required(archivo, "id", "validaciones/archivo/@id");
    const std::string code =
        reading.required(archivo, "codigo_archivo", "validaciones/archivo/@codigo_archivo");
    const std::string name = reading.required(archivo, "nombre", "validaciones/archivo/@nombre");

    // Reads the text of a mandatory child of the file element. A missing child and an empty one
    // fail with the same message, so none of the four texts below can be empty for lack of a node.
    auto childText = [&](const char* child) {
        std::string text;
        if (!readText(archivo->FirstChild(child), text)) {
            reading.fail(std::string("No se encontró nodo \"") + child + "\" en archivo \"" + code +
                         "\"");
        }
        return text;
    };
    const std::string requerido = childText("requerido");
    const std::string fileName = childText("nombre");
    const std::string separator = childText("separador");
    const std::string fieldCountText = childText("cantidad_campos");
    // FirstChild cannot be null here: childText has just read this same node and would have ended
    // the reading without it.
    TiXmlElement* fieldCountElement = archivo->FirstChild("cantidad_campos")->ToElement();
    if (fieldCountElement == nullptr) {
        reading.fail("Nodo \"cantidad_campos\" bajo archivo \"" + code +
                     "\" no es un elemento válido");
    }
    const std::string help = reading.required(fieldCountElement, "ayuda",
                                              "validaciones/archivo/cantidad_campos/@ayuda");
    const std::string rowHelp = reading.required(
        fieldCountElement, "ayuda_fila", "validaciones/archivo/cantidad_campos/@ayuda_fila");
    reading.requirePlainName(fileName, "Nombre de archivo inválido");
    // A text without leading digits reads as 0 and passes as a file of no fields; the first field
    // element then fails the position check below. The upper limit also catches huge numbers,
    // which readNumber has cut to 2147483647.
    const int32_t fieldCount = readNumber(fieldCountText);
    if (fieldCount < 0 || fieldCount > kMaxFieldCount) {
        reading.fail("La cantidad de campos del archivo \"" + code +
                     "\" debe ser un número entre 0 y " + Util::toString(kMaxFieldCount) +
                     " (se encontró \"" + fieldCountText + "\")");
    }

    std::cout << "Validaciones archivo " << fileName << std::endl;

    FileValidator* file = new FileValidator(reading.headerLine);
    // Attached before it is filled in: the steps below may leave by exception, and the validator
    // is then already part of the file set and not held by a local pointer alone. The row
    // validator and the field validators are attached early in the same way.
    reading.fileSet->addFileValidator(file);
    file->setFileName(fileName);
    file->setRequired(readNumber(requerido));
    file->setProperty("id", id);
    file->setProperty("codigo_archivo", code);
    file->setProperty("nombre", name);

    RowValidator* rowValidator = new RowValidator(help, rowHelp, reading.tagProcessor);
    file->setRowValidator(rowValidator);
    rowValidator->setSeparator(separator);
    rowValidator->setFieldCount(static_cast<uint32_t>(fieldCount));

    TiXmlNode* campos = archivo->FirstChild("campos");
    if (campos == nullptr) reading.fail("Archivo " + code + " no tiene información de campos");

    // Every child node takes a position, comments included.
    RequiredPercentageState* percentageState = nullptr;
    // Counts from 0. In a list made of a comment and then a field, the field has position 1, the
    // second column.
    uint32_t position = 0;
    for (TiXmlNode* child = campos->FirstChild(); child != nullptr;
         child = child->NextSibling(), ++position) {
        TiXmlElement* campo = child->ToElement();
        // Skipped before the range check, so a comment after the last field does no harm even when
        // its position is past the field count.
        if (campo == nullptr) continue;
        const std::string fieldId =
            reading.required(campo, "id", "validaciones/archivo/campo/@id");
        const std::string fieldName =
            reading.required(campo, "nombre", "validaciones/archivo/campo/@nombre");
        // With a field count of 3 the positions 0 to 2 are valid. A field at position 3 fails, and
        // the message counts from 1: found 4, expected 1 to 3.
        if (static_cast<int64_t>(position) >= fieldCount) {
            reading.fail("Posición de campo \"" + fieldName + "\" en archivo \"" + name +
                         "\" está fuera de rango (se encontró " + Util::toString(position + 1) +
                         ", pero debe estar entre 1 y " + Util::toString(fieldCount) + ")");
        }
        parseField(reading, file, campo, position, fieldId, fieldName, percentageState);
    }

    // A key naming no field of the file would only fail during the run.
    for (ValUnique* unique : file->getUniqueValidators()) {
        for (const std::string& key : unique->getKeyFieldIds()) {
            if (file->getFieldInfoList().count(key) == 0) {
                reading.fail("Regla de unicidad incorrecta en archivo de validaciones: no hay "
                             "campo con id " + key + " en archivo " + code + " (campo " +
                             unique->getFieldId() + ")");
            }
        }
    }
}

void ValidatorParser::parseField(Reading& reading, FileValidator* file, TiXmlElement* campo,
                                 uint32_t position, const std::string& fieldId,
                                 const std::string& fieldName, RequiredPercentageState*& state) {
    // Read back from the property that parseFile sets before its field loop; here it serves the
    // error messages.
    const std::string code = file->getProperty("codigo_archivo");
    RowValidator* rowValidator = file->getRowValidator();

    FieldValidator* fieldValidator = new FieldValidator(static_cast<int32_t>(position));
    rowValidator->addFieldValidator(fieldValidator);

    std::string obligatorio;
    if (!readText(campo->FirstChild("obligatorio"), obligatorio)) {
        reading.fail("No fue posible extraer valor \"obligatorio\" en campo " + fieldId);
    }
    // The cast to unsigned lets one comparison cover both ends: -1 becomes 4294967295 and is
    // refused like 101. The isInteger test is needed because readNumber would take a word as 0, a
    // valid percentage.
    if (!Util::isInteger(obligatorio) || static_cast<uint32_t>(readNumber(obligatorio)) > 100) {
        reading.fail("Valor \"obligatorio\" en campo " + fieldId +
                     "debe ser número entre 0 y 100 (se encontró: " + obligatorio + ")");
    }
    // The file's checks share one state; they free it themselves.
    if (state == nullptr) state = new RequiredPercentageState();
    file->addCrossRowValidator(new ValRequiredPercentage(reading.headerLine,
                                                         static_cast<int32_t>(position), fieldId,
                                                         fieldName, readNumber(obligatorio), state));

    // Begins with the quote that closes the field name in the messages below.
    const std::string missingFormat = "\" (archivo " + code + ")";
    TiXmlNode* formato = campo->FirstChild("formato");
    if (formato == nullptr) {
        reading.fail("En el archivo de validaciones, no se encontró información de formato para "
                     "el campo \"" + fieldName + missingFormat);
    }

    TiXmlNode* typeNode = formato->FirstChild("TIPO_DATO");
    if (typeNode == nullptr) {
        reading.fail("En el archivo de validaciones, no se encontró información de tipo de dato "
                     "para el campo \"" + fieldName + missingFormat);
    }
    TiXmlElement* typeElement = typeNode->ToElement();
    std::string typeWord;
    if (typeElement == nullptr || !readText(typeElement, typeWord)) {
        reading.fail("No fue posible extraer tipo de dato para campo " + fieldId);
    }
    const auto found = dataTypes.find(typeWord);
    // A word missing from the table becomes 0 and is refused by the range test that follows. The
    // lookup is exact, so "integer" does not match "INTEGER".
    const uint32_t dataType = found == dataTypes.end() ? 0 : found->second;
    if (dataType < 1 || dataType > 6) {
        std::cout << "Invalid data type " << typeWord << std::endl;
        reading.fail("No es un tipo de dato válido: " + typeWord);
    }
    // Unlike required(), an absent attribute becomes an empty string here: the help texts may be
    // left out of the document.
    auto optional = [](const TiXmlElement* element, const char* name) {
        const char* value = element->Attribute(name);
        return std::string(value == nullptr ? "" : value);
    };
    fieldValidator->addPropertyValidator(new ValDataType(dataType, optional(typeElement, "ayuda"),
                                                         optional(typeElement, "ayuda_fila"),
                                                         reading.tagProcessor));

    TiXmlNode* lengthNode = formato->FirstChild("LARGO");
    if (lengthNode == nullptr) {
        reading.fail("En el archivo de validaciones, no se encontró información de longitud de "
                     "dato para el campo \"" + fieldName + missingFormat);
    }
    TiXmlElement* lengthElement = lengthNode->ToElement();
    std::string lengthText;
    if (lengthElement == nullptr || !readText(lengthElement, lengthText)) {
        reading.fail("No fue posible extraer longitud de dato para campo " + fieldId);
    }
    const int32_t length = readNumber(lengthText);
    // Only a plain integer is held to being positive. Other texts go on with their leading digits,
    // so "10,2" gives a length of 10.
    if (Util::isInteger(lengthText) && length <= 0) {
        reading.fail("Longitud de dato inválido para campo " + fieldId + ":" + lengthText);
    }
    fieldValidator->addPropertyValidator(
        new ValLength(static_cast<uint32_t>(length), static_cast<int32_t>(dataType),
                      optional(lengthElement, "ayuda"), optional(lengthElement, "ayuda_fila"),
                      reading.tagProcessor));

    fieldValidator->addPropertyValidator(
        new ValWhitespace(static_cast<int32_t>(dataType),
                          "Revise que el archivo no tenga espacios en blanco superfluos",
                          "\"#VALOR\" tiene espacios en blanco superfluos", reading.tagProcessor));

    // Registers the field under its id, which is what the check of the UNICO keys in parseFile
    // looks up. It has to stay before the return for fields without rules, since such a field may
    // still be a key of another field's rule.
    file->addField(position, fieldId, fieldName, static_cast<int32_t>(dataType));

    TiXmlNode* reglas = campo->FirstChild("reglas");
    if (reglas == nullptr) return;
    for (TiXmlNode* child = reglas->FirstChild(); child != nullptr; child = child->NextSibling()) {
        TiXmlElement* regla = child->ToElement();
        if (regla == nullptr) continue;
        const std::string ruleId =
            reading.required(regla, "id", "validaciones/archivo/campos/campo/reglas/regla/@id");
        const std::string ruleName = reading.required(
            regla, "nombre", "validaciones/archivo/campos/campo/reglas/regla/@nombre");
        std::string formula;
        if (!readText(regla, formula)) {
            reading.fail("No fue posible extraer regla " + ruleId + " en campo " + fieldId);
        }
        const std::string help = optional(regla, "ayuda");
        const std::string rowHelp = optional(regla, "ayuda_fila");

        uint32_t error = 0;
        // Parsed here to refuse bad syntax while the document is read and to recognise UNICO. The
        // tree is not passed on: ValRule receives the formula as text.
        FormulaTree tree(parseFormula(formula.c_str(), &error));
        if (error != 0 || !tree) {
            std::cout << "Formula incorrecta: " << formula << std::endl;
            reading.fail("Sintaxis incorrecta en regla de validación \"" + shownFormula(formula) +
                         "\" (archivo=" + code + " id=" + ruleId + " nombre=" + ruleName + ")");
        }
        // Only the call at the top of the formula is looked at; a UNICO nested inside another
        // expression does not take this branch.
        const FormulaNode* call = tree->childCount > 0 ? tree->children[0] : nullptr;
        if (call != nullptr && std::string(call->name) == "UNICO") {
            // UNICO's one child is the list of its variables; "#A" is the
            // field that carries the rule.
            std::vector<std::string> keys;
            const FormulaNode* list = call->childCount > 0 ? call->children[0] : nullptr;
            for (uint32_t k = 0; list != nullptr && k < list->childCount; ++k) {
                const std::string argument = list->children[k]->name;
                // The first character is the variable's mark and is dropped. For a rule on field
                // "7", the variables "#A" and "#12" give the keys "7" and "12".
                if (argument.size() > 1 && argument[1] == 'A') {
                    keys.push_back(fieldId);
                } else {
                    // substr(1) throws on an empty string, so an empty name is passed through as
                    // it is.
                    keys.push_back(argument.empty() ? argument : argument.substr(1));
                }
            }
            // Uniqueness compares rows with each other, so the check belongs to the file and not
            // to the row validator. The keys are still unchecked at this point; parseFile does
            // that once all fields are known.
            file->addCrossRowValidator(new ValUnique(reading.headerLine, keys, fieldId, help,
                                                     rowHelp, reading.tagProcessor));
        } else {
            const std::string helpLink =
                reading.settings->GetValue("help", "link_dominio", kDefaultHelpLink);
            // Every other rule can be judged within one row and goes to the row validator. It
            // takes the year and month of the period chosen in parseRoot, so for an adjustment the
            // rules see the adjusted month.
            rowValidator->addCrossFieldValidator(new ValRule(
                formula, ruleId, ruleName, fieldId, static_cast<uint32_t>(reading.year),
                static_cast<uint32_t>(reading.month), 0, help, rowHelp, reading.tagProcessor,
                helpLink));
        }
    }
}
