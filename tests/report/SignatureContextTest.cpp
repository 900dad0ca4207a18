#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "AttachmentsValidator.h"
#include "DigitalSignatureContext.h"
#include "IFFirmaElectronica.h"
#include "ReportTestSupport.h"
#include "Util.h"

namespace {

TEST(SignatureContextTest, DuplicatesCollapseAndCopiesAreIndependent) {
    std::set<Certificate> certificates = {Certificate::fromUrl("https://b/x.pem"),
                                          Certificate::fromUrl("https://a/x.pem"),
                                          Certificate::fromUrl("https://b/x.pem")};
    std::set<AuthorizedSigner> signers = {AuthorizedSigner("1-9"), AuthorizedSigner("1-9"),
                                          AuthorizedSigner("01-9")};
    DigitalSignatureContext context(certificates, signers);
    ASSERT_EQ(context.getCertificates().size(), 2u);
    EXPECT_EQ(context.getCertificates().begin()->getUrl(), "https://a/x.pem");
    EXPECT_EQ(context.getAuthorizedSigners().size(), 2u);  // "01-9" is another signer

    DigitalSignatureContext empty;
    EXPECT_TRUE(empty.getCertificates().empty());
    EXPECT_TRUE(empty.getAuthorizedSigners().empty());
}

TEST(SignatureContextTest, CertificateIsFetchedOnceIntoItsFolder) {
    TempDir folder{"tarnel-report"};
    folder.write("source.pem", "-----BEGIN CERTIFICATE-----\n");
    Certificate certificate = Certificate::fromUrl("file://" + folder.file("source.pem"));
    certificate.setDirectory(folder.path());
    EXPECT_FALSE(certificate.isDownloaded());

    std::string expected = folder.path() + "/" + Util::sanitizeName(certificate.getUrl());
    EXPECT_EQ(certificate.getLocalPath(), expected);
    EXPECT_TRUE(certificate.isDownloaded());
    std::string content;
    ASSERT_TRUE(Util::readFile(expected, content));
    EXPECT_EQ(content, "-----BEGIN CERTIFICATE-----\n");

    boost::filesystem::remove(folder.file("source.pem"));
    EXPECT_EQ(certificate.getLocalPath(), expected);  // not fetched again
}

TEST(SignatureContextTest, AFailedFetchIsSilentAndTriedAgain) {
    TempDir folder{"tarnel-report"};
    Certificate certificate = Certificate::fromUrl("file://" + folder.file("later.pem"));
    certificate.setDirectory(folder.path());
    EXPECT_EQ(certificate.getLocalPath(), "");
    EXPECT_FALSE(certificate.isDownloaded());

    folder.write("later.pem", "pem");
    EXPECT_NE(certificate.getLocalPath(), "");
    EXPECT_TRUE(certificate.isDownloaded());
}

TEST(SignatureContextTest, SignatureStartsUncheckedAndSplitsItsLogs) {
    const struct {
        bool verbose;
        const char* shown;
    } cases[] = {{true, "a\nd\nb\n"}, {false, "a\nb\n"}};
    for (const auto& c : cases) {
        XmlDigitalSignature signature("/no/such/report.xml", DigitalSignatureContext(), c.verbose);
        EXPECT_EQ(signature.getErrorText(), "No validado");
        EXPECT_EQ(signature.getExpiryWarningDays(), -1);
        EXPECT_FALSE(signature.isCheckCertificate());
        EXPECT_EQ(signature.getDocument().RootElement(), nullptr);
        signature.appendLog("a\n", false);
        signature.appendLog("d\n", true);
        signature.appendLog("b\n", false);
        EXPECT_EQ(signature.getDetailedLog(), "a\nd\nb\n");
        EXPECT_EQ(signature.getLog(), c.shown);
    }

    TempDir folder{"tarnel-report"};
    folder.write("bad.xml", "<INFORME><a></INFORME>");
    XmlDigitalSignature malformed(folder.file("bad.xml"), DigitalSignatureContext(), true);
    EXPECT_EQ(malformed.getDocument().RootElement(), nullptr);

    IFFirmaElectronica loaded;
    EXPECT_FALSE(loaded.isRequired());
    EXPECT_EQ(loaded.getExpiryWarningDays(), 0);
    EXPECT_TRUE(loaded.getXmlDigitalSignature().isVerbose());
    EXPECT_EQ(loaded.getXmlDigitalSignature().getPath(), "");
}

TEST(AttachmentsValidatorTest, ValidatesAllAndAnswersForAll) {
    AttachmentsValidator attachments;
    RunContext run;
    EXPECT_FALSE(attachments.wasValidated());
    EXPECT_TRUE(attachments.validate("/d", run.context));
    EXPECT_TRUE(attachments.wasValidated());

    attachments.push_back(Attachment("c1.xml", "c1.xsd", "10", "Caja", "2015", "6"));
    attachments.push_back(Attachment("c2.xml", "c2.xsd", "10", "Caja", "2015", "6"));
    EXPECT_EQ(attachments[0].getTypeName(), "AttachmentValidator");
    EXPECT_EQ(attachments[1].getName(), "c2.xml");
    EXPECT_FALSE(attachments[1].isPresent());
    EXPECT_FALSE(attachments.hasWarnings());
    run.handler.addResult(&attachments[1], ADVERTENCIA, ARCHIVO, ARCHIVO_NO_EXISTE, "w");
    EXPECT_TRUE(attachments.hasWarnings());
    EXPECT_FALSE(attachments.hasErrors());
}

}  // namespace
