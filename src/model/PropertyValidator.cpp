/*
 * Starts the base list; `name` stays empty until a derived check sets it.
 */
#include "PropertyValidator.h"

PropertyValidator::PropertyValidator() : ValResultList("PropertyValidator", 100) {}
