#include "ValidationOutput.h"

#include <fstream>
#include <iostream>
#include <locale>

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
    fs::path temporary;
    try {
        tarnel::ensureSerializationLinked();
        const fs::path folder = target.parent_path();
        if (!folder.empty())
            fs::create_directories(folder);
        temporary = folder / fs::unique_path(target.filename().string() + ".%%%%%%%%.tmp");

        std::ofstream out(temporary.string(), std::ios::out | std::ios::trunc);
        if (!out.is_open()) {
            std::cout << "No fue posible guardar la validación: no se pudo crear "
                      << temporary.string() << std::endl;
            return false;
        }
        // Numbers in the archive never depend on the machine's locale.
        out.imbue(std::locale::classic());
        {
            boost::archive::text_oarchive archive(out);
            archive << validator;
        }
        out.flush();
        out.close();
        if (out.fail()) {
            std::cout << "No fue posible guardar la validación: error al escribir "
                      << temporary.string() << std::endl;
            fs::remove(temporary);
            return false;
        }
        fs::rename(temporary, target);
        return true;
    } catch (const std::exception& failure) {
        std::cout << "No fue posible guardar la validación en " << target.string() << ": "
                  << failure.what() << std::endl;
        if (!temporary.empty()) {
            boost::system::error_code ignored;
            fs::remove(temporary, ignored);
        }
        return false;
    }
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
