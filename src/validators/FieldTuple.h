// The values of one row in the fields of one side of a reference, in the
// side's field order; also a side's list of field ids. Tuples order
// lexicographically, each value byte-wise (unsigned), a value that is a
// prefix of another first, and are equal only when every byte is.

#ifndef TARNEL_VALIDATORS_FIELDTUPLE_H
#define TARNEL_VALIDATORS_FIELDTUPLE_H

#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

class FieldTuple : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    FieldTuple() = default;
    virtual ~FieldTuple() = default;

    FieldTuple(const FieldTuple&) = default;
    FieldTuple& operator=(const FieldTuple&) = default;
    FieldTuple(FieldTuple&&) = default;
    FieldTuple& operator=(FieldTuple&&) = default;

    // One value: the value itself; otherwise "(a,b)", no spaces, no quotes.
    std::string toString() const;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

// The vector comparisons compare the strings through char_traits<char>,
// which orders bytes as unsigned char; shorter tuples that are prefixes
// come first.
inline bool operator<(const FieldTuple& a, const FieldTuple& b) {
    return static_cast<const std::vector<std::string>&>(a) <
           static_cast<const std::vector<std::string>&>(b);
}
inline bool operator==(const FieldTuple& a, const FieldTuple& b) {
    return static_cast<const std::vector<std::string>&>(a) ==
           static_cast<const std::vector<std::string>&>(b);
}
inline bool operator!=(const FieldTuple& a, const FieldTuple& b) { return !(a == b); }

#endif
