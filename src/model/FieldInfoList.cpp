/*
 * Stores fields by id, so looking one up by column means a linear scan in id order.
 */
#include "FieldInfoList.h"

void FieldInfoList::add(const FieldInfo& field) {
    (*this)[field.getId()] = field;
}

bool FieldInfoList::findIdByPosition(uint32_t position, std::string& id) const {
    for (const auto& entry : *this) {
        if (entry.second.getPosition() == position) {
            id = entry.second.getId();
            return true;
        }
    }
    return false;
}
