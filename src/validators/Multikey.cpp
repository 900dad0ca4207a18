#include "Multikey.h"

#include <algorithm>
#include <stdexcept>

namespace {

void requireSameSize(const Multikey& a, const Multikey& b) {
    if (a.size() != b.size()) {
        throw std::logic_error("Multikey: attempted to compare keys of different size");
    }
}

}  // namespace

// std::string compares through char_traits<char>, which orders bytes as
// unsigned char, so the standard comparisons already give the byte order.
bool Multikey::operator<(const Multikey& other) const {
    requireSameSize(*this, other);
    return std::lexicographical_compare(begin(), end(), other.begin(), other.end());
}

bool Multikey::operator==(const Multikey& other) const {
    requireSameSize(*this, other);
    return std::equal(begin(), end(), other.begin());
}
