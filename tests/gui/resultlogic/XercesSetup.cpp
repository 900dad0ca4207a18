// The runs of these tests check the financial report and the statistical
// tables, which need the XML parser library.

#include "XercesEnvironment.h"

static ::testing::Environment* const kXerces =
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment());
