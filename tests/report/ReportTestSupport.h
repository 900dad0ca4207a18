// Shared by the report tests: a run context whose handler records findings
// without an errors CSV (each test's folder is a TempDir).

#ifndef TARNEL_TESTS_REPORT_REPORTTESTSUPPORT_H
#define TARNEL_TESTS_REPORT_REPORTTESTSUPPORT_H

#include "FileSetInfo.h"
#include "PartialValidationOptions.h"
#include "TempDir.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

struct RunContext {
    explicit RunContext(const PartialValidationOptions& options = PartialValidationOptions())
        : options(options), handler(0), context(&handler, nullptr, FileSetInfo(), &this->options) {}

    PartialValidationOptions options;
    ValResultHandler handler;
    ValidationContext context;
};

#endif
