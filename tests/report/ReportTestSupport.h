// Shared by the report tests: a fresh folder per test and a run context
// whose handler records findings without an errors CSV.

#ifndef TARNEL_TESTS_REPORT_REPORTTESTSUPPORT_H
#define TARNEL_TESTS_REPORT_REPORTTESTSUPPORT_H

#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "FileSetInfo.h"
#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tarnel-report-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { boost::filesystem::remove_all(path); }

    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary) << content;
    }

    std::string path;
};

struct RunContext {
    explicit RunContext(const PartialValidationOptions& options = PartialValidationOptions())
        : options(options), handler(0), context(&handler, nullptr, FileSetInfo(), &this->options) {}

    PartialValidationOptions options;
    ValResultHandler handler;
    ValidationContext context;
};

#endif
