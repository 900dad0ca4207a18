// The results screen's tests run validations whose financial report and
// statistical tables need the XML parser library.

#include "XercesEnvironment.h"

static ::testing::Environment* const kXerces =
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment());
