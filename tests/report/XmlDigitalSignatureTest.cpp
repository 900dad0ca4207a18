// The signed report is the user's file: one nested far deeper than any
// real report (TinyXML would exhaust the stack reading it) leaves the
// verifier without a document, as a malformed file does.

#include <gtest/gtest.h>

#include <string>

#include "DigitalSignatureContext.h"
#include "NestedXml.h"
#include "TempDir.h"
#include "XmlDigitalSignature.h"

namespace {

std::string reportNested(size_t levels) { return nestedXml("<informe>", "informe", levels); }

TEST(XmlDigitalSignatureTest, DeeplyNestedReportLeavesNoDocument) {
    TempDir dir{"tarnel-signature"};
    const XmlDigitalSignature readable(dir.write("normal.xml", reportNested(900)),
                                       DigitalSignatureContext(), false);
    EXPECT_NE(readable.getDocument().FirstChildElement("informe"), nullptr);

    const XmlDigitalSignature deep(dir.write("deep.xml", reportNested(60000)),
                                   DigitalSignatureContext(), false);
    EXPECT_EQ(deep.getDocument().FirstChild(), nullptr);
}

}  // namespace
