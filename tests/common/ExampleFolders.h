// Data files for the example rules (tests/data/rules/completo.xml): the
// files "afiliados.txt" (code AFI, required) and "sucursales.txt" (code
// SUC, optional), clean and with one kind of fault each, and runs of the
// rules over them. Also a small rules document of required percentages.

#ifndef TARNEL_TESTS_COMMON_EXAMPLEFOLDERS_H
#define TARNEL_TESTS_COMMON_EXAMPLEFOLDERS_H

#include <cstdint>
#include <string>
#include <vector>

#include "EngineRun.h"

namespace example {

// Branches 1 and 2; branch 1 lies in region 13, above 10, so the second
// reference wants an afiliado in it.
const char* const kSucursales = "1;Centro;13\n2;Norte;2\n";

// Valid RUTs, branches 1 and 2, positive amounts: no findings.
const char* const kAfiliados =
    "12345678-5;Ana;1;20240105;100\n"
    "11111111-1;Luis;2;20240110;50\n"
    "7654321-6;Pedro;1;20240101;5\n";

// Rule faults: a repeated RUT, a wrong check digit, an amount of 0, and
// NOMBRE present in half the rows where 90% is required.
const char* const kRuleFaults =
    "12345678-5;Ana;1;20240105;100\n"
    "12345678-5;Luis;1;20240110;50\n"
    "11111111-2;;2;20240111;0\n"
    "7654321-6;;1;20240101;5\n";

// Reference faults only: branch 9 does not exist (an ERROR), and branch 3,
// of a region above 10, has no afiliado (an ERROR_NO_BLOQUEANTE).
const char* const kReferenceAfiliados =
    "12345678-5;Ana;1;20240105;100\n"
    "11111111-1;Luis;9;20240110;50\n"
    "7654321-6;Pedro;2;20240101;5\n";
const char* const kReferenceSucursales = "1;Centro;13\n2;Norte;2\n3;Sur;11\n";

// A valid RUT ("12345678-5" for 12345678): the number, "-" and its check
// digit (modulo 11, weights 2 to 7 from the right; 10 is "K", 11 is "0").
inline std::string rut(unsigned number) {
    unsigned sum = 0, weight = 2;
    for (unsigned rest = number; rest > 0; rest /= 10) {
        sum += (rest % 10) * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const unsigned digit = 11 - sum % 11;
    return std::to_string(number) + "-" +
           (digit == 11 ? "0" : digit == 10 ? "K" : std::to_string(digit));
}

// 140 branches, 130 of them in region 13 (which the second reference
// checks), and afiliados in 120 of those: the reference from SUC checks
// 130 of 140 rows and finds 120 correct.
inline void referenceCounts(std::string& afiliados, std::string& sucursales) {
    afiliados.clear();
    sucursales.clear();
    for (unsigned code = 1; code <= 140; ++code) {
        sucursales += std::to_string(code) + ";Sucursal;" + (code <= 10 ? "2" : "13") + "\n";
        if (code > 20)
            afiliados += rut(10000000 + code) + ";Nombre;" + std::to_string(code) +
                         ";20240105;100\n";
    }
}

// Writes both data files into the run's folder (null: that file is
// missing) and runs the example rules over it.
inline FileSetValidator* runExample(
    EngineRun& run, const char* afiliados, const char* sucursales = kSucursales,
    const PartialValidationOptions& options = PartialValidationOptions(), int32_t errorLimit = 0) {
    const std::pair<const char*, const char*> files[] = {{"afiliados.txt", afiliados},
                                                         {"sucursales.txt", sucursales}};
    for (const auto& file : files) {
        if (file.second != nullptr) run.write(file.first, file.second);
        else run.remove(file.first);
    }
    return run.run(options, errorLimit);
}

// A rules document of one required file "p.txt" (code POR) whose fields
// C1, C2 ... are strings that require the given percentages; no
// references, no tables.
inline std::string percentageRules(const std::vector<int>& required) {
    std::string fields;
    for (size_t i = 0; i < required.size(); ++i) {
        fields += "<campo id=\"" + std::to_string(i + 1) + "\" nombre=\"C" +
                  std::to_string(i + 1) + "\"><obligatorio>" + std::to_string(required[i]) +
                  "</obligatorio><formato><TIPO_DATO>STRING</TIPO_DATO><LARGO>10</LARGO>"
                  "</formato></campo>";
    }
    return "<validaciones id_ccaf=\"10\" nombre_ccaf=\"Caja\" codigo_caja=\"10\" id_plazo=\"1\" "
           "mes_plazo=\"07\" anno_plazo=\"2024\" estado_plazo=\"activo\" version_xml=\"1\" "
           "fecha_xml=\"20240801\"><archivo id=\"1\" codigo_archivo=\"POR\" nombre=\"P\">"
           "<requerido>1</requerido><nombre>p.txt</nombre><separador>;</separador>"
           "<cantidad_campos ayuda=\"Campos\" ayuda_fila=\"Campos\">" +
           std::to_string(required.size()) + "</cantidad_campos><campos>" + fields +
           "</campos></archivo><informe><firma_electronica obligatoria=\"0\" "
           "advertencia_de_expiracion=\"30\"/></informe></validaciones>";
}

}  // namespace example

#endif
