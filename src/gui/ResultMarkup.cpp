/*
 * Holds the shared messages and the helpers that wrap text in Pango spans. The two kinds must not
 * be mixed: the messages are ready-made markup to hand straight to a label, while the helpers take
 * raw text and escape it.
 */
#include "ResultMarkup.h"

#include "Util.h"

const char* const ResultMarkup::kGood = "#669933";
const char* const ResultMarkup::kBad = "red";

// Passing one of these tagged messages through bold or coloured would escape its tags and show
// them literally.
const char* const ResultMarkup::kSkippedByUser =
    "<b>Validación omitida por petición del usuario</b>";
const char* const ResultMarkup::kMaxErrorsExceeded =
    "<b>Se omite validación del archivo: se ha excedido el número máximo de errores "
    "permitidos</b>";
const char* const ResultMarkup::kFileNotDetected =
    "<b>No se ha detectado este archivo en la carpeta seleccionada</b>";
// Carries no tags or special characters, so it reads the same as plain text or as markup.
const char* const ResultMarkup::kFileNotDetectedHint =
    "Revise que el archivo se encuentra en la carpeta seleccionada. Además cerciórese de que la "
    "estructura del nombre del archivo sea el correcto (código de la entidad, año y mes de "
    "reporte).";
const char* const ResultMarkup::kIncompleteRules =
    "<span color=\"red\">Resultados incompletos. Algunas validaciones han sido interrumpidas u "
    "omitidas.</span>";
const char* const ResultMarkup::kNoReferences =
    "<b>No se han definido referencias para este archivo</b>";
const char* const ResultMarkup::kNoPercentages =
    "<b>No se han definido porcentajes de obligatoriedad para este archivo</b>";
const char* const ResultMarkup::kPercentagesSkippedForFormat =
    "<b>Se omite validación de porcentajes requeridos, archivo contiene errores de formato y/o "
    "reglas</b>";

std::string ResultMarkup::coloured(const std::string& text, const std::string& colour) {
    // Escapes exactly once: "A & B" becomes "A &amp; B" in the span. Text that was already escaped
    // would show its entities on screen.
    return "<span color=\"" + Util::escapeXml(colour) + "\">" + Util::escapeXml(text) +
           "</span>";
}

std::string ResultMarkup::outcome(const std::string& text, bool good) {
    return coloured(text, good ? kGood : kBad);
}

std::string ResultMarkup::bold(const std::string& text) {
    return "<b>" + Util::escapeXml(text) + "</b>";
}

std::string ResultMarkup::sectionTitle(const std::string& title) {
    // Pango counts font_size in 1024ths of a point, so 13000 is about 12.7 points.
    return "<span foreground=\"#0C6BB1\" font_size=\"13000\" font_weight=\"bold\" >" +
           Util::escapeXml(title) + "</span>";
}
