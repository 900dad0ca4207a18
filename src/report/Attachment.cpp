#include "Attachment.h"

Attachment::Attachment() : ValResultList("AttachmentValidator", 100), present(false) {}

Attachment::Attachment(const std::string& nombre, const std::string& schemaName,
                       const std::string& expectedEntityCode,
                       const std::string& expectedEntityName, const std::string& expectedYear,
                       const std::string& expectedMonth)
    : ValResultList("AttachmentValidator", 100),
      nombre(nombre),
      schemaName(schemaName),
      expectedEntityCode(expectedEntityCode),
      expectedEntityName(expectedEntityName),
      expectedYear(expectedYear),
      expectedMonth(expectedMonth),
      present(false) {}

bool Attachment::validate(const std::string& /*folder*/, ValidationContext& /*context*/) {
    // Presence, schema and header checks are not built yet; nothing is
    // recorded and nothing failed.
    return true;
}
