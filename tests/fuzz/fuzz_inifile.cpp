// Fuzz target for the settings reader: the input is written as a settings
// file and read the way both programs read parametros.ini, then looked up,
// changed and read again.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "IniFile.h"

namespace {

std::string gPath;

// Exposes what was read so that every stored name can be looked up again.
class InspectedIniFile : public IniFile {
public:
    using IniFile::IniFile;

    void checkLookups() const {
        for (size_t k = 0; k < names.size(); ++k) {
            const long found = FindKey(names[k]);
            if (found == noID || found > static_cast<long>(k)) {
                fuzz::fail("a section read is not found by its name");
            }
            const key& section = keys[k];
            if (section.names.size() != section.values.size()) {
                fuzz::fail("value names and values out of step");
            }
            for (size_t v = 0; v < section.names.size(); ++v) {
                const long value = FindValue(static_cast<unsigned>(k), section.names[v]);
                if (value == noID || value > static_cast<long>(v)) {
                    fuzz::fail("a value read is not found by its name");
                }
                GetValueI(names[k], section.names[v], -1);
            }
        }
        if (keys.size() != names.size()) fuzz::fail("sections and their names out of step");
    }
};

void writeInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(gPath.c_str(), "wb");
    if (!file) fuzz::fail("cannot write the settings file");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fuzz::fail("short write");
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietStdout();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnel-fuzz-ini.XXXXXX";
    if (!mkdtemp(&pattern[0])) fuzz::fail("cannot make a temporary folder");
    gPath = pattern + "/parametros.ini";
    static std::string folder = pattern;
    std::atexit([] {
        std::remove(gPath.c_str());
        rmdir(folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(data, size);
    InspectedIniFile ini(gPath);
    ini.ReadFile();
    ini.checkLookups();
    ini.GetValue("help", "link_dominio", "");
    ini.GetValueI("error_handling", "max_errors", 50);

    if (!ini.SetValue("fuzz", "clave", "valor", true)) fuzz::fail("SetValue with create failed");
    if (ini.GetValue("FUZZ", "Clave", "") != "valor") fuzz::fail("a value set is not read back");

    // A second reading adds to what is in memory.
    ini.ReadFile();
    ini.checkLookups();
    return 0;
}
