// The runs of this program inside the test process check XML against
// schemas: the XML parser library is started once.

#include "XercesEnvironment.h"

static ::testing::Environment* const kXerces =
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment());
