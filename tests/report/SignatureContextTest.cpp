/*
 * Exercises the signature settings, the fetching of certificates and the list of attachments.
 * Certificates and signers are collected in sets that make up a DigitalSignatureContext, which an
 * XmlDigitalSignature is built with. A certificate gets its folder through setDirectory() and is
 * fetched when getLocalPath() is called, so the tests watch the folder and the server's request
 * log to see what a call did. Findings for attachments go through the run's handler, and the list
 * then answers for its elements.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "AttachmentsValidator.h"
#include "DigitalSignatureContext.h"
#include "IFFirmaElectronica.h"
#include "RefusedPort.h"
#include "ReportTestSupport.h"
#include "SharedServerTest.h"
#include "Util.h"

namespace {

// Sets drop repeats and sort: b, a, b leaves two certificates with a in front, and signers are
// told apart by their text, so "1-9" twice counts once.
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

// The file a certificate fetched from `url` gets in `folder`.
std::string expectedFile(const std::string& folder, const std::string& url) {
    // Only the first 100 characters of the sanitised address are kept, to bound the length of the
    // name. The MD5 is taken over the whole address, so addresses that differ only past the cut,
    // or only in replaced characters, still get different names.
    return folder + "/" + Util::sanitizeName(url).substr(0, 100) + "_" + Util::md5(url) + ".pem";
}

// Fetches from the test server, which hands out what serve() puts there
// under /files/NAME.
class CertificateFetchTest : public SharedServerTest<CertificateFetchTest> {
protected:
    // Writing a name again replaces its content. The server state is static and so outlives a
    // single test, which is why the tests use names of their own.
    static void serve(const std::string& name, const std::string& content) {
        boost::filesystem::create_directories(server_->stateDir() + "/files");
        std::ofstream(server_->stateDir() + "/files/" + name, std::ios::binary) << content;
    }
};

size_t filesIn(const std::string& folder) {
    size_t count = 0;
    for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) ++count;
    return count;
}

TEST_F(CertificateFetchTest, CertificateIsFetchedOnceIntoItsFolder) {
    TempDir data{"tarnel-report"};
    serve("source.pem", "-----BEGIN CERTIFICATE-----\n");
    Certificate certificate = Certificate::fromUrl(server_->url("/files/source.pem"));
    const std::string folder = data.file("tmp");  // not there yet
    // Setting the folder fetches nothing. The folder does not exist at this point and is made by
    // the first fetch.
    certificate.setDirectory(folder);
    EXPECT_FALSE(certificate.isDownloaded());

    const std::string expected = expectedFile(folder, certificate.getUrl());
    // This call does the download; isDownloaded() merely tells whether it has happened, hence
    // false above and true below.
    EXPECT_EQ(certificate.getLocalPath(), expected);
    EXPECT_TRUE(certificate.isDownloaded());
    std::string content;
    ASSERT_TRUE(Util::readFile(expected, content));
    EXPECT_EQ(content, "-----BEGIN CERTIFICATE-----\n");
    EXPECT_EQ(filesIn(folder), 1u);  // no temporary left beside it

    // The count is taken after the first fetch, and the source is then removed. A second request
    // would both lengthen the log and get a 404, so the same path with the same count shows that
    // the local file was used.
    const size_t requests = server_->requestLog().size();
    boost::filesystem::remove(server_->stateDir() + "/files/source.pem");
    EXPECT_EQ(certificate.getLocalPath(), expected);  // not fetched again
    EXPECT_EQ(server_->requestLog().size(), requests);
}

TEST_F(CertificateFetchTest, AFailedFetchIsSilentAndTriedAgain) {
    TempDir folder{"tarnel-report"};
    Certificate certificate = Certificate::fromUrl(server_->url("/files/later.pem"));
    certificate.setDirectory(folder.path());
    // Failure is told by an empty path, not by an exception, and the folder stays empty. The
    // failure is not remembered: once the file is served, the same object fetches it.
    EXPECT_EQ(certificate.getLocalPath(), "");  // 404: the error page is not kept
    EXPECT_FALSE(certificate.isDownloaded());
    EXPECT_EQ(filesIn(folder.path()), 0u);

    serve("later.pem", "pem");
    EXPECT_EQ(certificate.getLocalPath(), expectedFile(folder.path(), certificate.getUrl()));
    EXPECT_TRUE(certificate.isDownloaded());
}

TEST(CertificateFetch, OnlyWebAddressesAreFetched) {
    TempDir folder{"tarnel-report"};
    const std::string local = folder.write("local.pem", "-----BEGIN CERTIFICATE-----\n");
    const int port = refusedPort();
    ASSERT_NE(port, 0);
    for (const std::string& url :
         {"file://" + local, "http://127.0.0.1:" + std::to_string(port) + "/ca.pem",
          std::string("ftp://127.0.0.1/ca.pem")}) {
        Certificate certificate = Certificate::fromUrl(url);
        certificate.setDirectory(folder.path());
        EXPECT_EQ(certificate.getLocalPath(), "") << url;
        EXPECT_FALSE(certificate.isDownloaded()) << url;
    }
    EXPECT_EQ(filesIn(folder.path()), 1u);  // local.pem alone
}

TEST_F(CertificateFetchTest, AddressesThatSanitiseAlikeGetFilesOfTheirOwn) {
    TempDir folder{"tarnel-report"};
    serve("ca.pem", "pem");
    // Long enough that the query runs past the 100 characters kept in the file name.
    const std::string long_query(300, 'q');
    const std::vector<std::string> urls = {server_->url("/files/ca.pem?v=1.0"),
                                           server_->url("/files/ca.pem?v=1/0"),
                                           server_->url("/files/ca.pem?" + long_query)};
    // A set, so two addresses sharing one file would leave fewer than three paths.
    std::set<std::string> paths;
    for (const std::string& url : urls) {
        Certificate certificate = Certificate::fromUrl(url);
        certificate.setDirectory(folder.path());
        const std::string path = certificate.getLocalPath();
        EXPECT_EQ(path, expectedFile(folder.path(), url));
        EXPECT_TRUE(Util::fileExists(path));
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), 3u);
    // 100 characters of address, "_", 32 hex digits of MD5 and ".pem" make 137, however long the
    // address is.
    EXPECT_EQ(boost::filesystem::path(expectedFile(folder.path(), urls[2])).filename().string().size(),
              100u + 1u + 32u + 4u);
}

TEST(SignatureContextTest, SignatureStartsUncheckedAndSplitsItsLogs) {
    const struct {
        bool verbose;
        const char* shown;
    } cases[] = {{true, "a\nd\nb\n"}, {false, "a\nb\n"}};
    for (const auto& c : cases) {
        // A path without a file does not stop construction: the document is just left without a
        // root element, as it is for malformed XML further down.
        XmlDigitalSignature signature("/no/such/report.xml", DigitalSignatureContext(), c.verbose);
        EXPECT_EQ(signature.getErrorText(), "No validado");
        EXPECT_EQ(signature.getExpiryWarningDays(), -1);
        EXPECT_FALSE(signature.isCheckCertificate());
        EXPECT_EQ(signature.getDocument().RootElement(), nullptr);
        signature.appendLog("a\n", false);
        // The second argument marks an entry as detail. getDetailedLog() keeps such entries in
        // either mode, while getLog() leaves them out unless the signature is verbose.
        signature.appendLog("d\n", true);
        signature.appendLog("b\n", false);
        EXPECT_EQ(signature.getDetailedLog(), "a\nd\nb\n");
        EXPECT_EQ(signature.getLog(), c.shown);
    }

    TempDir folder{"tarnel-report"};
    folder.write("bad.xml", "<INFORME><a></INFORME>");
    XmlDigitalSignature malformed(folder.file("bad.xml"), DigitalSignatureContext(), true);
    EXPECT_EQ(malformed.getDocument().RootElement(), nullptr);

    // The defaults differ from those of a signature built directly: the warning days are 0 here
    // and -1 above.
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
    // An empty list passes, and still counts as validated afterwards.
    EXPECT_TRUE(attachments.validate("/d", run.context));
    EXPECT_TRUE(attachments.wasValidated());

    attachments.push_back(Attachment("c1.xml", "c1.xsd", "10", "Caja", "2015", "6"));
    attachments.push_back(Attachment("c2.xml", "c2.xsd", "10", "Caja", "2015", "6"));
    EXPECT_EQ(attachments[0].getTypeName(), "AttachmentValidator");
    EXPECT_EQ(attachments[1].getName(), "c2.xml");
    EXPECT_FALSE(attachments[1].isPresent());
    EXPECT_FALSE(attachments.hasWarnings());
    // The warning is recorded on one element only, yet the list reports it. It does not count as
    // an error.
    run.handler.addResult(&attachments[1], ADVERTENCIA, ARCHIVO, ARCHIVO_NO_EXISTE, "w");
    EXPECT_TRUE(attachments.hasWarnings());
    EXPECT_FALSE(attachments.hasErrors());
}

}  // namespace
