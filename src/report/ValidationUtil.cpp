/*
 * Validates an XML file against a schema chosen by the caller and turns the outcome into a boolean
 * plus a recorded finding. The file is copied to a fixed name in the work folder, a Xerces reader
 * set to strict schema validation parses the copy, and the error handler's exceptions end the
 * parse at the first error. Each kind of exception becomes one message that names the original
 * file, not the copy. `addLiteralError` and `toUtf8` also serve other checks.
 */
#include "ValidationUtil.h"

#include <iostream>
#include <memory>

#include <boost/filesystem.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "PathJoin.h"
#include "SimpleXmlErrorHandler.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace fs = boost::filesystem;
using xercesc::LocalFileInputSource;
using xercesc::SAX2XMLReader;
using xercesc::SAXException;
using xercesc::SAXParseException;
using xercesc::TranscodeFromStr;
using xercesc::TranscodeToStr;
using xercesc::XMLException;
using xercesc::XMLPlatformUtils;
using xercesc::XMLReaderFactory;
using xercesc::XMLUni;

namespace {

const char* const kSchemaFailure =
    "Ha ocurrido un error en la validación contra el esquema XML. Cerciórese que el archivo se "
    "presenta según la estructura definida.\n\n";

// Paths are UTF-8 in memory; the parser wants them as its own text.
class ParserText {
public:
    // Conversion happens here and throws a Xerces exception on bytes that are not valid UTF-8, so
    // objects of this class are built inside the try block of the schema check.
    explicit ParserText(const std::string& text)
        : transcoded(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "UTF-8") {}
    // The pointer belongs to this object and is valid only while it lives.
    const XMLCh* get() const { return transcoded.str(); }

private:
    TranscodeFromStr transcoded;
};

// The parser gives 0 or all bits (32 or 64 of them) for a position it does
// not know.
bool knownPosition(XMLFileLoc value) {
    return value != 0 && value != 0xFFFFFFFFull && value != ~static_cast<XMLFileLoc>(0);
}

// Removes the temporary copy however the check ends.
class CopyRemover {
public:
    explicit CopyRemover(const fs::path& path) : path(path) {}
    ~CopyRemover() {
        boost::system::error_code ignored;
        // The overload with an error code does not throw on a filesystem error, which matters in a
        // destructor that may run while another exception is on its way.
        fs::remove(path, ignored);
    }
    // A copied object would remove the file as soon as the first of the two was destroyed.
    CopyRemover(const CopyRemover&) = delete;
    CopyRemover& operator=(const CopyRemover&) = delete;

private:
    fs::path path;
};

// Every finding also goes to standard output.
bool fail(ValResultList* validator, ValidationContext& context, const std::string& text) {
    std::cout << text << std::endl;
    ValidationUtil::addLiteralError(validator, context, RESUMEN_XML, text);
    return false;
}

}  // namespace

bool ValidationUtil::validateAgainstSchema(const std::string& schemaPath,
                                           const std::string& xmlPath, ValResultList* validator,
                                           const std::string& label, ValidationContext& context) {
    return validateAgainstSchema(schemaPath, xmlPath, validator, label, context,
                                 startDirectory());
}

bool ValidationUtil::validateAgainstSchema(const std::string& schemaPath,
                                           const std::string& xmlPath, ValResultList* validator,
                                           const std::string& label, ValidationContext& context,
                                           const std::string& workFolder) {
    // Both files are checked before the work folder is touched, so a missing file leaves no copy
    // behind.
    if (!Util::fileExists(schemaPath))
        return fail(validator, context, "No se encontró el archivo: " + schemaPath);
    if (!Util::fileExists(xmlPath))
        return fail(validator, context, "No se encontró el archivo: " + xmlPath);
    const std::string leaf = fs::path(xmlPath).filename().string();

    const fs::path dataFolder = joinPath(workFolder, "data");
    const fs::path copy = dataFolder / "xml_summary.xml";
    // Created before the copy is made, so a copy that fails halfway is removed as well. Being
    // declared before the reader, it is destroyed after it, when the parser is done with the file.
    CopyRemover remover(copy);
    Util::createDirectory(dataFolder);
    // A copy left over from an interrupted run would make `copy_file` fail, because by default it
    // refuses to overwrite.
    fs::remove(copy);
    fs::copy_file(xmlPath, copy);

    // A relative schema location would be taken relative to the copy.
    const std::string schemaLocation = fs::absolute(schemaPath).string();
    // Declared before the reader, which keeps a pointer to it, so that the handler outlives the
    // reader.
    SimpleXmlErrorHandler handler;
    std::unique_ptr<SAX2XMLReader> reader(
        XMLReaderFactory::createXMLReader(XMLPlatformUtils::fgMemoryManager));
    try {
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
        // Dynamic validation would check a document only when it names a grammar; with it off, a
        // document without any schema reference is validated too.
        reader->setFeature(XMLUni::fgXercesDynamic, false);
        reader->setFeature(XMLUni::fgXercesSchema, true);
        reader->setFeature(XMLUni::fgXercesSchemaFullChecking, true);
        const ParserText location(schemaLocation);
        // This property covers elements without a namespace. It takes an untyped, non-const
        // pointer, hence the cast; `location` stays alive until the parse is over.
        reader->setProperty(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation,
                            const_cast<XMLCh*>(location.get()));
        reader->setErrorHandler(&handler);
        // Read as a local file, so blanks and accents in the path are kept.
        const ParserText copyPath(copy.string());
        LocalFileInputSource source(copyPath.get());
        reader->parse(source);
    } catch (const XMLException& failure) {
        std::string text = "Error de sintaxis en el resumen xml " + leaf;
        if (failure.getSrcLine() != 0)
            text += ", línea " + std::to_string(failure.getSrcLine());
        return fail(validator, context,
                    text + ": [error en inglés] " + toUtf8(failure.getMessage()));
    } catch (const SAXParseException& failure) {
        // The parentheses make the right side a string first; two character literals cannot be
        // added to each other.
        std::string text = kSchemaFailure + ("Error durante el análisis del " + label + " " + leaf);
        if (knownPosition(failure.getLineNumber()))
            text += ", línea " + std::to_string(failure.getLineNumber());
        if (knownPosition(failure.getColumnNumber()))
            text += ", columna " + std::to_string(failure.getColumnNumber());
        return fail(validator, context,
                    text + ": [error en inglés] " + toUtf8(failure.getMessage()));
    } catch (const SAXException& failure) {
        return fail(validator, context,
                    "Error durante el análisis del " + label + " " + leaf +
                        ": [error en inglés] " + toUtf8(failure.getMessage()));
    }

    // A parse that ends without an exception is still rejected when the reader counted errors.
    // This finding is recorded directly, so unlike those made through `fail` it is not printed.
    if (reader->getErrorCount() != 0) {
        addLiteralError(validator, context, RESUMEN_XML,
                        "Hay errores en el " + label + " " + leaf + ", revise la sintaxis\n");
        return false;
    }
    return true;
}

void ValidationUtil::addLiteralError(ValResultList* validator, ValidationContext& context,
                                     ValResultType type, const std::string& text) {
    ValResultHandler* handler = context.getResultHandler();
    // A variable's value is inserted as written and never read as a tag.
    std::string message = "#TEXTO";
    handler->setTagValue(message, "#TEXTO", text, 0);
    handler->addResult(validator, ERROR, ARCHIVO, type, message);
}

// The pointer is read up to its terminating zero and is not kept.
std::string ValidationUtil::toUtf8(const XMLCh* text) {
    if (text == nullptr)
        return "";
    try {
        TranscodeToStr utf8(text, "UTF-8");
        return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
    } catch (const XMLException&) {
        std::string ascii;
        // Works on 16-bit units: "año" becomes "a?o", and a character stored as a surrogate pair
        // becomes two question marks.
        for (const XMLCh* c = text; *c != 0; ++c)
            ascii += *c < 0x80 ? static_cast<char>(*c) : '?';
        return ascii;
    }
}
