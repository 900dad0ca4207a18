// Archive routines of the results model, the metadata, the help texts and
// the validator tree down to the property checks. Every routine names its
// bases first and then its members, in the one order used for writing and
// reading; the other two serialization sources hold the rule-language checks
// and the financial-report classes.

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "CrossFieldValidator.h"
#include "CrossFileValidator.h"
#include "CrossRowValidator.h"
#include "FieldInfo.h"
#include "FieldInfoList.h"
#include "FieldValidator.h"
#include "FileSetInfo.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "HelpProvider.h"
#include "PartialValidationOptions.h"
#include "Period.h"
#include "PropertyValidator.h"
#include "RowValidator.h"
#include "SerializationSupport.h"
#include "TagProcessor.h"
#include "ValDataType.h"
#include "ValInformeFinanciero.h"
#include "ValLength.h"
#include "ValResult.h"
#include "ValResultHandler.h"
#include "ValResultList.h"
#include "ValWhitespace.h"
#include "Validator.h"

using boost::serialization::base_object;

namespace tarnel {
void linkCheckSerialization();
void linkReportSerialization();

void ensureSerializationLinked() {
    linkCheckSerialization();
    linkReportSerialization();
}
}  // namespace tarnel

namespace {

// While a tree is read, every help text hands over the template processor
// that the archive created for it. In a tree written by the program they are
// all one processor, the result handler's; when the handler is read it takes
// that processor over, so the tree read back owns it and its help texts share
// it with the handler as they did before writing. A hand-built tree whose
// help texts used several processors comes back sharing the first one.
// When the reading fails before the handler, the archive drops the
// processors it made and the help texts read so far are left without one:
// the partial tree owns nothing it cannot free.
class LoadedTagProcessors {
public:
    LoadedTagProcessors() = default;
    LoadedTagProcessors(const LoadedTagProcessors&) = delete;
    LoadedTagProcessors& operator=(const LoadedTagProcessors&) = delete;
    ~LoadedTagProcessors() {
        std::vector<TagProcessor*> made;
        for (TagProcessor** slot : slots) {
            if (std::find(made.begin(), made.end(), *slot) == made.end())
                made.push_back(*slot);
            *slot = nullptr;
        }
        for (TagProcessor* processor : made)
            delete processor;
    }

    void add(TagProcessor** slot) {
        if (*slot != nullptr)
            slots.push_back(slot);
    }

    // The processor the handler is to own; null when no help text had one.
    // Every help text read so far points to it afterwards.
    TagProcessor* adopt() {
        if (slots.empty())
            return nullptr;
        TagProcessor* kept = *slots.front();
        std::vector<TagProcessor*> others;
        for (TagProcessor** slot : slots) {
            if (*slot != kept && std::find(others.begin(), others.end(), *slot) == others.end())
                others.push_back(*slot);
            *slot = kept;
        }
        for (TagProcessor* other : others)
            delete other;
        slots.clear();
        return kept;
    }

private:
    std::vector<TagProcessor**> slots;
};

}  // namespace

template <class Archive>
void ValResult::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & severity;
    ar & level;
    ar & type;
    ar & fileName;
    ar & row;
    tarnel::serializeAs<uint32_t>(ar, fieldPosition);
    ar & fieldId;
    ar & fieldName;
    ar & validatorText;
    ar & message;
    ar & tags;
}

template <class Archive>
void ValResultList::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & typeName;
    ar & displayName;
    ar & title;
    tarnel::serializeAs<uint32_t>(ar, limit);
    ar & results;
    ar & counts;
    ar & firstRows;
}

template <class Archive>
void FieldInfo::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & id;
    ar & name;
    ar & position;
    ar & type;
}

template <class Archive>
void FieldInfoList::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<std::map<std::string, FieldInfo>>(*this);
}

template <class Archive>
void FileSetInfo::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<std::map<std::string, FieldInfoList>>(*this);
}

template <class Archive>
void Period::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & periodMode;
    ar & id;
    ar & iniDate;
    ar & endDate;
    ar & originalPeriod;
}

template <class Archive>
void PartialValidationOptions::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & partial;
    ar & format;
    ar & rules;
    ar & requiredPercentages;
    ar & references;
    ar & xmlSummary;
}

template <class Archive>
void TagProcessor::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & periodYear;
    ar & periodMonth;
    ar & fileSetInfo;
    ar & rowValues;
    ar & fieldInfoList;
    ar & valueText;
}

template <class Archive>
void HelpProvider::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & helpText;
    ar & rowHelpText;
    ar & tagProcessor;
    if constexpr (Archive::is_loading::value)
        ar.template get_helper<LoadedTagProcessors>().add(&tagProcessor);
}

template <class Archive>
void ValResultHandler::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & fileSetInfo;
    ar & year;
    ar & month;
    ar & currentFile;
    tarnel::serializeAs<uint32_t>(ar, currentRow);
    tarnel::serializeAs<uint32_t>(ar, currentField);
    ar & validatorText;
    ar & fieldInfoList;
    ar & rowValues;
    ar & totals;
    ar & fileCounts;
    ar & limitReached;
    tarnel::serializeAs<uint32_t>(ar, errorLimit);
    if constexpr (Archive::is_loading::value) {
        if (TagProcessor* shared = ar.template get_helper<LoadedTagProcessors>().adopt())
            tagProcessor.reset(shared);
    }
}

template <class Archive>
void PropertyValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & name;
}

template <class Archive>
void CrossFieldValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & fieldInfoList;
}

template <class Archive>
void CrossRowValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & headerLine;
    ar & executed;
    ar & fieldInfoList;
    ar & pass;
}

template <class Archive>
void CrossFileValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & kind;
    ar & headerLine;
    ar & executed;
}

template <class Archive>
void ValDataType::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<PropertyValidator>(*this);
    ar & base_object<HelpProvider>(*this);
    tarnel::serializeAs<int32_t>(ar, dataType);
    ar & skipReported;
}

template <class Archive>
void ValLength::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<PropertyValidator>(*this);
    ar & base_object<HelpProvider>(*this);
    ar & maxLength;
    ar & dataType;
    ar & skipReported;
}

template <class Archive>
void ValWhitespace::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<PropertyValidator>(*this);
    ar & base_object<HelpProvider>(*this);
    ar & dataType;
    ar & skipReported;
}

template <class Archive>
void FieldValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    tarnel::serializeAs<uint32_t>(ar, position);
    ar & propertyValidators;
}

template <class Archive>
void RowValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & base_object<HelpProvider>(*this);
    ar & separator;
    ar & fieldCount;
    ar & fieldInfoList;
    ar & fieldValidators;
    // Every entry is one of fieldValidators, so it is written as a reference
    // and reads back as the same object.
    ar & selectedFieldValidators;
    ar & crossFieldValidators;
}

template <class Archive>
void FileValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & fieldInfoList;
    ar & fileName;
    tarnel::serializeReserved<std::string>(ar, std::string());
    ar & required;
    ar & headerLine;
    ar & rowCount;
    ar & validRowCount;
    ar & processed;
    ar & found;
    ar & properties;
    ar & rowValidator;
    ar & crossRowValidators;
}

template <class Archive>
void FileSetValidator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & validationTime;
    ar & loadError;
    ar & loadErrorFlag;
    ar & directory;
    ar & period;
    ar & attachments;
    ar & financialReport;
    tarnel::serializeReserved<bool>(ar, false);
    ar & properties;
    ar & fileValidators;
    ar & crossFileValidators;
    ar & resultHandler;
    ar & options;
}

template <class Archive>
void Validator::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & validationTime;
    ar & loadErrorFlag;
    ar & loadError;
    ar & sendingStarted;
    if constexpr (Archive::is_loading::value) {
        // The root owns the file set it reads; one it held before is replaced.
        delete fileSet;
        fileSet = nullptr;
    }
    ar & fileSet;
}

TARNEL_SERIALIZATION_INSTANTIATE(ValResult)
TARNEL_SERIALIZATION_INSTANTIATE(ValResultList)
TARNEL_SERIALIZATION_INSTANTIATE(FieldInfo)
TARNEL_SERIALIZATION_INSTANTIATE(FieldInfoList)
TARNEL_SERIALIZATION_INSTANTIATE(FileSetInfo)
TARNEL_SERIALIZATION_INSTANTIATE(Period)
TARNEL_SERIALIZATION_INSTANTIATE(PartialValidationOptions)
TARNEL_SERIALIZATION_INSTANTIATE(TagProcessor)
TARNEL_SERIALIZATION_INSTANTIATE(HelpProvider)
TARNEL_SERIALIZATION_INSTANTIATE(ValResultHandler)
TARNEL_SERIALIZATION_INSTANTIATE(PropertyValidator)
TARNEL_SERIALIZATION_INSTANTIATE(CrossFieldValidator)
TARNEL_SERIALIZATION_INSTANTIATE(CrossRowValidator)
TARNEL_SERIALIZATION_INSTANTIATE(CrossFileValidator)
TARNEL_SERIALIZATION_INSTANTIATE(ValDataType)
TARNEL_SERIALIZATION_INSTANTIATE(ValLength)
TARNEL_SERIALIZATION_INSTANTIATE(ValWhitespace)
TARNEL_SERIALIZATION_INSTANTIATE(FieldValidator)
TARNEL_SERIALIZATION_INSTANTIATE(RowValidator)
TARNEL_SERIALIZATION_INSTANTIATE(FileValidator)
TARNEL_SERIALIZATION_INSTANTIATE(FileSetValidator)
TARNEL_SERIALIZATION_INSTANTIATE(Validator)

BOOST_CLASS_EXPORT_IMPLEMENT(ValDataType)
BOOST_CLASS_EXPORT_IMPLEMENT(ValLength)
BOOST_CLASS_EXPORT_IMPLEMENT(ValWhitespace)
