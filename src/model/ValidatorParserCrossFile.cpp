// The rules reader's sections that span files: references, the financial
// report with its reconciliations and signature settings, and the
// statistical tables.

#include <iostream>
#include <string>
#include <vector>

#include <gmpxx.h>
#include <tinyxml.h>

#include "Attachment.h"
#include "AttachmentsValidator.h"
#include "DigitalSignatureContext.h"
#include "FieldTuple.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreArchivos.h"
#include "IFCuadraturaEntreElementos.h"
#include "IFCuadraturaValorFijo.h"
#include "OpArchivoPlano.h"
#include "ReferenceFileInfo.h"
#include "RowValidator.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValReference.h"
#include "ValidatorParser.h"
#include "xpath_processor.h"

namespace {

// The entries of an absolute query from the root element, elements only.
std::vector<TiXmlElement*> queryElements(TiXmlElement* root, const char* expression) {
    // The query object lives only for this call, but the nodes it finds belong to the document, so
    // the returned pointers stay good for as long as that document does.
    XPathEngine::xpath_processor query(root, expression);
    const unsigned count = query.count_nodes();
    std::vector<TiXmlElement*> elements;
    for (unsigned i = 0; i < count; ++i) {
        TiXmlNode* node = query.node_at(i);
        TiXmlElement* element = node == nullptr ? nullptr : node->ToElement();
        // A match that is not an element is dropped without an error, so callers can use each
        // entry without a null check.
        if (element != nullptr) elements.push_back(element);
    }
    return elements;
}

// The element children read from a zona, a total, a reconciliation entry
// or an element: its first child node and the element siblings after it,
// or nothing when that first child is no element (a comment, a text).
std::vector<TiXmlElement*> elementChildren(TiXmlNode* parent) {
    std::vector<TiXmlElement*> children;
    TiXmlNode* first = parent->FirstChild();
    // Only the first child decides whether the parent is read at all: in `<zona><!-- x
    // --><elemento/></zona>` the comment comes first and the result is empty. A comment placed
    // after the first element is merely stepped over.
    if (first == nullptr || first->ToElement() == nullptr) return children;
    for (TiXmlElement* child = first->ToElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        children.push_back(child);
    }
    return children;
}

// An integer in the notation the fixed-value reconciliation converts
// (decimal, "0x" hexadecimal, leading "0" octal, optional sign).
bool convertsToInteger(const std::string& text) {
    mpz_class value;
    // Base 0 lets the prefix choose the notation: "31" and "0x1F" both give 31, "010" gives 8, and
    // "08" is refused because 8 is no octal digit. GMP's set_str returns 0 on success, and the
    // whole text has to convert, so "12a" fails too.
    return !text.empty() && value.set_str(text, 0) == 0;
}

}  // namespace

// ---- References -------------------------------------------------------------

void ValidatorParser::parseReferences(Reading& reading) {
    // References name files and fields by code and id, so the file validators must already be in
    // the file set when this runs. Each one is checked in full, attributes first and then the
    // origin side, before its validator is created.
    XPathEngine::xpath_processor query(reading.root, "/validaciones/referencias/referencia");
    const unsigned count = query.count_nodes();
    std::cout << "Hay " << count << " referencias" << std::endl;

    // One side of a reference: the file its code attribute names and its key
    // fields, checked against that file.
    auto readSide = [&](TiXmlElement* side, const char* codeAttribute, const char* codePath,
                        const std::string& condition) {
        const std::string code = reading.required(side, codeAttribute, codePath);
        // The lookup returns the first file with that code, so if two files shared one, the
        // reference would be tied to the earlier.
        FileValidator* file = reading.findFile(code);
        if (file == nullptr) {
            std::cout << "Referencia invalida: no hay archivo con codigo " << code << std::endl;
            reading.fail("Referencia incorrecta en archivo de validaciones: no hay archivo con "
                         "código " + code);
        }
        FieldTuple fields;
        // Only children named "campo" count here, unlike the reconciliations, which take child
        // elements of whatever name. Ids are gathered in document order, and a repeated id is kept
        // twice.
        for (TiXmlElement* campo = side->FirstChildElement("campo"); campo != nullptr;
             campo = campo->NextSiblingElement("campo")) {
            std::string id;
            // `<campo/>` has no child node and therefore no text, which is reported as a field
            // without id rather than looked up as an unknown one.
            if (!readText(campo, id)) {
                reading.fail("Referencia incorrecta en archivo de validaciones: un campo sin id "
                             "en archivo " + code);
            }
            // The id has to match a key of the file's field list exactly; what readText delivered
            // is not altered before the lookup.
            if (file->getFieldInfoList().count(id) == 0) {
                std::cout << "Referencia invalida: no hay campo con id" << id << " en archivo "
                          << code << std::endl;
                reading.fail("Referencia incorrecta en archivo de validaciones: no hay campo con "
                             "id " + id + " en archivo " + code);
            }
            fields.push_back(id);
        }
        // A side without fields has nothing to compare.
        if (fields.empty()) {
            reading.fail("Referencia incorrecta en archivo de validaciones: no se indicaron "
                         "campos para el archivo " + code);
        }
        // The file name, separator and field list come from the file's own validator, so both
        // sides of a reference describe the file just as its own rules do.
        return ReferenceFileInfo(reading.folder, code, fields, condition, file->getFileName(),
                                 file->getRowValidator()->getSeparator(),
                                 file->getFieldInfoList());
    };

    for (unsigned i = 0; i < count; ++i) {
        TiXmlNode* node = query.node_at(i);
        TiXmlElement* referencia = node == nullptr ? nullptr : node->ToElement();
        if (referencia == nullptr) continue;
        const std::string help = reading.required(referencia, "ayuda",
                                                  "validaciones/referencias/referencia/@ayuda");
        const char* blocking = referencia->Attribute("bloqueante");
        // This attribute is optional: a reference without it counts as "0", which becomes
        // non-blocking further down.
        const std::string bloqueante = blocking == nullptr ? "0" : blocking;
        const std::string originCondition = reading.required(
            referencia, "condicion_origen", "validaciones/referencias/@condicion_origen");
        const std::string kind = reading.required(
            referencia, "condicion_cumplimiento", "validaciones/referencias/@condicion_cumplimiento");

        const std::string trimmed = Util::trim(bloqueante);
        // Blanks around the digit are tolerated, but the rest must be exactly one character: " 1 "
        // passes, while "01" and "2" fail. The message quotes the untrimmed text so that it can be
        // found in the document.
        if (!Util::isInteger(trimmed) || (trimmed != "0" && trimmed != "1")) {
            reading.fail("Referencia incorrecta en archivo de validaciones: valor de atributo "
                         "\"bloqueante\" debe ser 0 o 1, se encontró \"" + bloqueante + "\"");
        }
        // Parsing the condition here turns a syntax error into a load error of the rules, before
        // any validator has been built from it.
        if (!formulaParses(originCondition)) {
            reading.fail("Error de sintaxis en regla de condición de origen \"" + originCondition +
                         "\"");
        }
        if (kind != "IGUALDAD" && kind != "NULO") {
            reading.fail("No existe la condición de cumplimiento de referencia \"" + kind + "\"");
        }

        TiXmlElement* origen = referencia->FirstChildElement("origen");
        if (origen == nullptr) reading.fail("No se encontró nodo origen en referencia");
        // The origin condition goes into the origin's file description, so it belongs to the
        // origin side alone; the destinations below get a constant instead.
        const ReferenceFileInfo origin =
            readSide(origen, "cod_archivo_origen",
                     "validaciones/referencias/referencia/origen/@cod_archivo_origen",
                     originCondition);
        std::cout << "Creando info referencia: " << origin.getFields().toString() << std::endl;

        // The constructor takes the opposite sense of the attribute: bloqueante "1" gives
        // nonBlocking 0, and "0" or a missing attribute gives 1. The check above has already
        // limited the value to these two.
        const int32_t nonBlocking = readNumber(bloqueante) == 0 ? 1 : 0;
        ValReference* reference =
            new ValReference(reading.headerLine, origin, kind, nonBlocking, help,
                             reading.tagProcessor, reading.year, reading.month);
        // The reference is handed to the file set before its destinations are read. If one of them
        // is defective, the exception leaves this method with the new object already held by the
        // file set, which then keeps it with the destinations added so far.
        reading.fileSet->addCrossFileValidator(reference);

        TiXmlElement* destino = referencia->FirstChildElement("destino");
        if (destino == nullptr) reading.fail("No se encontró nodo destino en referencia");
        for (TiXmlElement* opcion = destino->FirstChildElement("opcion"); opcion != nullptr;
             opcion = opcion->NextSiblingElement("opcion")) {
            // Every option is a further destination of the same reference and goes through the
            // same file and field checks as the origin. Options carry no condition of their own,
            // so the fixed text "VERDADERO" stands in that place.
            reference->addDestination(
                readSide(opcion, "cod_archivo_destino",
                         "validaciones/referencias/referencia/destino/@cod_archivo_destino",
                         "VERDADERO"));
        }
    }
}

// ---- Financial report -------------------------------------------------------

void ValidatorParser::parseFinancialReport(Reading& reading) {
    ValInformeFinanciero* report =
        new ValInformeFinanciero(reading.version, reading.headerLine, reading.folder,
                                 reading.year, reading.month, reading.codigoCaja);
    // This must come before the four reconciliation readers, because each of them fetches the
    // report back from the file set and adds its checks to it. It also means that a defect found
    // later leaves the report, as far as it was built, with the file set.
    reading.fileSet->setInformeFinanciero(report);
    parseCuadratura1(reading);
    parseCuadratura2(reading);
    parseCuadratura3(reading);
    parseCuadratura4(reading);

    // The signature readers are public and work on a document, not on a reading in progress, so
    // the document is reached through the root element.
    TiXmlDocument* document = reading.root->GetDocument();
    const std::set<Certificate> certificates =
        parseCertificates(*document, reading.fileSet, reading.tempDir);
    const std::set<AuthorizedSigner> signers = parseAuthorizedSigners(*document, reading.fileSet);
    const FirmaElectronicaSettings settings = parseFirmaElectronica(*document, reading.fileSet);
    // The settings are applied in one step once all three parts have been read. If any part fails,
    // the report keeps its reconciliations but this call is never reached. Since the first defect
    // ends the reading, the order of the calls decides which message is stored.
    report->setFirmaElectronica(settings.obligatoria, settings.advertenciaDeExpiracion,
                                settings.logDetallado,
                                DigitalSignatureContext(certificates, signers));
}

// Shared by reconciliations 1 and 4, which pass different paths so that a missing attribute is
// reported where it belongs, for example
// "/validaciones/informe/cuadratura_4/cuadratura/elemento/@id". All five attributes must be
// present. Only the condition is checked for syntax; the operation is passed on as it was read.
ValidatorParser::Aggregate ValidatorParser::readAggregate(const Reading& reading,
                                                          TiXmlElement* element,
                                                          const std::string& path) {
    Aggregate aggregate;
    aggregate.id = reading.required(element, "id", path + "/@id");
    aggregate.idArchivo = reading.required(element, "id_archivo", path + "/@id_archivo");
    aggregate.condicion = reading.required(element, "condicion", path + "/@condicion");
    aggregate.operacion = reading.required(element, "operacion", path + "/@operacion");
    aggregate.descripcion = reading.required(element, "descripcion", path + "/@descripcion");
    if (!formulaParses(aggregate.condicion)) {
        std::cout << "Formula incorrecta: " << aggregate.condicion << std::endl;
        reading.fail("Sintaxis incorrecta en condición de informe financiero \"" +
                     shownFormula(aggregate.condicion) + "\" (id=" + aggregate.id +
                     " id_archivo=" + aggregate.idArchivo + " descripcion=" +
                     aggregate.descripcion + ")");
    }
    return aggregate;
}

// Reads the field ids from the texts of the element's children, in document order and whatever
// their tag names. The caller must have resolved `file` already, as it is used without a null
// check. An element without children gives an empty list and no error, whereas a reference side
// without fields is refused.
std::vector<std::string> ValidatorParser::readAggregateFields(const Reading& reading,
                                                             TiXmlElement* element,
                                                             FileValidator* file,
                                                             const Aggregate& aggregate) {
    std::vector<std::string> ids;
    for (TiXmlElement* child : elementChildren(element)) {
        std::string id;
        if (!readText(child, id)) {
            reading.fail("Informe financiero: falta el id de campo en elemento " + aggregate.id +
                         " (archivo " + aggregate.idArchivo + ")");
        }
        if (file->getFieldInfoList().count(id) == 0) {
            reading.fail("Informe financiero: no existe campo con id " + id + " en archivo " +
                         aggregate.idArchivo);
        }
        ids.push_back(id);
    }
    return ids;
}

// Each element of a zone becomes one check that ties an entry of the report to an aggregate over a
// flat file. The zone id and the report's XML path are handed to the check together with
// everything it needs to read that file.
void ValidatorParser::parseCuadratura1(Reading& reading) {
    ValInformeFinanciero* report = reading.fileSet->getInformeFinanciero();
    const std::string zonePath = "/validaciones/informe/cuadratura_1/zonas/zona";
    for (TiXmlElement* zona : queryElements(reading.root, zonePath.c_str())) {
        const std::string zoneId = reading.required(zona, "id", zonePath + "/@id");
        for (TiXmlElement* element : elementChildren(zona)) {
            const Aggregate aggregate = readAggregate(reading, element, zonePath + "/elemento");
            FileValidator* file = reading.findFile(aggregate.idArchivo);
            // An element whose file is not in the file set is skipped, not reported;
            // reconciliation 4 treats the same case as a defect. Its attributes and condition were
            // read before this point, so errors in those still stop the reading, but its id length
            // and fields go unchecked.
            if (file == nullptr) continue;
            // The report path drops the id's leading "./".
            if (aggregate.id.size() < 2) {
                // Two characters are to be dropped, so a shorter id cannot be used: "./total"
                // leaves "total", while "." or an empty id fails here.
                reading.fail("Informe financiero: id de elemento inválido \"" + aggregate.id +
                             "\" en zona " + zoneId + " de cuadratura 1");
            }
            const std::vector<std::string> fields =
                readAggregateFields(reading, element, file, aggregate);
            report->addCuadratura1(new IFCuadraturaArchivoPlano(
                zoneId, aggregate.id, aggregate.idArchivo, reading.folder,
                file->getFieldInfoList(), aggregate.condicion, aggregate.operacion,
                aggregate.descripcion, fields, reading.headerLine, file->getFileName(),
                file->getRowValidator()->getSeparator(), report->getXmlFilePath(),
                static_cast<uint32_t>(reading.year), static_cast<uint32_t>(reading.month)));
        }
    }
}

// Three levels are read: a zone holds totals, and a total holds operands whose text is an element
// id. Each total becomes one check with its operator and its list of signed operands.
void ValidatorParser::parseCuadratura2(Reading& reading) {
    ValInformeFinanciero* report = reading.fileSet->getInformeFinanciero();
    const std::string zonePath = "/validaciones/informe/cuadratura_2/zonas/zona";
    // Ids that begin with "." are relative to the zone and lose "./".
    auto checkId = [&](const std::string& id, const std::string& zoneId) {
        // Only a lone "." is refused. "./x" has enough characters, and an id that does not begin
        // with "." is not shortened, so it passes at any length, even empty.
        if (!id.empty() && id[0] == '.' && id.size() < 2) {
            reading.fail("Informe financiero: id de elemento inválido \"" + id + "\" en zona " +
                         zoneId + " de cuadratura 2");
        }
    };
    for (TiXmlElement* zona : queryElements(reading.root, zonePath.c_str())) {
        const std::string zoneId = reading.required(zona, "id", zonePath + "/@id");
        for (TiXmlElement* total : elementChildren(zona)) {
            const std::string totalId = reading.required(total, "id", zonePath + "/@id");
            const std::string operador =
                reading.required(total, "operador", zonePath + "/@operador");
            checkId(totalId, zoneId);
            std::vector<Operando> operands;
            for (TiXmlElement* operand : elementChildren(total)) {
                std::string elementId;
                if (!readText(operand, elementId)) {
                    reading.fail("Informe financiero: falta el id de un operando del total " +
                                 totalId + " en zona " + zoneId + " de cuadratura 2");
                }
                checkId(elementId, zoneId);
                const char* sign = operand->Attribute("signo");
                // Only the exact text "-" gives the factor -1; a missing attribute, "+" or
                // anything else gives 1. A total with the operands a and b, where b has signo="-",
                // therefore gets the pairs (a, 1) and (b, -1).
                operands.emplace_back(elementId,
                                      sign != nullptr && std::string(sign) == "-" ? -1 : 1);
            }
            report->addCuadratura2(new IFCuadraturaEntreElementos(zoneId, totalId, operador,
                                                                  operands,
                                                                  report->getXmlFilePath()));
        }
    }
}

// Each element of a zone is tied to a constant from the rules. The constant is tested here but
// passed on as text, so the notation it was written in is preserved.
void ValidatorParser::parseCuadratura3(Reading& reading) {
    ValInformeFinanciero* report = reading.fileSet->getInformeFinanciero();
    const std::string zonePath = "/validaciones/informe/cuadratura_3/zonas/zona";
    for (TiXmlElement* zona : queryElements(reading.root, zonePath.c_str())) {
        const std::string zoneId = reading.required(zona, "id", zonePath + "/@id");
        for (TiXmlElement* element : elementChildren(zona)) {
            const std::string id = reading.required(element, "id", zonePath + "/@id");
            const std::string valor = reading.required(element, "valor", zonePath + "/@valor");
            if (!id.empty() && id[0] == '.' && id.size() < 2) {
                reading.fail("Informe financiero: id de elemento inválido \"" + id +
                             "\" en zona " + zoneId + " de cuadratura 3");
            }
            // The check converts it when it runs; catch a bad one now.
            if (!convertsToInteger(valor)) {
                // Only whole numbers pass: "1500" and "0x10" are accepted, while "12.5", "1.500,3"
                // and an empty text stop the reading with this message.
                reading.fail("Informe financiero: valor fijo \"" + valor +
                             "\" no es un número entero (elemento " + id + " en zona " + zoneId +
                             " de cuadratura 3)");
            }
            report->addCuadratura3(
                new IFCuadraturaValorFijo(zoneId, id, valor, report->getXmlFilePath()));
        }
    }
}

// There are no zones here: each "cuadratura" holds one rule and the flat-file aggregates that go
// with it. The check gets no path to the report's XML, since it works between files.
void ValidatorParser::parseCuadratura4(Reading& reading) {
    ValInformeFinanciero* report = reading.fileSet->getInformeFinanciero();
    const std::string path = "/validaciones/informe/cuadratura_4/cuadratura";
    for (TiXmlElement* cuadratura : queryElements(reading.root, path.c_str())) {
        const std::string rule =
            reading.required(cuadratura, "regla", "/validaciones/informe/cuadratura_4/@regla");
        const std::string description = reading.required(
            cuadratura, "descripcion", "/validaciones/informe/cuadratura_4/@descripcion");
        // The rule is parsed before the elements are looked at, so with defects in both, the
        // rule's message is the one stored.
        if (!formulaParses(rule)) {
            std::cout << "Formula incorrecta: " << rule << std::endl;
            reading.fail("Sintaxis incorrecta en condición de informe financiero \"" +
                         shownFormula(rule) + "\" (cuadratura con descripcion=" + description +
                         ")");
        }
        std::vector<OpArchivoPlano> operations;
        for (TiXmlElement* element : elementChildren(cuadratura)) {
            const Aggregate aggregate =
                readAggregate(reading, element, path + "/elemento");
            FileValidator* file = reading.findFile(aggregate.idArchivo);
            if (file == nullptr) {
                // A reconciliation between files is not built with one of its aggregates left out,
                // so an unknown code ends the reading instead of being skipped as in
                // reconciliation 1.
                reading.fail("En cuadratura 4: código de archivo inválido " + aggregate.idArchivo);
            }
            const std::vector<std::string> fields =
                readAggregateFields(reading, element, file, aggregate);
            operations.emplace_back(aggregate.id, aggregate.idArchivo, reading.folder,
                                    file->getFileName(), file->getFieldInfoList(),
                                    file->getRowValidator()->getSeparator(), aggregate.condicion,
                                    aggregate.operacion, aggregate.descripcion, fields,
                                    static_cast<uint32_t>(reading.year),
                                    static_cast<uint32_t>(reading.month));
        }
        // The check is allocated only after all its aggregates have been read. They are held by
        // value until then, so a defect in any of them leaves no half-built object behind.
        report->addCuadratura4(
            new IFCuadraturaEntreArchivos(reading.headerLine, rule, description, operations));
    }
}

// ---- Signature settings -----------------------------------------------------

std::set<Certificate> ValidatorParser::parseCertificates(TiXmlDocument& document,
                                                         FileSetValidator* fileSet,
                                                         const std::string& tempDir) {
    // A reading with nothing but the file set is enough here: it is there so that `required` can
    // store its message as the load error and throw. Its root stays null, so the query starts from
    // the document's own root element.
    Reading reading;
    reading.fileSet = fileSet;
    std::set<Certificate> certificates;
    for (TiXmlElement* element :
         queryElements(document.FirstChildElement(),
                       "/validaciones/informe/firma_electronica/certificados/certificado")) {
        Certificate certificate = Certificate::fromUrl(reading.required(
            element, "url", "/validaciones/informe/firma_electronica/certificados/certificado@url"));
        // The directory has to be set before the insertion, because elements of a std::set cannot
        // be changed afterwards. Certificates that compare as equivalent are stored once, and a
        // document that lists none gives an empty set without an error.
        certificate.setDirectory(tempDir);
        certificates.insert(certificate);
    }
    return certificates;
}

// Works like parseCertificates, with a reading that serves only to report defects. Signers that
// compare as equivalent are kept once, and having none listed is no error.
std::set<AuthorizedSigner> ValidatorParser::parseAuthorizedSigners(TiXmlDocument& document,
                                                                   FileSetValidator* fileSet) {
    Reading reading;
    reading.fileSet = fileSet;
    std::set<AuthorizedSigner> signers;
    for (TiXmlElement* element : queryElements(
             document.FirstChildElement(),
             "/validaciones/informe/firma_electronica/firmantes_autorizados/firmante")) {
        signers.insert(AuthorizedSigner(reading.required(
            element, "CN",
            "/validaciones/informe/firma_electronica/firmantes_autorizados/firmante@CN")));
    }
    return signers;
}

ValidatorParser::FirmaElectronicaSettings ValidatorParser::parseFirmaElectronica(
    TiXmlDocument& document, FileSetValidator* fileSet) {
    Reading reading;
    reading.fileSet = fileSet;
    XPathEngine::xpath_processor query(document.FirstChildElement(),
                                       "/validaciones/informe/firma_electronica");
    // Should the document have several such nodes, only the first is read.
    TiXmlNode* node = query.count_nodes() > 0 ? query.node_at(0) : nullptr;
    TiXmlElement* element = node == nullptr ? nullptr : node->ToElement();
    // The settings have no defaults to fall back on.
    if (element == nullptr) {
        // `fail` never returns, so below this point the element is known to exist.
        reading.fail("No se encontró nodo: validaciones/informe/firma_electronica");
    }
    const std::string obligatoria = reading.required(
        element, "obligatoria", "validaciones/informe/firma_electronica@obligatoria");
    const std::string warning =
        reading.required(element, "advertencia_de_expiracion",
                         "validaciones/informe/firma_electronica@advertencia_de_expiracion");
    const char* detailed = element->Attribute("log_detallado");
    std::cout << "if_firma_detallada " << (detailed == nullptr ? "" : detailed) << std::endl;
    // Of the three attributes only this one is optional; without it the detailed log is on.
    const std::string logDetallado = detailed == nullptr ? "1" : detailed;

    auto flag = [](const std::string& text) {
        // A flag is off only when the text is an integer with the value 0, so "0" switches it off
        // and "1" or "5" leave it on. The integer test matters because readNumber gives 0 for text
        // without digits: without it, a word such as "si" would count as off.
        return !(Util::isInteger(text) && readNumber(text) == 0);
    };
    FirmaElectronicaSettings settings;
    settings.obligatoria = flag(obligatoria);
    // Here the plain number reading applies: "30" gives 30, a text without digits gives 0, and a
    // value beyond the 32-bit range is cut to its limit rather than refused.
    settings.advertenciaDeExpiracion = readNumber(warning);
    settings.logDetallado = flag(logDetallado);
    return settings;
}

// ---- Statistical tables -----------------------------------------------------

void ValidatorParser::parseAttachments(Reading& reading) {
    // Needs the identity and period texts of the reading to be filled in beforehand, because they
    // are copied into the arguments of every attachment. Unlike the references, nothing here
    // depends on the files.
    XPathEngine::xpath_processor query(reading.root,
                                       "/validaciones/cuadros_estadisticos/cuadro_estadistico");
    const unsigned count = query.count_nodes();
    std::cout << "Hay " << count << " nodos 'cuadro_estadistico'" << std::endl;
    for (unsigned i = 0; i < count; ++i) {
        TiXmlNode* node = query.node_at(i);
        TiXmlElement* element = node == nullptr ? nullptr : node->ToElement();
        if (element == nullptr) continue;
        const std::string name = reading.required(
            element, "nombre", "/validaciones/cuadros_estadisticos/cuadro_estadistico/@nombre");
        const std::string schema =
            reading.required(element, "validacion_xsd",
                             "/validaciones/cuadros_estadisticos/cuadro_estadistico/@validacion_xsd");
        // Both names are tested before the attachment is added, so a name such as "../x" or "a/b"
        // ends the reading and never reaches the list.
        reading.requirePlainName(name, "Nombre de cuadro estadístico inválido");
        reading.requirePlainName(schema, "Esquema de cuadro estadístico inválido");
        std::cout << "Cuadro estadistico: " << name << std::endl;
        // Entries are appended one by one in document order, so those before a defective one
        // remain in the file set.
        reading.fileSet->getAttachmentsValidator().push_back(
            Attachment(name, schema, reading.idCcaf, reading.nombreCcaf, reading.yearText,
                       reading.monthText));
    }
}
