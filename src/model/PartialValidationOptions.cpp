/*
 * Sets the flags from which the header's inline questions are answered.
 */
#include "PartialValidationOptions.h"

PartialValidationOptions::PartialValidationOptions()
    : partial(false), format(true), rules(true), requiredPercentages(true), references(true),
      xmlSummary(true) {}

// With `partial` false the other flags are stored but change no answer, since each question tests
// !partial first.
PartialValidationOptions::PartialValidationOptions(bool partial, bool format, bool rules,
                                                   bool requiredPercentages, bool references,
                                                   bool xmlSummary)
    : partial(partial), format(format), rules(rules), requiredPercentages(requiredPercentages),
      references(references), xmlSummary(xmlSummary) {}
