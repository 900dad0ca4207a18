// Expands the message and help templates of the checks. One lives inside
// the run's result handler, which keeps it told of the period, the field
// lists and the current row; every HelpProvider points to it. Tags are
// #NOMBRE_CAMPO(id), #VALOR(id) and #FORMULA{formula}; plain variables such
// as #VALOR belong to the check that owns them (replaceVariable).
//
// Text put into a template (a variable's value, a tag's result) is never
// expanded as a tag itself: a data value holding "#FORMULA{" is shown as
// written. To make that hold across replaceVariable and process, inserted
// text that could form a tag carries a marker byte (0x1A) after each "#";
// process removes the markers from its result.

#ifndef TARNEL_VALIDATORS_TAGPROCESSOR_H
#define TARNEL_VALIDATORS_TAGPROCESSOR_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "FileSetInfo.h"

// The data source of one kind of tag; the key is the text between the tag's
// brackets. False means nothing was found for it.
class ContextDataGetter {
public:
    virtual ~ContextDataGetter() = default;
    virtual bool getData(const std::string& key, std::string& out) = 0;
};

// The display name of a field of any data file (the first file by code that
// has the id).
class FieldNameDataGetter : public ContextDataGetter {
public:
    explicit FieldNameDataGetter(const FileSetInfo& fileSetInfo) : fileSetInfo(fileSetInfo) {}
    bool getData(const std::string& key, std::string& out) override;

private:
    const FileSetInfo& fileSetInfo;
};

// A field's value in the current row; integer and decimal values in Spanish
// form (1.234.567, 1.234,5).
class ValueDataGetter : public ContextDataGetter {
public:
    ValueDataGetter(const std::vector<std::string>& rowValues, const FieldInfoList& fields)
        : rowValues(rowValues), fields(fields) {}
    bool getData(const std::string& key, std::string& out) override;

private:
    const std::vector<std::string>& rowValues;
    const FieldInfoList& fields;
};

// The value of a formula on the current row. Failures print a line on
// standard output and answer false.
class FormulaDataGetter : public ContextDataGetter {
public:
    FormulaDataGetter(const std::string& periodYear, const std::string& periodMonth,
                      const std::string& valueText, const std::vector<std::string>& rowValues,
                      const FieldInfoList& fields)
        : periodYear(periodYear), periodMonth(periodMonth), valueText(valueText),
          rowValues(rowValues), fields(fields) {}
    bool getData(const std::string& key, std::string& out) override;

private:
    const std::string& periodYear;
    const std::string& periodMonth;
    const std::string& valueText;
    const std::vector<std::string>& rowValues;
    const FieldInfoList& fields;
};

class TagProcessor {
public:
    TagProcessor() = default;
    virtual ~TagProcessor() = default;

    void setPeriod(const std::string& year, const std::string& month);
    // The id that "#A" names inside formula tags.
    void setValueText(const std::string& text);
    void clearValueText() { valueText.clear(); }
    // Copies the values: they are the current row's until the next call.
    void setRowValues(const std::vector<std::string>& values);
    // Reads the current row from `values` itself, without a copy, until
    // keepRowValues() or the next setRowValues()/bindRowValues(); the
    // caller keeps the vector alive until then and changes it only to make
    // it the next row.
    void bindRowValues(const std::vector<std::string>& values) { boundRow = &values; }
    // Copies the bound row, if any, and stops reading from it.
    void keepRowValues();
    void setFieldInfoList(const FieldInfoList& fields);
    void setFileSetInfo(const FileSetInfo& info);

    // Replaces the variable `name` in `text` by `value`. With data-type code
    // 1 (an integer value) or 3 (a decimal value) every "." becomes ","; no
    // thousands separators. An occurrence followed by "(" and, later, ")"
    // is a tag call and stays. The inserted value is not searched again.
    void replaceVariable(std::string& text, const std::string& name, const std::string& value,
                         int32_t type) const;

    // The text with its #NOMBRE_CAMPO, #VALOR and #FORMULA tags expanded, in
    // that order; a tag whose key yields nothing becomes
    // "[campo desconocido id KEY]", one without its closing bracket stays.
    std::string process(const std::string& text) const;

    const std::string& getPeriodYear() const { return periodYear; }
    const std::string& getPeriodMonth() const { return periodMonth; }
    const FileSetInfo& getFileSetInfo() const { return fileSetInfo; }
    const std::vector<std::string>& getRowValues() const {
        return boundRow != nullptr ? *boundRow : rowValues;
    }
    const FieldInfoList& getFieldInfoList() const { return fieldInfoList; }
    const std::string& getValueText() const { return valueText; }

private:
    // Stored state keeps these in this order.
    std::string periodYear;
    std::string periodMonth;
    FileSetInfo fileSetInfo;
    std::vector<std::string> rowValues;
    FieldInfoList fieldInfoList;
    std::string valueText;
    // The row read in place of rowValues while a pass binds it; never stored.
    const std::vector<std::string>* boundRow = nullptr;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
