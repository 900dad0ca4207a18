/*
 * Checks one statistical table in two stages and keeps its findings in the object's own result
 * list. The full validate first settles whether the file exists and conforms to its schema, and
 * only when both hold does it parse the document. That one parsed document then goes through
 * validateContent four times, for two attributes of the entity element and two of the period
 * element. The handler's current file must be set before the first finding, because findings are
 * recorded against it.
 */
#include "Attachment.h"

#include <iostream>

#include <gmpxx.h>
#include <tinyxml.h>

#include "FieldInfoList.h"
#include "PathJoin.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationUtil.h"
#include "XmlNesting.h"

namespace {

const char* const kEntityPath = "/INFORMACION_ESTADISTICA/ZONA_0/ENTIDAD";
const char* const kPeriodPath = "/INFORMACION_ESTADISTICA/ZONA_0/PERIODO";

// Both texts are integers (an optional sign, digits) of the same value.
bool sameInteger(const std::string& found, const std::string& expected) {
    // This test must come first: mpz_class throws std::invalid_argument for text that is not a
    // number, whereas a header with such a value should simply fail to match.
    if (!Util::isInteger(found) || !Util::isInteger(expected))
        return false;
    // GMP reads a "-" but no "+".
    auto value = [](const std::string& text) {
        // Base 10 is given explicitly so that a leading zero is not read as an octal mark: "08"
        // gives 8, and "+3", "03" and "3" all give 3. Digits of any length fit without overflow.
        return mpz_class(text[0] == '+' ? text.substr(1) : text, 10);
    };
    return value(found) == value(expected);
}

}  // namespace

Attachment::Attachment() : ValResultList("AttachmentValidator", 100), present(false) {}

Attachment::Attachment(const std::string& nombre, const std::string& schemaName,
                       const std::string& expectedEntityCode,
                       const std::string& expectedEntityName, const std::string& expectedYear,
                       const std::string& expectedMonth)
    : ValResultList("AttachmentValidator", 100),
      nombre(nombre),
      schemaName(schemaName),
      expectedEntityCode(expectedEntityCode),
      expectedEntityName(expectedEntityName),
      expectedYear(expectedYear),
      expectedMonth(expectedMonth),
      present(false) {}

bool Attachment::validate(const std::string& folder, ValidationContext& context) {
    return validate(folder, context, startDirectory());
}

bool Attachment::validate(const std::string& folder, ValidationContext& context,
                          const std::string& startFolder) {
    // The run leaves the previous file (the financial report) current;
    // this table's findings must name the table.
    ValResultHandler* handler = context.getResultHandler();
    handler->setCurrentFile(nombre, FieldInfoList());
    // Row and field are reset together with the file, so that findings here do not carry a
    // position left by the file checked before.
    handler->setCurrentRow(-1);
    handler->setCurrentField(-1);

    const std::string path = joinPath(folder, nombre);
    present = Util::fileExists(path);
    if (!present)
        ValidationUtil::addLiteralError(this, context, ARCHIVO_NO_EXISTE,
                                        "No se encontró el archivo requerido " + nombre);
    // Run for a missing file too: it then reports the file as not found.
    const bool schemaPassed = ValidationUtil::validateAgainstSchema(
        joinPath(joinPath(startFolder, "cuadros_estadisticos"), schemaName), path, this,
        "cuadro estadístico", context, startFolder);
    bool result = present && schemaPassed;
    std::cout << "Validando " << nombre << " " << std::endl;
    if (!result)
        return result;

    // A document TinyXML cannot read fails every header check below.
    std::string text;
    TiXmlDocument document;
    // When the read fails the document stays empty, its root is null, and the four checks below
    // each record a finding.
    if (Util::readFile(path, text))
        XmlNesting::parse(document, text);
    // The &= evaluates its right side even when result is already false, so one run reports every
    // wrong header text; a && chain would stop at the first.
    result &= validateContent(document, context, kEntityPath, "COD_ENTIDAD", expectedEntityCode,
                              false);
    result &= validateContent(document, context, kEntityPath, "NOMBRE_ENTIDAD",
                              expectedEntityName, false);
    result &= validateContent(document, context, kPeriodPath, "ANNO", expectedYear, false);
    // Only the month is compared as an integer, so "03" in the file matches an expected "3"; the
    // other three must match character for character.
    result &= validateContent(document, context, kPeriodPath, "MES", expectedMonth, true);
    return result;
}

bool Attachment::validateContent(TiXmlDocument& document, ValidationContext& context,
                                 const std::string& path, const std::string& attribute,
                                 const std::string& expected, bool numeric) {
    std::cout << "validateContent" << attribute << " " << expected << std::endl;
    TiXmlElement* root = document.RootElement();
    const char* found =
        root != nullptr ? Util::getXPathAttribute(root, path, attribute) : nullptr;
    // The null test guards the text comparison, since comparing a std::string with a null pointer
    // is undefined.
    if (found != nullptr && (numeric ? sameInteger(found, expected) : expected == found))
        return true;
    // A missing element, a missing attribute and a differing value all end here with the same
    // message, which names the expected text and not the one found.
    ValidationUtil::addLiteralError(this, context, RESUMEN_XML,
                                    "No se encontró el contenido requerido \"" + expected +
                                        "\" en la ruta " + path + "/@" + attribute + " del XML");
    return false;
}
