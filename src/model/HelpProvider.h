// Mix-in that gives a check its help text (shown by the result views) and
// the template of its per-row finding. Checks derive from it as a second
// base, after their validator base. Templates are expanded by the run's
// shared TagProcessor, which the mix-in points to but does not own.

#ifndef TARNEL_MODEL_HELPPROVIDER_H
#define TARNEL_MODEL_HELPPROVIDER_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

class TagProcessor;

class HelpProvider {
public:
    // For the archive reader: empty texts, no processor.
    HelpProvider();
    // `tagProcessor` may be null; then templates come back as stored.
    HelpProvider(const std::string& helpText, const std::string& rowHelpText,
                 TagProcessor* tagProcessor);
    virtual ~HelpProvider() = default;

    // The help template with its tags expanded. Checks override it to put
    // their own values (counts, a link) into the text first.
    virtual std::string getHelpText() const;
    // The per-row template as stored, not expanded: a check replaces its
    // variables and the result handler expands the tags when it records
    // the finding.
    virtual std::string getRowHelpText() const;
    // Empty here; checks with a help address override it.
    virtual std::string getHelpLink() const;

    // `text` with every tag expanded; unchanged without a processor.
    std::string expandHelpText(const std::string& text) const;
    // Replaces the variable `name` (such as "#VALOR") in `text` by `value`
    // formatted by the data-type code `type`; nothing without a processor.
    void replaceVariable(std::string& text, const std::string& name, const std::string& value,
                         int32_t type) const;

    TagProcessor* getTagProcessor() const { return tagProcessor; }

protected:
    // Stored state keeps these in this order.
    std::string helpText;
    std::string rowHelpText;
    TagProcessor* tagProcessor;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
