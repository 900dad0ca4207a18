// Certificates and signed reports made at test time by
// tests/tools/make-signature-fixtures.sh (its arguments are described at
// its top), for the tests of the electronic-signature check and the
// end-to-end runs that need a signed report. Needs Util (tarnel_support).

#ifndef TARNEL_TESTS_COMMON_SIGNATUREFIXTURES_H
#define TARNEL_TESTS_COMMON_SIGNATUREFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "Util.h"

// Runs the fixture maker with `args` (a command and its arguments). Empty
// when it succeeded, else what it printed, for the failing assertion.
inline std::string makeSignatureFixture(const std::vector<std::string>& args) {
    std::vector<std::string> command = {
        "bash", std::string(TARNEL_SOURCE_DIR) + "/tests/tools/make-signature-fixtures.sh"};
    command.insert(command.end(), args.begin(), args.end());
    std::string output;
    std::uint32_t exitCode = 1;
    if (!Util::execute(command, true, &output, &exitCode)) return "bash could not be started";
    if (exitCode != 0) return output.empty() ? "the fixture maker failed" : output;
    return "";
}

// A small financial report, unsigned.
inline std::string unsignedReport() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<INFORME><ZONA_0><CODIGO_CAJA>10</CODIGO_CAJA><TOTAL>1500</TOTAL></ZONA_0>"
           "</INFORME>\n";
}

#endif
