/*
 * Sets up the state shared by cross-file checks: a new check gets a result limit of 100, and
 * `executed` starts false until the derived check sets it.
 */
#include "CrossFileValidator.h"

// The archive reader supplies the limit.
CrossFileValidator::CrossFileValidator()
    : ValResultList("CrossFileValidator", 0), headerLine(false), executed(false) {}

CrossFileValidator::CrossFileValidator(bool headerLine, const std::string& kind)
    : ValResultList("CrossFileValidator", 100),
      kind(kind),
      headerLine(headerLine),
      executed(false) {}

bool CrossFileValidator::hasResults(ValResultSeverity severity) const {
    return ValResultList::hasResults(severity);
}
