// The key of one row for the uniqueness check: one value per key field, in
// the check's key order. Keys order lexicographically, each value byte-wise
// (unsigned), a value that is a prefix of another first. The check itself
// stores keys in a compact form; this class is the key as callers see it.

#ifndef TARNEL_VALIDATORS_MULTIKEY_H
#define TARNEL_VALIDATORS_MULTIKEY_H

#include <string>
#include <vector>

class Multikey : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    Multikey() = default;
    virtual ~Multikey() = default;

    Multikey(const Multikey&) = default;
    Multikey& operator=(const Multikey&) = default;
    Multikey(Multikey&&) = default;
    Multikey& operator=(Multikey&&) = default;

    // All keys of one check have as many values as it has key fields:
    // comparing keys of different sizes is a programming error and throws
    // std::logic_error.
    bool operator<(const Multikey& other) const;
    bool operator==(const Multikey& other) const;
    bool operator!=(const Multikey& other) const { return !(*this == other); }
};

#endif
