#include "ValidationOutput.h"

#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/filesystem.hpp>

#include "SerializationSupport.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "Validator.h"

namespace fs = boost::filesystem;

const char* const ValidationOutput::kSavedValidatorFile = "data/ser_valid";

std::string ValidationOutput::savedValidatorPath() {
    return (fs::path(startDirectory()) / kSavedValidatorFile).string();
}

bool ValidationOutput::saveValidator(const Validator& validator) {
    return saveValidatorTo(savedValidatorPath(), validator);
}

bool ValidationOutput::loadValidator(Validator& validator) {
    return loadValidatorFrom(savedValidatorPath(), validator);
}

bool ValidationOutput::savedValidatorExists() {
    return Util::fileExists(savedValidatorPath());
}

bool ValidationOutput::saveValidatorTo(const std::string& path, const Validator& validator) {
    const fs::path target(path);
    std::string reason;
    try {
        tarnel::ensureSerializationLinked();
        const fs::path folder = target.parent_path();
        if (!folder.empty())
            fs::create_directories(folder);
        // Composed in memory and written in one checked step: a full disk
        // is reported with the system's reason, never with whatever the
        // archive makes of a failing stream.
        std::ostringstream out;
        // Numbers in the archive never depend on the machine's locale.
        out.imbue(std::locale::classic());
        {
            boost::archive::text_oarchive archive(out);
            archive << validator;
        }
        if (Util::writeFileAtomically(target.string(), out.str(), &reason))
            return true;
    } catch (const std::exception& failure) {
        reason = failure.what();
    }
    std::cout << "No fue posible guardar la validación en " << target.string() << ": " << reason
              << std::endl;
    return false;
}

bool ValidationOutput::loadValidatorFrom(const std::string& path, Validator& validator) {
    if (!Util::fileExists(path))
        return false;
    try {
        tarnel::ensureSerializationLinked();
        std::ifstream in(path, std::ios::in);
        in.imbue(std::locale::classic());
        boost::archive::text_iarchive archive(in);
        archive >> validator;
        return true;
    } catch (const std::exception& failure) {
        std::cout << "Error al deserializar: " << failure.what() << std::endl;
        return false;
    }
}
