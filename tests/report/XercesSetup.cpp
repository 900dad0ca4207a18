// The schema checks of this program need the XML parser library.

#include "XercesEnvironment.h"

static ::testing::Environment* const kXerces =
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment());
