/*
 * Composes the header texts of the results screen, the verdict on whether the files may be sent,
 * and the page to open first. Folder names may arrive in UTF-8 or not, so they are shortened,
 * converted and escaped, in that order, before entering markup. The verdict is a chain of early
 * returns in which the first matching reason supplies the message, so the order of the tests is
 * part of the behaviour.
 */
#include "ResultsSummary.h"

#include <glib.h>

#include "FileSetValidator.h"
#include "FileValidator.h"
#include "Period.h"
#include "ResultPage.h"
#include "Util.h"
#include "Validator.h"

namespace {

const char* const kPartial =
    "Se realizó una validación parcial. No es posible enviar los archivos.";

bool isUtf8(const std::string& text) {
    // With an explicit length GLib also rejects embedded NUL bytes, so text that passes can be
    // handled as a C string without losing its end.
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace

std::string ResultsSummary::utf8(const std::string& text) {
    // Whatever is not valid UTF-8 is taken as Latin-1, since Pango accepts UTF-8 only.
    return isUtf8(text) ? text : Util::latin1ToUtf8(text);
}

std::string ResultsSummary::shortFolder(const std::string& folder) {
    const size_t keep = 50;
    if (!isUtf8(folder)) {
        // Outside UTF-8 each byte counts as one character, so plain byte offsets are enough.
        if (folder.size() <= 2 * keep) return folder;
        return folder.substr(0, keep) + "..." + folder.substr(folder.size() - keep);
    }
    // Counts characters, not bytes, so that a cut never splits an accented letter. A folder of 120
    // characters keeps its first 50 and last 50 around "...", 103 in all.
    const long length = g_utf8_strlen(folder.c_str(), static_cast<gssize>(folder.size()));
    if (length <= static_cast<long>(2 * keep)) return folder;
    const char* start = folder.c_str();
    const char* headEnd = g_utf8_offset_to_pointer(start, keep);
    const char* tailStart = g_utf8_offset_to_pointer(start, length - keep);
    return std::string(start, headEnd) + "..." + std::string(tailStart);
}

std::string ResultsSummary::title(const std::string& folder, std::time_t validationTime) {
    std::tm local{};
    localtime_r(&validationTime, &local);
    // Shortening comes before escaping, because a cut through an entity such as "&amp;" would
    // leave broken markup.
    return "Resultados (carpeta: " + Util::escapeXml(utf8(shortFolder(folder))) +
           ", fecha: " + Util::escapeXml(Util::formatTime(local, "%d de %B de %Y, %X")) + ")";
}

std::string ResultsSummary::periodText(const Period& period) {
    const std::string original = period.getOriginalPeriod();
    const std::string text = original.empty() ? period.getEndDate() : original;
    // substr throws when its start lies past the end, so at least 4 characters are needed to take
    // position 4. "202403" becomes "03/2024" followed by the padding.
    if (text.size() <= 3) return "";
    return text.substr(4, 2) + "/" + text.substr(0, 4) + "     ";
}

std::string ResultsSummary::info(const std::string& user, const Period& period) {
    return "Usuario: " + Util::escapeXml(user) +
           " - Periodo actual: " + Util::escapeXml(periodText(period));
}

ResultsSummary::Sending ResultsSummary::sending(const Validator& validator, bool historyMode) {
    FileSetValidator* fileSet = validator.getFileSetValidator();
    // Without a file set the run counts as not partial, and the deadline test further down is
    // skipped too.
    const bool partial = fileSet != nullptr && fileSet->getOptions().isPartial();
    const bool blocking = validator.hasErrors() || validator.hasSkippedValidations();
    // History mode never allows sending; its branches only choose the explanation. A started
    // sending is reported ahead of blocking errors.
    if (historyMode) {
        if (partial) return {false, kPartial};
        if (validator.isSendingStarted()) return {false, "Archivos en proceso de envío"};
        if (blocking)
            return {false,
                    "Archivos presentan errores bloqueantes que impiden su envío a la "
                    "Superintendencia"};
        return {false,
                "Archivos sin errores bloqueantes, pero aún no enviados a la Superintendencia"};
    }
    // A partial run is refused before its errors are looked at, since it can have none merely
    // because checks were left out.
    if (partial) return {false, kPartial};
    if (blocking) return {false, "Hay errores bloqueantes que impiden el envío de los archivos"};
    const bool nonBlocking = validator.hasNonBlockingErrors();
    // Reached only by files that could otherwise be sent. Only the exact value "inactivo" disables
    // sending; any other lets it through, and non-blocking errors merely change the wording.
    if (fileSet != nullptr && fileSet->getProperty("estado_plazo") == "inactivo") {
        if (nonBlocking)
            return {false,
                    "Los archivos contienen errores que no impiden su envío, sin embargo, se ha "
                    "deshabilitado el envío pues no hay un plazo activo"};
        return {false,
                "Los archivos no contienen errores y podrían ser enviados, sin embargo, se ha "
                "deshabilitado el envío pues no hay un plazo activo"};
    }
    if (nonBlocking) return {true, "Los archivos contienen errores pero pueden ser enviados"};
    return {true, "Los archivos no contienen errores y pueden ser enviados"};
}

int ResultsSummary::firstPage(const FileSetValidator& fileSet, int current) {
    const std::vector<FileValidator*> files = fileSet.getFileValidators();
    // With no files there is nothing to judge, so the page already shown is kept; this also
    // protects the front() below.
    if (files.empty()) return current;
    const FileValidator& first = *files.front();
    const PartialValidationOptions& options = fileSet.getOptions();
    // Format opens even when it was left out if the first file has format errors or skipped format
    // checks. Otherwise the first selected kind in notebook order wins: with only references and
    // percentages selected, references opens.
    if (options.formatSelected() || first.hasFormatErrors() || first.hasFormatSkippedValidations())
        return ResultPage::kFormat;
    if (options.rulesSelected()) return ResultPage::kRules;
    if (options.referencesSelected()) return ResultPage::kReferences;
    if (options.requiredPercentagesSelected()) return ResultPage::kRequiredPercentages;
    return current;
}
