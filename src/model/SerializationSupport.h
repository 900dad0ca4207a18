// What the archive routines of the validator tree share: the text forms of
// the GMP integer and the file path, the keys under which the checks that
// travel behind base pointers are known, and the link anchor that keeps the
// routines in the program. Only the serialization sources and the results
// output include it; the class headers stay free of the archive library.

#ifndef TARNEL_MODEL_SERIALIZATIONSUPPORT_H
#define TARNEL_MODEL_SERIALIZATIONSUPPORT_H

#include <string>

#include <boost/archive/archive_exception.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/version.hpp>
#include <gmpxx.h>

// A big integer is one text, base 10 with a leading "-" when negative. A
// text that is not a number is not reported: the value is whatever GMP left.
namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& archive, const mpz_class& value, const unsigned int) {
    const std::string text = value.get_str(10);
    archive << text;
}

template <class Archive>
void load(Archive& archive, mpz_class& value, const unsigned int) {
    std::string text;
    archive >> text;
    value.set_str(text, 10);
}

// A path is its string as held; it is read back by appending that text to
// an empty path.
template <class Archive>
void save(Archive& archive, const boost::filesystem::path& value, const unsigned int) {
    const std::string text = value.string();
    archive << text;
}

template <class Archive>
void load(Archive& archive, boost::filesystem::path& value, const unsigned int) {
    std::string text;
    archive >> text;
    value = boost::filesystem::path();
    value /= text;
}

}  // namespace serialization
}  // namespace boost

BOOST_SERIALIZATION_SPLIT_FREE(mpz_class)
BOOST_SERIALIZATION_SPLIT_FREE(boost::filesystem::path)

namespace tarnel {

// Writes `value` as the type `Stored` and reads it back into `value`: the
// archive keeps some signed members as unsigned and the reverse (a -1 row
// is written 4294967295 and reads back as -1).
template <class Stored, class Archive, class Held>
void serializeAs(Archive& archive, Held& value) {
    Stored stored = static_cast<Stored>(value);
    archive & stored;
    if (Archive::is_loading::value)
        value = static_cast<Held>(stored);
}

// Every class is at version 0 unless it says otherwise below. The library
// no longer refuses a newer version by itself, and reading a layout it does
// not know would fill the tree with garbage; so each routine refuses a
// version above its `newest`.
inline void requireKnownVersion(const unsigned int version, const unsigned int newest = 0) {
    if (version > newest)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_class_version));
}

// A member that the stored form keeps but the class no longer has: written
// with its fixed value, read and dropped.
template <class Value, class Archive>
void serializeReserved(Archive& archive, const Value& fixed) {
    Value value = fixed;
    archive & value;
}

// Call before writing or reading a tree. The routines of the checks are only
// reached at run time through their keys, so a static library would drop
// them without a reference from the code that archives.
void ensureSerializationLinked();

}  // namespace tarnel

// The classes written through a pointer to one of their bases, and Operando,
// which is registered all the same so that its objects are tracked. The keys
// are the class names; every source that archives must see them.
class ValDataType;
class ValLength;
class ValWhitespace;
class ValRule;
class ValUnique;
class ValRequiredPercentage;
class ValReference;
class ValInformeFinanciero;
class IFCuadraturaArchivoPlano;
class IFCuadraturaEntreElementos;
class IFCuadraturaValorFijo;
class IFCuadraturaEntreArchivos;
class Operando;

BOOST_CLASS_EXPORT_KEY(ValDataType)
BOOST_CLASS_EXPORT_KEY(ValLength)
BOOST_CLASS_EXPORT_KEY(ValWhitespace)
BOOST_CLASS_EXPORT_KEY(ValRule)
BOOST_CLASS_EXPORT_KEY(ValUnique)
BOOST_CLASS_EXPORT_KEY(ValRequiredPercentage)
BOOST_CLASS_EXPORT_KEY(ValReference)
BOOST_CLASS_EXPORT_KEY(ValInformeFinanciero)
BOOST_CLASS_EXPORT_KEY(IFCuadraturaArchivoPlano)
BOOST_CLASS_EXPORT_KEY(IFCuadraturaEntreElementos)
BOOST_CLASS_EXPORT_KEY(IFCuadraturaValorFijo)
BOOST_CLASS_EXPORT_KEY(IFCuadraturaEntreArchivos)
BOOST_CLASS_EXPORT_KEY(Operando)

// Version 1 added the attachment's results.
class Attachment;
BOOST_CLASS_VERSION(Attachment, 1)

// Each archiving source defines the routines of its classes for the two
// archives the program uses.
#define TARNEL_SERIALIZATION_INSTANTIATE(T)                                             \
    template void T::serialize<boost::archive::text_oarchive>(                         \
        boost::archive::text_oarchive&, const unsigned int);                            \
    template void T::serialize<boost::archive::text_iarchive>(                         \
        boost::archive::text_iarchive&, const unsigned int);

#endif
