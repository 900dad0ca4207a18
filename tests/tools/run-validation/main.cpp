// run-validation: test tooling that runs one whole validation without the
// GUI, for the end-to-end tests and the benchmark kit.
//
//   run-validation [--max-errors N] [--partial KINDS] [--save FILE]
//                  [--read-budget BYTES] [--read-chunk BYTES] [--threads N] RULES DATA_DIR
//
// RULES is a plain "validaciones.xml" (first byte "<", a blank or a UTF-8
// byte-order mark) or a stored rules reply. Like the program, it starts the
// XML parser library, stores the reply as data/vinfo under the working
// directory, reads it with the rules reader, runs the tree on the
// validation worker's body and leaves data/errores.csv and the console
// output behind; with --save it then saves the validated tree to FILE as
// the program saves its last validation. KINDS is a comma list of format,
// rules, percentages, references and summary. --read-budget, --read-chunk
// and --threads set how the run holds its data files in memory (bytes of
// all held files, 0 reads every file as a stream; bytes per chunk of work;
// threads, 0 one per core), as DataFileStore::Settings. A run holds the
// lock of the working directory's data folder from start to end; a second
// run there waits for it. Exits 0 when the run completed, whatever it
// found; 2 for a bad command line, 1 when it could not run or errores.csv
// could not be written in full.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "Base64.h"
#include "DataFileStore.h"
#include "DataFolderLock.h"
#include "FileSetValidator.h"
#include "IniFile.h"
#include "PartialValidationOptions.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationOutput.h"
#include "ValidationThread.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace {

const char* const kUsage =
    "Uso: run-validation [--max-errors N] [--partial TIPOS] [--save ARCHIVO] "
    "[--read-budget BYTES] [--read-chunk BYTES] [--threads N] REGLAS CARPETA_DATOS\n"
    "  TIPOS: lista separada por comas de format,rules,percentages,references,summary\n";

int usage(const std::string& problem) {
    std::cerr << "run-validation: " << problem << "\n" << kUsage;
    return 2;
}

int failure(const std::string& problem) {
    std::cerr << "run-validation: " << problem << std::endl;
    return 1;
}

// A count of the command line: digits only, at most 18 of them.
bool parseCount(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoull(text);
    return true;
}

bool parsePartial(const std::string& kinds, PartialValidationOptions& options,
                  std::string& unknown) {
    bool format = false, rules = false, percentages = false, references = false, summary = false;
    std::vector<std::string> parts;
    Util::split(kinds, ",", parts);
    for (const std::string& part : parts) {
        const std::string kind = Util::trim(part);
        if (kind == "format") format = true;
        else if (kind == "rules") rules = true;
        else if (kind == "percentages") percentages = true;
        else if (kind == "references") references = true;
        else if (kind == "summary") summary = true;
        else if (!kind.empty()) {
            unknown = kind;
            return false;
        }
    }
    options = PartialValidationOptions(true, format, rules, percentages, references, summary);
    return true;
}

// The XML parser library, from before the rules are read until after the
// tree is gone.
struct XercesSession {
    XercesSession() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesSession() { xercesc::XMLPlatformUtils::Terminate(); }
    XercesSession(const XercesSession&) = delete;
    XercesSession& operator=(const XercesSession&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
    // The program's own settings: 50 errors per file unless told otherwise.
    int32_t maxErrors = 50;
    PartialValidationOptions options;
    std::string savePath;
    DataFileStore::Settings readSettings;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--max-errors" || arg == "--partial" || arg == "--save" ||
            arg == "--read-budget" || arg == "--read-chunk" || arg == "--threads") {
            if (i + 1 >= argc) return usage("falta el valor de " + arg);
            const std::string value = argv[++i];
            uint64_t count = 0;
            if (arg == "--read-budget" || arg == "--read-chunk" || arg == "--threads") {
                if (!parseCount(value, count)) {
                    return usage(arg + " debe ser un número entero no negativo: " + value);
                }
                if (arg == "--read-chunk" && count == 0) {
                    return usage("--read-chunk debe ser un número entero positivo: " + value);
                }
                if (arg == "--read-budget") {
                    readSettings.budget = count;
                } else if (arg == "--read-chunk") {
                    readSettings.chunkBytes = static_cast<size_t>(count);
                } else {
                    readSettings.threads = static_cast<unsigned>(std::min<uint64_t>(count, 1024));
                }
            } else if (arg == "--max-errors") {
                // 0 means no limit, as the result handler reads it.
                if (value.empty() || value.size() > 9 ||
                    value.find_first_not_of("0123456789") != std::string::npos) {
                    return usage("--max-errors debe ser un número entero no negativo: " + value);
                }
                maxErrors = std::atoi(value.c_str());
            } else if (arg == "--save") {
                savePath = value;
            } else {
                std::string unknown;
                if (!parsePartial(value, options, unknown)) {
                    return usage("tipo de validación desconocido: " + unknown);
                }
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage("opción desconocida: " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return usage("se esperan REGLAS y CARPETA_DATOS");
    const std::string rulesPath = positional[0];
    const std::string dataDir = positional[1];

    std::unique_ptr<XercesSession> xerces;
    try {
        xerces.reset(new XercesSession());
    } catch (const xercesc::XMLException&) {
        return failure("No fue posible inicializar XercesXml");
    }
    try {
        std::string rules;
        if (!Util::readFile(rulesPath, rules)) {
            return failure("No fue posible leer el archivo de reglas " + rulesPath);
        }
        boost::system::error_code error;
        if (!boost::filesystem::is_directory(dataDir, error)) {
            return failure("La carpeta de datos no existe: " + dataDir);
        }

        // A plain document is stored the way the server's reply is. A reply
        // begins with a Base64 character; a document with "<", a blank or
        // the UTF-8 byte-order mark that Windows editors write.
        const unsigned char first = rules.empty() ? 0 : static_cast<unsigned char>(rules[0]);
        const bool plainXml = first == '<' || first == 0xEF || std::isspace(first);
        std::string stored = rules;
        if (plainXml) {
            const std::string scrambled = Util::scramble(rules);
            stored = base64Encode(reinterpret_cast<const unsigned char*>(scrambled.data()),
                                  static_cast<unsigned int>(scrambled.size()));
        }
        const boost::filesystem::path start(startDirectory());
        // The whole run, from storing the rules to the last report, holds
        // the data folder: a second run in this working directory waits.
        DataFolderLock lock((start / "data").string());
        if (!lock.lock()) return failure(lock.getError());
        std::string reason;
        if (!Util::writeFileAtomically((start / "data" / "vinfo").string(), stored, &reason)) {
            return failure("No fue posible guardar las reglas en " +
                           (start / "data" / "vinfo").string() + ": " + reason);
        }

        IniFile settings((start / "parametros.ini").string());
        settings.ReadFile();  // a missing file leaves every default

        ValidatorParser parser;
        std::unique_ptr<Validator> validator(parser.parse(settings, dataDir, false, maxErrors,
                                                          options,
                                                          (start / "data" / "tmp").string()));
        if (!validator) return failure("No fue posible leer el archivo de validaciones");
        if (validator->hasLoadError()) {
            return failure("El archivo de validaciones contiene errores: " +
                           validator->getLoadError());
        }

        validator->getFileSetValidator()->setReadSettings(readSettings);
        ValidationThread worker;
        worker.init(ValidationThread::CompletionSlot(), validator.get(), nullptr);
        worker.run();
        if (!savePath.empty() && !ValidationOutput().saveValidatorTo(savePath, *validator)) {
            return failure("No fue posible guardar la validación en " + savePath);
        }
        // The writer has said why; a cut report is no completed run.
        if (validator->getFileSetValidator()->getResultHandler().getWriter().hasFailed()) return 1;
    } catch (const std::exception& problem) {
        return failure(std::string("La validación no pudo completarse: ") + problem.what());
    }
    return 0;
}
