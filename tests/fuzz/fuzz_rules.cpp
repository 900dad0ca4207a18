// Fuzz target for the rules reader: the input is a rules document, stored as
// the server's reply is (data/vinfo) and read into a validator tree, which is
// then destroyed. Whatever the document holds, the reader must either build
// a tree or report a load error.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>

#include "Base64.h"
#include "FuzzSupport.h"
#include "IniFile.h"
#include "PartialValidationOptions.h"
#include "Util.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace {

std::string gDir;

void storeReply(const std::string& xml) {
    std::string scrambled;
    try {
        scrambled = Util::scramble(xml);
    } catch (const std::invalid_argument&) {
        // Every byte value occurs: no key fits; store the text unscrambled
        // with key 0, which the reader undoes all the same.
        scrambled = std::string(1, '\0') + xml;
    }
    const std::string stored =
        base64Encode(reinterpret_cast<const unsigned char*>(scrambled.data()),
                     static_cast<unsigned int>(scrambled.size()));
    FILE* file = std::fopen((gDir + "/data/vinfo").c_str(), "wb");
    if (!file) fuzz::fail("cannot write data/vinfo");
    if (!stored.empty() && std::fwrite(stored.data(), 1, stored.size(), file) != stored.size()) {
        fuzz::fail("short write");
    }
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietStdout();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnel-fuzz-rules.XXXXXX";
    if (!mkdtemp(&pattern[0])) fuzz::fail("cannot make a temporary folder");
    gDir = pattern;
    if (mkdir((gDir + "/data").c_str(), 0700) != 0 || mkdir((gDir + "/datos").c_str(), 0700) != 0) {
        fuzz::fail("cannot make the data folders");
    }
    std::atexit([] {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(gDir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    storeReply(std::string(reinterpret_cast<const char*>(data), size));
    IniFile settings;
    ValidatorParser parser(gDir);
    std::unique_ptr<Validator> validator(parser.parse(settings, gDir + "/datos", false, 50,
                                                      PartialValidationOptions(),
                                                      gDir + "/data/tmp"));
    return 0;
}
