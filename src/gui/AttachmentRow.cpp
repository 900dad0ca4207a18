/*
 * Derives one attachment's display texts once, at construction.
 */
#include "AttachmentRow.h"

#include "Attachment.h"
#include "ResultMarkup.h"

// compliance is built from complies, so complies must stay declared before it in the class.
AttachmentRow::AttachmentRow(const Attachment& attachment)
    : name(attachment.getName()),
      complies(!attachment.hasErrors() && !attachment.hasNonBlockingErrors()),
      compliance(ResultMarkup::outcome(complies ? "Sí" : "No", complies)) {
    if (!attachment.getResults().empty()) message = attachment.getResults().front().getMessage();
}
