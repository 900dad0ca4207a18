// Data files that are damaged or hostile (binary bytes, a 10 MB line, no line
// end at the end, NUL bytes, mixed line ends) for afiliados.txt of the
// complete example rules, with the row findings each must give; shared by
// the end-to-end tests that run them.

#ifndef TARNEL_TESTS_E2E_HOSTILEFILES_H
#define TARNEL_TESTS_E2E_HOSTILEFILES_H

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The reference destination beside every hostile afiliados.txt.
const char* const kSucursales = "1;Centro;13\n2;Norte;2\n";

using Finding = std::pair<std::string, int>;  // type, line

// A literal with its NUL bytes.
template <size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct HostileCase {
    const char* name;
    std::string afiliados;
    std::set<Finding> expected;
};

inline std::vector<HostileCase> hostileCases() {
    const std::string tenMegabytes(10 * 1024 * 1024, 'A');
    return {
        {"binary bytes",
         "12345678-5;Ana;1;20240105;100\n"
         "\x01\xff\xfe\x80;\xc3\x28\xa0;1;20240105;100\n"
         "\x1b\x7f\xff\x9f\n",
         {{"REGLA", 2}, {"NUMERO_DE_CAMPOS", 3}}},
        {"10 MB lines",
         "12345678-5;" + tenMegabytes + ";1;20240105;100\n" + tenMegabytes + "\n" +
             "7654321-6;Pedro;2;2024010;7\n",
         {{"LONGITUD_CAMPO", 1}, {"NUMERO_DE_CAMPOS", 2}, {"TIPO_DE_DATO", 3}}},
        {"no line end at the end",
         "12345678-5;Ana;1;20240105;100\n7654321-6;Pedro;2;2024010;7",
         {{"TIPO_DE_DATO", 2}}},
        {"a single line without its end", "7654321-6;Pedro;2;20240101", {{"NUMERO_DE_CAMPOS", 1}}},
        {"NUL bytes",
         bytes("12345678-5;Ana;1;20240105;1\0" "0\n"
               "\0\0\0\0\n"
               "7654321-6;Pe\0dro;2;2024010;7\n"),
         {{"TIPO_DE_DATO", 1}, {"NUMERO_DE_CAMPOS", 2}, {"TIPO_DE_DATO", 3}}},
        {"mixed line ends",
         "12345678-5;Ana;1;20240105;100\r\n"
         "11111111-1;Luis;1;20240110;50\n"
         "7654321-6;Pedro;2;2024010;7\r\n"
         "9876543-3;Rosa;1;20240101;5\r7654321-6;Pedro;2;20240101;5\n"
         "22222222-2;Marta;1;20240101;9\r\n",
         {{"TIPO_DE_DATO", 3}, {"NUMERO_DE_CAMPOS", 4}}},
    };
}

#endif
