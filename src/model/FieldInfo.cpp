/*
 * Fills the record by plain copies; neither id, position nor type is checked here.
 */
#include "FieldInfo.h"

FieldInfo::FieldInfo() : name("invalido"), position(0xFFFFFFFFu), type(-1) {}

FieldInfo::FieldInfo(const std::string& id, const std::string& name, uint32_t position,
                     int32_t type)
    : id(id), name(name), position(position), type(type) {}
