// The reporting period the data files belong to, as the rules document
// states it: either a range of days or a whole month. The rules reader
// builds it; the file-set validator keeps it and the stored state persists
// it.

#ifndef TARNEL_MODEL_PERIOD_H
#define TARNEL_MODEL_PERIOD_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

class Period {
public:
    // Placeholder until a real period is copied in (or read from the
    // archive): empty texts and a mode of -1, which is neither mode.
    Period();
    // Decides the mode from the lengths of the dates only (the rules reader
    // checks their digits): 8 and 8 characters give mode 0, a range of days
    // "aaaammdd"; an empty start and 6 give mode 1, the month "aaaamm".
    // Any other pair throws std::runtime_error
    // "Unrecognized period mode with dates <iniDate> and <endDate>".
    Period(const std::string& id, const std::string& iniDate, const std::string& endDate);
    virtual ~Period() = default;

    Period(const Period&) = default;
    Period& operator=(const Period&) = default;

    int32_t getPeriodMode() const { return periodMode; }
    std::string getId() const { return id; }
    std::string getIniDate() const { return iniDate; }
    std::string getEndDate() const { return endDate; }
    // Empty unless the period adjusts an earlier one ("aaaamm" of it).
    std::string getOriginalPeriod() const { return originalPeriod; }
    void setOriginalPeriod(const std::string& period) { originalPeriod = period; }

private:
    // Stored state keeps these in this order.
    int32_t periodMode;
    std::string id;
    std::string iniDate;
    std::string endDate;
    std::string originalPeriod;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
