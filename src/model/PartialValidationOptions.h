// Which kinds of checks the user asked for: a full validation, or a
// partial one limited to some of format, rules, required percentages,
// references and the financial-report XML summary. Every check asks the
// should... questions before it runs; the results window shows the
// ...Selected answers as the user's choice.

#ifndef TARNEL_MODEL_PARTIALVALIDATIONOPTIONS_H
#define TARNEL_MODEL_PARTIALVALIDATIONOPTIONS_H

#include <boost/serialization/access.hpp>

class PartialValidationOptions {
public:
    // A full validation: not partial, every kind selected.
    PartialValidationOptions();
    PartialValidationOptions(bool partial, bool format, bool rules, bool requiredPercentages,
                             bool references, bool xmlSummary);
    virtual ~PartialValidationOptions() = default;

    PartialValidationOptions(const PartialValidationOptions&) = default;
    PartialValidationOptions& operator=(const PartialValidationOptions&) = default;

    bool isPartial() const { return partial; }

    // Every question below answers true in a full validation.
    // In a partial run the format checks also run when the XML summary is
    // selected, while formatSelected() reports the format choice alone.
    bool shouldValidateFormat() const { return !partial || format || xmlSummary; }
    bool shouldValidateRules() const { return !partial || rules; }
    bool shouldValidateRequiredPercentages() const { return !partial || requiredPercentages; }
    bool shouldValidateReferences() const { return !partial || references; }
    bool shouldValidateXmlSummary() const { return !partial || xmlSummary; }

    bool formatSelected() const { return !partial || format; }
    bool rulesSelected() const { return !partial || rules; }
    bool requiredPercentagesSelected() const { return !partial || requiredPercentages; }
    bool referencesSelected() const { return !partial || references; }

private:
    // Stored state keeps these in this order.
    bool partial;
    bool format;
    bool rules;
    bool requiredPercentages;
    bool references;
    bool xmlSummary;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
