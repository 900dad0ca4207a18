#include "ReportingOption.h"

#include <set>

#include "Util.h"

ReportingOption::ReportingOption(const std::string& moduleId, const std::string& moduleName,
                                 const std::string& periodId, const std::string& periodDate,
                                 const std::string& periodDescription)
    : moduleId(moduleId),
      moduleName(moduleName),
      periodId(periodId),
      periodDate(periodDate),
      periodDescription(periodDescription) {}

std::string ReportingOption::getReadablePeriodDate() const {
    if (periodDate.size() == 6 && Util::isInteger(periodDate))
        return periodDate.substr(0, 4) + "/" + periodDate.substr(4, 2);
    return periodDate;
}

std::vector<ReportingOption> filterReportingOptions(const std::vector<ReportingOption>& options,
                                                    const std::string& moduleId) {
    std::vector<ReportingOption> filtered;
    for (const ReportingOption& option : options) {
        if (option.getModuleId() == moduleId) filtered.push_back(option);
    }
    return filtered;
}

std::size_t countReportingOptions(const std::vector<ReportingOption>& options,
                                  const std::string& moduleId) {
    std::size_t count = 0;
    for (const ReportingOption& option : options) {
        if (option.getModuleId() == moduleId) ++count;
    }
    return count;
}

std::size_t countReportModules(const std::vector<ReportingOption>& options) {
    std::set<std::string> modules;
    for (const ReportingOption& option : options) modules.insert(option.getModuleId());
    return modules.size();
}

std::string firstReportModuleId(const std::vector<ReportingOption>& options) {
    return options.empty() ? std::string() : options.front().getModuleId();
}
