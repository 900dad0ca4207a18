// Data files for the example rules (tests/data/rules/completo.xml): the
// files "afiliados.txt" (code AFI, required) and "sucursales.txt" (code
// SUC, optional), clean and with one kind of fault each.

#ifndef TARNEL_TESTS_COMMON_EXAMPLEFOLDERS_H
#define TARNEL_TESTS_COMMON_EXAMPLEFOLDERS_H

#include <string>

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

}  // namespace example

#endif
