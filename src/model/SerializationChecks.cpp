// Archive routines of the rule-language checks: row rules, uniqueness,
// required percentages and references with their sides. The row rule reads
// its formula back as text and parses it again; nothing else is rebuilt.

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include <cstdint>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "CrossFieldValidator.h"
#include "CrossFileValidator.h"
#include "CrossRowValidator.h"
#include "FieldInfoList.h"
#include "FieldTuple.h"
#include "HelpProvider.h"
#include "ReferenceFileInfo.h"
#include "SerializationSupport.h"
#include "ValReference.h"
#include "ValRequiredPercentage.h"
#include "ValRule.h"
#include "ValUnique.h"

using boost::serialization::base_object;

namespace tarnel {
// Empty on purpose: ensureSerializationLinked() calls it, and that reference makes the linker take
// this object file, with its class registrations, out of a static library.
void linkCheckSerialization() {}
}  // namespace tarnel

// A text archive holds values without member names, so each is read back purely by its place;
// moving, adding or dropping a line makes existing archives unreadable or shifts their values.
// base_object also registers the link between base and derived class, which loading through a base
// pointer needs.
template <class Archive>
void ValRule::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<CrossFieldValidator>(*this);
    ar & base_object<HelpProvider>(*this);
    ar & formula;
    ar & ruleName;
    ar & ruleId;
    ar & fieldId;
    ar & year;
    ar & month;
    ar & evaluateEmpty;
    // Goes through a fixed 32-bit integer, so the stored form does not depend on the member's own
    // type.
    tarnel::serializeAs<int32_t>(ar, parseError);
    ar & tags;
    ar & helpLink;
    ar & skipNoted;
    // The tree is not stored; parsing again also sets parseError afresh.
    if constexpr (Archive::is_loading::value)
        parse();
}

// The header line, field list and pass state are written by the CrossRowValidator base, so they
// are not repeated here.
template <class Archive>
void ValUnique::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<CrossRowValidator>(*this);
    ar & base_object<HelpProvider>(*this);
    ar & keyFieldIds;
    ar & fieldId;
    ar & repetitionCount;
}

// The percentage found and the line counts are stored as results; reading does not work them out
// again.
template <class Archive>
void ValRequiredPercentage::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<CrossRowValidator>(*this);
    ar & position;
    ar & fieldName;
    ar & requiredPercentage;
    ar & fieldId;
    ar & foundPercentage;
    ar & presentLines;
    ar & totalLines;
    ar & skipReason;
    ar & partialNoted;
}

template <class Archive>
void FieldTuple::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    // The tuple is itself a vector of strings. Passing it on as its base selects the library's
    // vector routine; passing *this would enter this routine again.
    ar & base_object<std::vector<std::string>>(*this);
}

// Positions and both texts are stored as they stand, and reading derives none of them from the
// field ids.
template <class Archive>
void ReferenceFileInfo::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & folder;
    ar & fileCode;
    ar & fieldIds;
    ar & condition;
    ar & fileName;
    ar & separator;
    ar & fieldInfoList;
    ar & positions;
    ar & positionsText;
    ar & fieldNamesText;
}

template <class Archive>
void ValReference::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<CrossFileValidator>(*this);
    ar & base_object<HelpProvider>(*this);
    ar & reserved;
    ar & origin;
    ar & referenceKind;
    ar & destinations;
    ar & nonBlocking;
    ar & year;
    ar & month;
    ar & tagValues;
    ar & performed;
    // Written correct, read, total: not the order they are held in.
    ar & correctRows;
    // With 90 correct, 95 read and 100 total rows the archive holds 90 95 100. Swapping two of
    // these lines would raise no error on reading, only exchange the counts.
    ar & readRows;
    ar & totalRows;
    ar & partialNoted;
}

// The routines' bodies are visible only in this source, so they are instantiated here for use by
// the others.
TARNEL_SERIALIZATION_INSTANTIATE(ValRule)
TARNEL_SERIALIZATION_INSTANTIATE(ValUnique)
TARNEL_SERIALIZATION_INSTANTIATE(ValRequiredPercentage)
TARNEL_SERIALIZATION_INSTANTIATE(FieldTuple)
TARNEL_SERIALIZATION_INSTANTIATE(ReferenceFileInfo)
TARNEL_SERIALIZATION_INSTANTIATE(ValReference)

BOOST_CLASS_EXPORT_IMPLEMENT(ValRule)
BOOST_CLASS_EXPORT_IMPLEMENT(ValUnique)
BOOST_CLASS_EXPORT_IMPLEMENT(ValRequiredPercentage)
BOOST_CLASS_EXPORT_IMPLEMENT(ValReference)
