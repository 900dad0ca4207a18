// The summary XML and the info file of a submission.

#include "ValidationOutput.h"

#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>

#include "FileSetValidator.h"
#include "FileValidator.h"
#include "PathJoin.h"
#include "ReferenceFileInfo.h"
#include "UserNameSource.h"
#include "Util.h"
#include "ValReference.h"
#include "ValRequiredPercentage.h"
#include "Validator.h"

const char* const ValidationOutput::kSummaryFileName = "validation_out.xml";
const char* const ValidationOutput::kInfoFileName = "info";

namespace {

const char* const kLineEnd = "\r\n";

// A drive folder such as "C:" takes the name with no "/" between; any
// other folder joins as the engine's paths do.
std::string outputPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == ':') return joinPath("", folder + name);
    return joinPath(folder, name);
}

// 0, or 1 when the file cannot be created, written or closed (a full disk
// shows only when the buffer is flushed at the close).
int writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return 1;
    out << text;
    out.close();
    return out.fail() ? 1 : 0;
}

std::string now(const char* pattern) {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return Util::formatTime(local, pattern);
}

// Two decimals, "." as the point, no grouping, whatever the global locale.
std::string fixed2(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << value;
    return out.str();
}

std::string escaped(const std::string& text) { return Util::escapeXml(text); }

// One line of the summary XML: `tabs` tabs, the text, CR LF.
void line(std::string& out, int tabs, const std::string& text) {
    out.append(static_cast<size_t>(tabs), '\t');
    out += text;
    out += kLineEnd;
}

void writeReference(std::string& out, const ValReference& reference) {
    line(out, 3, "<referencia filas_correctas=\"" + std::to_string(reference.getCorrectRows()) +
                     "\" total_filas=\"" + std::to_string(reference.getTotalRows()) + "\">");
    const ReferenceFileInfo& origin = reference.getOrigin();
    line(out, 4, "<origen cod_archivo_origen=\"" + escaped(origin.getFileCode()) + "\">");
    for (const std::string& field : origin.getFields())
        line(out, 5, "<campo>" + escaped(field) + "</campo>");
    line(out, 4, "</origen>");
    line(out, 4, "<destino>");
    for (const ReferenceFileInfo& destination : reference.getDestinations()) {
        line(out, 5,
             "<opcion cod_archivo_destino=\"" + escaped(destination.getFileCode()) + "\">");
        for (const std::string& field : destination.getFields())
            line(out, 6, "<campo>" + escaped(field) + "</campo>");
        line(out, 5, "</opcion>");
    }
    line(out, 4, "</destino>");
    line(out, 3, "</referencia>");
}

// The found data files of the tree, in rules order; none without a file set.
std::vector<FileValidator*> foundFiles(const Validator& validator) {
    std::vector<FileValidator*> found;
    const FileSetValidator* fileSet = validator.getFileSetValidator();
    if (fileSet == nullptr) return found;
    for (FileValidator* file : fileSet->getFileValidators()) {
        if (file->fileFound()) found.push_back(file);
    }
    return found;
}

std::vector<ValRequiredPercentage*> foundRequiredPercentages(const Validator& validator) {
    std::vector<ValRequiredPercentage*> checks;
    for (FileValidator* file : foundFiles(validator)) {
        const std::vector<ValRequiredPercentage*> own = file->getRequiredPercentageValidators();
        checks.insert(checks.end(), own.begin(), own.end());
    }
    return checks;
}

// A file-set property; empty without a file set.
std::string property(const Validator& validator, const std::string& name) {
    FileSetValidator* fileSet = validator.getFileSetValidator();
    return fileSet == nullptr ? std::string() : fileSet->getProperty(name);
}

}  // namespace

// ---- Figures ------------------------------------------------------------------

double ValidationOutput::averageRequiredPercentage(
    const std::vector<ValRequiredPercentage*>& checks) const {
    if (checks.empty()) return 0;
    int64_t sum = 0;
    for (const ValRequiredPercentage* check : checks) sum += check->getRequiredPercentage();
    return static_cast<double>(sum) / static_cast<double>(checks.size());
}

double ValidationOutput::averageFoundPercentage(
    const std::vector<ValRequiredPercentage*>& checks) const {
    if (checks.empty()) return 0;
    double sum = 0;
    for (const ValRequiredPercentage* check : checks) sum += check->getFoundPercentage();
    return sum / static_cast<double>(checks.size());
}

uint64_t ValidationOutput::countReferenceErrors(
    const std::vector<ValReference*>& references) const {
    uint64_t errors = 0;
    for (const ValReference* reference : references) {
        if (reference->getTotalRows() > reference->getCorrectRows())
            errors += reference->getTotalRows() - reference->getCorrectRows();
    }
    return errors;
}

double ValidationOutput::computeGlobalRequiredPercentage(const Validator& validator) const {
    int64_t present = 0;
    int64_t counted = 0;
    for (const ValRequiredPercentage* check : foundRequiredPercentages(validator)) {
        present += check->getPresentLines();
        counted += check->getTotalLines();
    }
    if (counted == 0) return 0;
    return static_cast<double>(present) / static_cast<double>(counted) * 100.0;
}

double ValidationOutput::computeAverageFoundPercentage(const Validator& validator) const {
    return averageFoundPercentage(foundRequiredPercentages(validator));
}

void ValidationOutput::countReferenceRows(const Validator& validator, uint64_t& correctRows,
                                          uint64_t& totalRows) const {
    correctRows = 0;
    totalRows = 0;
    const FileSetValidator* fileSet = validator.getFileSetValidator();
    if (fileSet == nullptr) return;
    for (const ValReference* reference : fileSet->getReferenceValidators()) {
        correctRows += reference->getCorrectRows();
        totalRows += reference->getTotalRows();
    }
}

// ---- Files ----------------------------------------------------------------------

int ValidationOutput::writeValidationOutXml(const Validator& validator, const std::string& folder,
                                            std::string& path) {
    path = outputPath(folder, kSummaryFileName);
    const std::string monthText = escaped(property(validator, "mes_plazo"));
    const std::string yearText = escaped(property(validator, "anno_plazo"));

    std::string out;
    line(out, 0, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    line(out, 0, "<validaciones id_plazo=\"" + escaped(property(validator, "id_plazo")) +
                     "\" id_ccaf=\"" + escaped(property(validator, "id_ccaf")) +
                     "\" fecha_envio=\"" + now("%Y-%m-%d") + "\">");
    const FileSetValidator* fileSet = validator.getFileSetValidator();
    for (FileValidator* file : foundFiles(validator)) {
        const std::vector<ValRequiredPercentage*> checks = file->getRequiredPercentageValidators();
        const std::vector<ValReference*> references =
            fileSet->getReferencesFrom(file->getProperty("codigo_archivo"));
        line(out, 1, "<archivo id=\"" + escaped(file->getProperty("id")) + "\" num_filas=\"" +
                         std::to_string(file->getRowCount()) + "\" errores_referencias=\"" +
                         std::to_string(countReferenceErrors(references)) +
                         "\" obligatoriedad_exigida=\"" +
                         fixed2(averageRequiredPercentage(checks)) +
                         "\" obligatoriedad_encontrada=\"" +
                         fixed2(averageFoundPercentage(checks)) + "\" mes_plazo=\"" + monthText +
                         "\" anno_plazo=\"" + yearText + "\">");
        line(out, 2, "<obligatoriedad>");
        for (const ValRequiredPercentage* check : checks) {
            // Full fields, and found values that are no number, are left out.
            if (!(check->getFoundPercentage() < 100)) continue;
            line(out, 3, "<campo id=\"" + escaped(check->getFieldId()) + "\">");
            line(out, 4, "<exigido>" + fixed2(check->getRequiredPercentage()) + "</exigido>");
            line(out, 4, "<encontrado>" + fixed2(check->getFoundPercentage()) + "</encontrado>");
            line(out, 3, "</campo>");
        }
        line(out, 2, "</obligatoriedad>");
        line(out, 2, "<referencias>");
        for (const ValReference* reference : references) {
            if (reference->getCorrectRows() != reference->getTotalRows())
                writeReference(out, *reference);
        }
        line(out, 2, "</referencias>");
        line(out, 1, "</archivo>");
    }
    line(out, 0, "</validaciones>");
    return writeText(path, out);
}

int ValidationOutput::writeInfoFile(const std::string& folder, const UserNameSource& user,
                                    const Validator& validator, std::string& path) {
    path = outputPath(folder, kInfoFileName);
    uint64_t correctRows = 0;
    uint64_t totalRows = 0;
    countReferenceRows(validator, correctRows, totalRows);

    std::string out;
    out += "login=" + user.getUserName() + kLineEnd;
    out += "porcentaje_obligatorio_global=" +
           ValRequiredPercentage::formatPercentage(computeGlobalRequiredPercentage(validator)) +
           kLineEnd;
    out += "promedio_porcentajes_obligatorios=" +
           ValRequiredPercentage::formatPercentage(computeAverageFoundPercentage(validator)) +
           kLineEnd;
    out += "numero_referencias_correctas=" + std::to_string(correctRows) + "/" +
           std::to_string(totalRows) + kLineEnd;
    out += "estado_plazo=" + property(validator, "estado_plazo") + kLineEnd;
    const std::string stamp = now("%Y-%m-%dT%H:%M:%S");
    std::cout << "fecha es " << stamp << std::endl;
    out += "fecha_info=" + stamp + kLineEnd;
    return writeText(path, out);
}
