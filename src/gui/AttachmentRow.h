// What the statistical-tables tab shows of one attachment: its name,
// whether it complies and the message its details button shows. Free of
// the toolkit; TabCuadrosEstadisticos lays it out.

#ifndef TARNEL_GUI_ATTACHMENTROW_H
#define TARNEL_GUI_ATTACHMENTROW_H

#include <string>

class Attachment;

class AttachmentRow {
public:
    explicit AttachmentRow(const Attachment& attachment);
    virtual ~AttachmentRow() = default;

    std::string name;
    // No ERROR and no ERROR_NO_BLOQUEANTE result: warnings, information and
    // skipped checks do not count against it.
    bool complies;
    std::string compliance;  // markup: a green "Sí" or a red "No"
    // The first stored result's message; empty when none is stored.
    std::string message;
};

#endif
