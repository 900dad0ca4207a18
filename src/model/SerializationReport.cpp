// Archive routines of the financial report, its reconciliations, its
// signature check and the statistical-table attachments. Parsed report
// documents, links to the owning report and the signature context are not
// stored; a flat-file aggregate parses its condition again when read.

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "Attachment.h"
#include "AttachmentsValidator.h"
#include "CrossFileValidator.h"
#include "CrossRowValidator.h"
#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreArchivos.h"
#include "IFCuadraturaEntreElementos.h"
#include "IFCuadraturaValorFijo.h"
#include "IFFirmaElectronica.h"
#include "OpArchivoPlano.h"
#include "SerializationSupport.h"
#include "ValInformeFinanciero.h"
#include "ValResultList.h"
#include "XmlDigitalSignature.h"

using boost::serialization::base_object;

namespace tarnel {
// The empty body is enough: a call from another source makes the linker take this object file out
// of a static library, and the instantiations and export registrations at the end come with it. It
// has to stay an ordinary function defined in this source; made inline in a header, it would pull
// in nothing.
void linkReportSerialization() {}
}  // namespace tarnel

template <class Archive>
void AttachmentsValidator::serialize(Archive& ar, const unsigned int version) {
    // In each routine here this check runs before any member is touched, so an unknown layout
    // throws while the object is still unchanged. When writing, the library passes the current
    // class version, so the check can fail only on reading.
    tarnel::requireKnownVersion(version);
    // A text archive holds values without member names, so reading matches them purely by
    // position. The order of these lines is therefore the stored format, in every routine of this
    // source: moving, adding or removing one shifts everything read after it. The vector base
    // writes its element count and then each Attachment through the routine below.
    ar & base_object<std::vector<Attachment>>(*this);
    ar & validated;
}

// The expected header texts are not stored. Version 0 had no results: a
// table read from it shows none.
template <class Archive>
void Attachment::serialize(Archive& ar, const unsigned int version) {
    // The 1 has to match BOOST_CLASS_VERSION for Attachment in SerializationSupport.h. If only the
    // macro were raised to 2, this line would throw even on writing.
    tarnel::requireKnownVersion(version, 1);
    ar & nombre;
    ar & schemaName;
    ar & present;
    // Writing passes version 1, so new archives contain the results. They come after the three
    // older members because a version 0 archive ends there: reading one stops after `present` and
    // leaves the base as constructed.
    if (version >= 1)
        ar & base_object<ValResultList>(*this);
}

template <class Archive>
void ValInformeFinanciero::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    // Going through base_object, not a direct call to the base routine, lets the library write the
    // base's own version and learn the base relation it needs to restore this class through a base
    // pointer.
    ar & base_object<CrossFileValidator>(*this);
    ar & cuadraturas1;
    ar & cuadraturas2;
    ar & cuadraturas3;
    ar & cuadraturas4;
    ar & firmaElectronica;
    ar & basePath;
    ar & year;
    ar & month;
    ar & expectedEntity;
    ar & fileValidity;
    ar & schemaPath;
    ar & xmlPath;
    ar & fileName;
    ar & dataFolder;
}

template <class Archive>
void IFFirmaElectronica::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & required;
    ar & expiryWarningDays;
    ar & xmlDigitalSignature;
}

template <class Archive>
void XmlDigitalSignature::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & detailedLog;
    ar & log;
    ar & path;
    ar & checkCertificate;
    // IFFirmaElectronica stores a member of the same name; each is written and read back
    // separately.
    ar & expiryWarningDays;
    ar & reserved;
    ar & valid;
    ar & signaturePresent;
    ar & certificateExpiring;
    ar & secondsToExpiry;
    ar & statusText;
    ar & xmlsecOutput;
}

template <class Archive>
void IFCuadraturaArchivoPlano::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<CrossRowValidator>(*this);
    ar & zoneId;
    ar & operation;
    ar & fileName;
    ar & separator;
    ar & reportPath;
    // The two compared values are stored as results, and reading does not compute them again.
    ar & informeValue;
    ar & fileValue;
}

template <class Archive>
void Operando::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & elementId;
    ar & sign;
}

template <class Archive>
void IFCuadraturaEntreElementos::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    ar & zoneId;
    ar & totalElementId;
    ar & operador;
    ar & operandos;
    ar & reportPath;
    ar & totalValue;
    ar & operandSum;
}

template <class Archive>
void IFCuadraturaValorFijo::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<ValResultList>(*this);
    // The values come before the identifiers here, unlike in the other reconciliations, so this
    // order can't be aligned with theirs without breaking existing archives.
    ar & elementValue;
    ar & fixedValue;
    ar & zoneId;
    ar & elementId;
    ar & valor;
    ar & reportPath;
}

template <class Archive>
void IFCuadraturaEntreArchivos::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & base_object<CrossFileValidator>(*this);
    ar & regla;
    ar & descripcion;
    ar & operations;
    ar & satisfied;
    ar & variables;
    ar & partialReported;
}

template <class Archive>
void OpArchivoPlano::serialize(Archive& ar, const unsigned int version) {
    tarnel::requireKnownVersion(version);
    ar & id;
    ar & idArchivo;
    ar & directory;
    ar & fileName;
    ar & fields;
    ar & separator;
    ar & condicion;
    ar & operacion;
    ar & descripcion;
    ar & operandos;
    ar & year;
    ar & month;
    // prepare() has to stay behind this last member, since it works from what was just read,
    // `condicion` among it. The `if constexpr` drops the call when writing, so saving leaves the
    // object as it was.
    ar & total;
    // The parse tree is not stored: parse the condition again, as a copy
    // does, with a context on this object's own field maps.
    if constexpr (Archive::is_loading::value)
        prepare();
}

// The routines are templates defined only in this source, so each class needs a line here for both
// text archives; otherwise archiving it elsewhere fails to link. Explicit instantiation may name
// the private serialize members. The export lines that follow register classes with the archive
// types whose headers are included above them.
TARNEL_SERIALIZATION_INSTANTIATE(AttachmentsValidator)
TARNEL_SERIALIZATION_INSTANTIATE(Attachment)
TARNEL_SERIALIZATION_INSTANTIATE(ValInformeFinanciero)
TARNEL_SERIALIZATION_INSTANTIATE(IFFirmaElectronica)
TARNEL_SERIALIZATION_INSTANTIATE(XmlDigitalSignature)
TARNEL_SERIALIZATION_INSTANTIATE(IFCuadraturaArchivoPlano)
TARNEL_SERIALIZATION_INSTANTIATE(Operando)
TARNEL_SERIALIZATION_INSTANTIATE(IFCuadraturaEntreElementos)
TARNEL_SERIALIZATION_INSTANTIATE(IFCuadraturaValorFijo)
TARNEL_SERIALIZATION_INSTANTIATE(IFCuadraturaEntreArchivos)
TARNEL_SERIALIZATION_INSTANTIATE(OpArchivoPlano)

BOOST_CLASS_EXPORT_IMPLEMENT(ValInformeFinanciero)
BOOST_CLASS_EXPORT_IMPLEMENT(IFCuadraturaArchivoPlano)
BOOST_CLASS_EXPORT_IMPLEMENT(IFCuadraturaEntreElementos)
BOOST_CLASS_EXPORT_IMPLEMENT(IFCuadraturaValorFijo)
BOOST_CLASS_EXPORT_IMPLEMENT(IFCuadraturaEntreArchivos)
BOOST_CLASS_EXPORT_IMPLEMENT(Operando)
