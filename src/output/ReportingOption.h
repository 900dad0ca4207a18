// One entry of the report catalogue the central server sends after login:
// a module the user may report and one of its periods. The application keeps
// the current one and the menus list them; plain record, copied freely.
// The free functions below pick modules and periods out of a catalogue.

#ifndef TARNEL_OUTPUT_REPORTINGOPTION_H
#define TARNEL_OUTPUT_REPORTINGOPTION_H

#include <cstddef>
#include <string>
#include <vector>

class ReportingOption {
public:
    // All five texts empty: no option chosen yet.
    ReportingOption() = default;
    // `periodDate` as stored: the catalogue's "fecha" without its dashes.
    ReportingOption(const std::string& moduleId, const std::string& moduleName,
                    const std::string& periodId, const std::string& periodDate,
                    const std::string& periodDescription);
    virtual ~ReportingOption() = default;

    std::string getModuleId() const { return moduleId; }
    std::string getModuleName() const { return moduleName; }
    std::string getPeriodId() const { return periodId; }
    std::string getPeriodDate() const { return periodDate; }
    std::string getPeriodDescription() const { return periodDescription; }

    // A six-digit year and month ("201506") as "2015/06"; any other date
    // as stored.
    std::string getReadablePeriodDate() const;

private:
    std::string moduleId;
    std::string moduleName;
    std::string periodId;
    std::string periodDate;
    std::string periodDescription;
};

// The options of module `moduleId`, in catalogue order.
std::vector<ReportingOption> filterReportingOptions(const std::vector<ReportingOption>& options,
                                                    const std::string& moduleId);
// How many options belong to module `moduleId`.
std::size_t countReportingOptions(const std::vector<ReportingOption>& options,
                                  const std::string& moduleId);
// How many different module ids the catalogue holds (compared exactly, so
// ids differing in case are different modules).
std::size_t countReportModules(const std::vector<ReportingOption>& options);
// The module of the first option; empty for an empty catalogue.
std::string firstReportModuleId(const std::vector<ReportingOption>& options);

#endif
