/*
 * Turns a tuple into text; a single value stays bare, an empty tuple gives "()".
 */
#include "FieldTuple.h"

std::string FieldTuple::toString() const {
    if (size() == 1) return front();
    std::string text = "(";
    for (size_t i = 0; i < size(); ++i) {
        if (i > 0) text += ",";
        text += (*this)[i];
    }
    text += ")";
    return text;
}
