// A file's fields written as one table, for tests that need a field list:
// fieldTable({{"1", "Monto", 0, 3}, {"2", "Glosa", 1, 2}}) (id, name, column, type).

#ifndef TARNEL_TESTS_COMMON_FIELDTABLE_H
#define TARNEL_TESTS_COMMON_FIELDTABLE_H

#include <initializer_list>

#include "FieldInfo.h"
#include "FieldInfoList.h"

inline FieldInfoList fieldTable(std::initializer_list<FieldInfo> fields) {
    FieldInfoList list;
    for (const FieldInfo& field : fields) list.add(field);
    return list;
}

#endif
