// The electronic-signature check on reports signed at test time and
// verified by the real xmlsec1; the trusted certificate is fetched from the
// test server as in the program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "DigitalSignatureContext.h"
#include "IFFirmaElectronica.h"
#include "RefusedPort.h"
#include "ReportTestSupport.h"
#include "SignatureFixtures.h"
#include "SharedServerTest.h"
#include "Util.h"
#include "XmlDigitalSignature.h"

namespace {

// The RUT that ties the fixtures to the check: context() registers it as the sole authorised
// signer, and makeFixtures() puts it in the certificates meant to pass that step. Certificates for
// 22222222-2, or with no RUT at all, are the counterexamples.
const char* const kAuthorised = "11111111-1";
const char* const kNotFound = "No se encontró el rut de un firmante autorizado en Varsa";

// The certificates and signed reports are made once for the suite and shared through the static
// members, so a test may read them but must not change them. What a test downloads goes to
// downloads_, which is new for each test.
class ElectronicSignatureTest : public SharedServerTest<ElectronicSignatureTest> {
protected:
    // The base class goes first because makeFixtures() copies the CA into the server's state
    // directory. A failure is stored instead of asserted here, so that SetUp() can report it in
    // each test.
    static void SetUpTestSuite() {
        SharedServerTest::SetUpTestSuite();
        dir_ = new TempDir("tarnel-firma");
        setupError_ = makeFixtures();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
        SharedServerTest::TearDownTestSuite();
    }
    void SetUp() override {
        SharedServerTest::SetUp();
        // Without this stop, a fixture that could not be made would show up as a wrong outcome of
        // the check instead of a failed setup.
        ASSERT_EQ(setupError_, "");
    }

    // Certificates, then the reports signed with them.
    static std::string makeFixtures() {
        const std::string d = dir_->path() + "/";
        // Order matters: a CA comes before the certificates it issues, a certificate before the
        // reports signed with it, and "self" after "unauth" because it reuses unauth.key. The day
        // counts are one above the whole days expected: an 11-day certificate has slightly less
        // than 11 days left when the check runs, which counts as 10, and 31 likewise gives 30.
        const std::vector<std::vector<std::string>> steps = {
            {"ca", d + "ca"},
            {"ca", d + "ca2", "--cn", "Otra Autoridad"},
            // Expires in 10 whole days, and in 30.
            {"cert", d + "auth", "--ca", d + "ca", "--rut", kAuthorised, "--days", "11"},
            {"cert", d + "auth31", "--ca", d + "ca", "--rut", kAuthorised, "--days", "31"},
            {"cert", d + "printable", "--ca", d + "ca", "--rut", kAuthorised, "--rut-type",
             "printable"},
            {"cert", d + "utf8", "--ca", d + "ca", "--rut", kAuthorised, "--rut-type", "utf8"},
            {"cert", d + "unauth", "--ca", d + "ca", "--rut", "22222222-2", "--dns",
             "firmante.example", "--days", "100"},
            {"cert", d + "norut", "--ca", d + "ca", "--dns", "firmante.example"},
            {"cert", d + "stranger", "--ca", d + "ca2", "--rut", kAuthorised},
            {"cert", d + "expired", "--ca", d + "ca", "--rut", kAuthorised, "--days", "-1"},
            // The authorised RUT with the unauthorised signer's key.
            {"cert", d + "self", "--self-signed", "--key", d + "unauth.key", "--rut", kAuthorised},
            {"sign", d + "unsigned.xml", d + "good.xml", d + "auth"},
            {"sign", d + "unsigned.xml", d + "good31.xml", d + "auth31"},
            {"sign", d + "unsigned.xml", d + "printable.xml", d + "printable"},
            {"sign", d + "unsigned.xml", d + "utf8.xml", d + "utf8"},
            {"sign", d + "unsigned.xml", d + "unauth.xml", d + "unauth"},
            {"sign", d + "unsigned.xml", d + "norut.xml", d + "norut"},
            {"sign", d + "unsigned.xml", d + "stranger.xml", d + "stranger"},
            {"sign", d + "unsigned.xml", d + "chain.xml", d + "stranger", "--chain", d + "ca2.pem"},
            {"sign", d + "unsigned.xml", d + "expired.xml", d + "expired"},
            {"sign", d + "unsigned.xml", d + "two.xml", d + "auth", "--paste", d + "unauth.pem"},
            {"sign", d + "unsigned.xml", d + "bypass.xml", d + "unauth", "--paste",
             d + "auth.pem"},
            {"sign", d + "unsigned.xml", d + "selfsigned.xml", d + "unauth", "--paste",
             d + "self.pem"},
        };
        dir_->write("unsigned.xml", unsignedReport());
        // The first failing step ends the setup. Its text starts with the command and first
        // argument, such as "ca <dir>/ca: ", followed by the tool's error; an empty string means
        // success.
        for (const auto& step : steps) {
            const std::string error = makeSignatureFixture(step);
            if (!error.empty()) return step[0] + " " + step[1] + ": " + error;
        }
        std::string good;
        Util::readFile(d + "good.xml", good);
        // The total is changed after signing, so the signature and certificate stay intact while
        // the signed digest no longer fits the content. Both search strings must match the text of
        // the report exactly, or the fixture would remain an unchanged copy.
        dir_->write("tampered.xml", Util::replaceAllCopy(good, "<TOTAL>1500</TOTAL>",
                                                         "<TOTAL>9500</TOTAL>"));
        dir_->write("nocert.xml", Util::replaceAllCopy(unsignedReport(), "</INFORME>",
                                                       "<Signature><SignatureValue>AAAA"
                                                       "</SignatureValue></Signature></INFORME>"));
        // Files under stateDir()/files are what the test server gives out as /files/..., so this
        // copy is the trust anchor that context() uses by default. The copy has no overwrite
        // option and throws if ca.pem is already there.
        boost::filesystem::create_directories(server_->stateDir() + "/files");
        boost::filesystem::copy_file(d + "ca.pem", server_->stateDir() + "/files/ca.pem");
        return "";
    }

    static std::string report(const std::string& name) { return dir_->file(name); }
    // Returns the base64 text between the BEGIN and END lines, line breaks included. It relies on
    // the file starting with its BEGIN line, since everything up to the first line break is
    // skipped.
    static std::string pemBody(const std::string& name) {
        std::string pem;
        Util::readFile(dir_->file(name), pem);
        const size_t start = pem.find('\n') + 1;
        return pem.substr(start, pem.find("-----END") - start);
    }

    // The program's context: the served CA and the one authorised signer.
    DigitalSignatureContext context(std::vector<std::string> urls = {}) const {
        if (urls.empty()) urls.push_back(url("/files/ca.pem"));
        std::set<Certificate> certificates;
        for (const std::string& url : urls) {
            Certificate certificate = Certificate::fromUrl(url);
            // The directory is set before the insertion because elements of a std::set are const
            // once inside. The set also means that the order of the URLs does not decide the order
            // of the certificates.
            certificate.setDirectory(downloads_.file("tmp"));
            certificates.insert(certificate);
        }
        return DigitalSignatureContext(certificates, {AuthorizedSigner(kAuthorised)});
    }

    static TempDir* dir_;
    static std::string setupError_;
    TempDir downloads_{"tarnel-data"};
};

TempDir* ElectronicSignatureTest::dir_ = nullptr;
std::string ElectronicSignatureTest::setupError_;

TEST_F(ElectronicSignatureTest, ReportsGiveTheirOutcomes) {
    // Stands for "no finding" and must differ from the severities used in the table. It is never
    // cast to ValResultSeverity, because the loop tests for it first.
    const int none = -1;
    // The returned flag and the severity are separate results. An unsigned report gives true even
    // when the signature is required, and only the severity changes, from ERROR_NO_BLOQUEANTE to
    // ERROR. A signature that is present but rejected gives false. For bypass.xml the pasted
    // certificate holds the authorised RUT, but the key that signed belongs to 22222222-2, so the
    // outcome is the same as if no authorised signer had been found.
    const struct {
        const char* report;
        bool required;
        bool returned;
        const char* status;
        int severity;  // of the one finding, or none
        const char* inDetailedLog;
    } cases[] = {
        {"good.xml", true, true, "Firma validada correctamente", none,
         " => :::Ok:::El individuo identificado como \"11111111-1\" es un firmante autorizado\n"},
        {"printable.xml", true, true, "Firma validada correctamente", none,
         "    :::Encontrado RUT en formato PRINTABLESTRING: 11111111-1\n"},
        {"tampered.xml", true, false, "hash no corresponde con al documento", ERROR,
         "data and digest do not match"},
        {"stranger.xml", true, false, "no se pudo obtener el certificado de la entidad emisora",
         ERROR, nullptr},
        {"chain.xml", true, false, "certificado auto-firmado en la cadena de certificados", ERROR,
         nullptr},
        {"expired.xml", true, false, "certificado ha expirado", ERROR, nullptr},
        {"unsigned.xml", false, true, "La firma no fue encontrada...", ERROR_NO_BLOQUEANTE,
         " => :::Error:::La firma no fue encontrada...\n"},
        {"unsigned.xml", true, true, "La firma no fue encontrada...", ERROR, nullptr},
        {"no-such-report.xml", false, true, "La firma no fue encontrada...", ERROR_NO_BLOQUEANTE,
         nullptr},
        {"nocert.xml", true, false, "El certificado no fue encontrado...", ERROR,
         " => :::Error:::El certificado no fue encontrado...\n"},
        {"norut.xml", true, false, kNotFound, ERROR,
         " => :::Revisando \"Subject Alternative Name\" 1 de 1\n"},
        {"unauth.xml", true, false, kNotFound, ERROR,
         " => :::Error:::El individuo identificado como \"22222222-2\" no está reconocido como "
         "firmante autorizado\n => :::Revisando \"Subject Alternative Name\" 2 de 2\n"},
        {"utf8.xml", true, false, kNotFound, ERROR, "    :::Tipo de ASN1_TYPE 12 no reconocido\n"},
        // Pasted certificates of others do not make the document theirs.
        {"bypass.xml", true, false, kNotFound, ERROR,
         " => :::Advertencia:::El certificado 1 no es el que firmó el documento\n"},
        {"selfsigned.xml", true, false, kNotFound, ERROR,
         " => :::Advertencia:::El certificado 1 no es el que firmó el documento\n"},
        {"two.xml", true, true, "Firma validada correctamente", none,
         " => :::Advertencia:::El certificado 1 no es el que firmó el documento\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + (c.required ? " obligatoria" : " opcional"));
        RunContext run;
        // Built with a 30-day warning limit and verbose on. The 10-day certificate of good.xml is
        // inside that limit and still leaves no finding: a certificate about to expire shows in
        // the log, not in the results.
        IFFirmaElectronica check(report(c.report), c.required, 30, true, context());
        EXPECT_EQ(check.validate(run.context), c.returned);
        const XmlDigitalSignature& signature = check.getXmlDigitalSignature();
        EXPECT_EQ(signature.getErrorText(), c.status);
        EXPECT_EQ(signature.isValid(), c.severity == none);
        const std::vector<ValResult>& results = check.getResults();
        if (c.severity == none) {
            EXPECT_TRUE(results.empty());
        } else {
            // An ASSERT, not an EXPECT, because results[0] is read below and would be out of
            // bounds on an empty vector.
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(check.countResults(static_cast<ValResultSeverity>(c.severity)), 1u);
            EXPECT_EQ(results[0].getLevel(), ARCHIVO);
            EXPECT_EQ(results[0].getType(), RESUMEN_XML);
            // The finding repeats the status text except when there is no signature. For
            // unsigned.xml the status is "La firma no fue encontrada..." while the finding says
            // "Firma electronica no presente".
            EXPECT_EQ(results[0].getMessage(), signature.isSignaturePresent()
                                                   ? std::string(c.status)
                                                   : "Firma electronica no presente");
        }
        if (c.inDetailedLog != nullptr) {
            EXPECT_NE(signature.getDetailedLog().find(c.inDetailedLog), std::string::npos)
                << signature.getDetailedLog();
        }
        // Leaves out just the rows that return true with a finding, which are the unsigned and the
        // nonexistent report. In the others a signature was found, even if it was then rejected.
        if (!c.returned || c.severity == none) {
            EXPECT_TRUE(signature.isSignaturePresent());
        }
    }
}

TEST_F(ElectronicSignatureTest, CertificatesAreNumberedInDocumentOrder) {
    // two.xml pastes the unauthorised person's certificate, nested one level
    // deeper, before the signer's: first in the document, second in the
    // order the XPath engine lists them.
    RunContext run;
    IFFirmaElectronica check(report("two.xml"), true, 30, true, context());
    ASSERT_TRUE(check.validate(run.context));
    const std::string log = check.getXmlDigitalSignature().getDetailedLog();
    // A PEM body has 64 characters of base64 to a line, so this is its whole first line without
    // the line break. That is enough to tell the two certificates apart in the log, where each
    // line gets the prefix "    :::".
    const std::string firstLine = pemBody("unauth.pem").substr(0, 64);
    const std::string signerLine = pemBody("auth.pem").substr(0, 64);
    EXPECT_NE(log.find(" => :::Se encontró certificado 1 de 2:\n"
                       "    :::-----BEGIN CERTIFICATE-----\n    :::" + firstLine + "\n"),
              std::string::npos) << log;
    EXPECT_NE(log.find(" => :::Se encontró certificado 2 de 2:\n"
                       "    :::-----BEGIN CERTIFICATE-----\n    :::" + signerLine + "\n"),
              std::string::npos) << log;
    // The expiry is the second's: 10 days, not the first one's 99.
    EXPECT_NE(log.find(" => :::El certificado caducará en: 10 días\n"), std::string::npos);
    // The day count in the log is rounded down, so 10 days shown means more than 864000 seconds
    // left. With the pasted 100-day certificate the log would say 99.
    EXPECT_GT(check.getXmlDigitalSignature().getSecondsToExpiry(), 10 * 86400);
}

TEST_F(ElectronicSignatureTest, ExpiringSoonFollowsTheWarningDays) {
    // The warning needs fewer whole days left than the limit, not an equal number: 10 days with a
    // limit of 11 warns, 10 with 10 does not, and neither does 30 with 30. A limit of zero or
    // below gives no warning for a certificate that is still valid. The day count is logged in
    // either case.
    const struct {
        const char* report;
        int warningDays;
        bool expiring;
        const char* days;
    } cases[] = {
        {"good.xml", 30, true, "10"},  {"good31.xml", 30, false, "30"},
        {"good.xml", 11, true, "10"},  {"good.xml", 10, false, "10"},
        {"good.xml", 0, false, "10"},  {"good.xml", -1, false, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + " " + std::to_string(c.warningDays));
        RunContext run;
        IFFirmaElectronica check(report(c.report), true, c.warningDays, false, context());
        ASSERT_TRUE(check.validate(run.context));
        const XmlDigitalSignature& signature = check.getXmlDigitalSignature();
        EXPECT_EQ(signature.isCertificateExpiring(), c.expiring);
        const std::string log = signature.getLog();
        EXPECT_NE(log.find(std::string(" => :::El certificado caducará en: ") + c.days + " días\n"),
                  std::string::npos);
        // The line break at the end of the second text matters. Without it, "se encuentra vigente"
        // would also match the longer line that goes on with "pero caducará pronto", and the test
        // could not tell the two apart.
        EXPECT_NE(log.find(c.expiring
                               ? " => :::El certificado se encuentra vigente, pero caducará pronto\n"
                               : " => :::El certificado se encuentra vigente\n"),
                  std::string::npos);
    }
}

// The log shown to the user, detail lines left out, with the parts that
// vary (the tool's output, the expiry date) taken from the check itself.
std::string expectedShownLog(const XmlDigitalSignature& signature, const std::string& date) {
    std::string xmlsec;
    std::vector<std::string> lines;
    Util::split(signature.getXmlsecOutput(), "\n", lines);
    // Output that ends in a line break can leave an empty last element after the split. Kept, it
    // would add a bare "    :::" line that the shown log does not have.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const std::string& line : lines) xmlsec += "    :::" + line + "\n";
    return "=== Inicio de la validación de la firma electrónica ===\n"
           "\n"
           "==> Validando la presencia de la firma...\n"
           " => :::OK:::Firma encontrada...\n"
           "==> Validando la presencia del certificado X509...\n"
           " => :::OK:::Certificado encontrado...\n"
           "==> Validando que la firma sea correcta...\n"
           " => :::Comienza salida xmlsec\n" +
           xmlsec +
           " => :::Finaliza salida xmlsec\n"
           " => :::OK:::Firma correcta\n"
           "==> Validando el titular del certificado...\n"
           " => :::OK:::El titular ha sido encontrado...\n"
           " => :::RUT del titular: 11111111-1\n"
           " => :::El titular del certificado, identificado como \"11111111-1\", es un firmante "
           "autorizado\n"
           "\n"
           " => :::Revisando fecha de expiración del certificado...\n"
           " => :::La fecha de vencimiento del certificado es: " +
           date +
           "\n"
           " => :::El certificado caducará en: 10 días\n"
           " => :::El certificado se encuentra vigente, pero caducará pronto\n"
           "\n"
           "=== Final de la validación de la firma electrónica ===\n";
}

TEST_F(ElectronicSignatureTest, VerboseOffHidesDetailLinesFromTheShownLogOnly) {
    RunContext quietRun;
    IFFirmaElectronica quiet(report("good.xml"), true, 30, false, context());
    ASSERT_TRUE(quiet.validate(quietRun.context));
    const XmlDigitalSignature& shortLog = quiet.getXmlDigitalSignature();
    const std::string log = shortLog.getLog();

    const std::string label = " => :::La fecha de vencimiento del certificado es: ";
    const size_t at = log.find(label);
    ASSERT_NE(at, std::string::npos) << log;
    // Takes the 10 characters after the label. The check below that they are digits and slashes
    // matters because the date is then put into the expected text, where a wrong value would
    // otherwise match itself.
    const std::string date = log.substr(at + label.size(), 10);
    EXPECT_EQ(date.find_first_not_of("0123456789/"), std::string::npos);
    // Compares the whole text, so a detail line that leaks into the short log fails here even if
    // it is not among those listed further down.
    EXPECT_EQ(log, expectedShownLog(shortLog, date));
    // The expected log copies the tool's output from the check itself and so cannot prove what it
    // says. This comparison pins its beginning separately.
    EXPECT_EQ(shortLog.getXmlsecOutput().compare(0, 2, "OK"), 0);

    RunContext verboseRun;
    IFFirmaElectronica verbose(report("good.xml"), true, 30, true, context());
    ASSERT_TRUE(verbose.validate(verboseRun.context));
    const XmlDigitalSignature& longLog = verbose.getXmlDigitalSignature();
    // Two separate runs must give the same detailed log, so nothing that differs between runs,
    // such as a time of day or a download path, may be written to it. Verbose then only selects
    // whether getLog() returns all of it or the shorter form.
    EXPECT_EQ(longLog.getDetailedLog(), shortLog.getDetailedLog());
    EXPECT_EQ(longLog.getLog(), longLog.getDetailedLog());
    for (const char* detail : {" => :::Se encontró certificado 1 de 1:\n",
                               "    :::Obteniendo entradas \"Subject Alternative Name\" para "
                               "buscar RUTs (decreto 181, 17 ago 2002, Min. Econ.)...\n",
                               "    :::Se encontró OtherName con tipo 1.3.6.1.4.1.8321.1 (RUT "
                               "de titular de certificado), se procede a obtener RUT\n",
                               "    :::Encontrado RUT en formato IA5STRING: 11111111-1\n"}) {
        EXPECT_NE(longLog.getDetailedLog().find(detail), std::string::npos) << detail;
        // Here log is the text from the quiet run, so each detail must be in the one and missing
        // from the other.
        EXPECT_EQ(log.find(detail), std::string::npos) << detail;
    }
}

TEST_F(ElectronicSignatureTest, UnusableTrustAnchorsAreLeftOutWithAWarning) {
    // The stream is a temporary that is closed at the end of this statement, so the content is on
    // disk before the server is asked for it.
    std::ofstream(server_->stateDir() + "/files/notpem.txt") << "<html>no es un certificado</html>";
    const std::string port = std::to_string(refusedPort());
    const std::vector<std::string> unusable = {
        url("/files/missing.pem"),          // 404
        url("/files/notpem.txt"),           // served, but no certificate
        "file://" + dir_->file("ca.pem"),            // a local file, never read
        "http://127.0.0.1:" + port + "/files/ca.pem"  // nobody listening
    };
    std::vector<std::string> urls = unusable;
    urls.push_back(url("/files/ca.pem"));

    RunContext run;
    IFFirmaElectronica check(report("good.xml"), true, 30, false, context(urls));
    EXPECT_TRUE(check.validate(run.context));  // the usable one suffices
    const XmlDigitalSignature& signature = check.getXmlDigitalSignature();
    for (const std::string& url : unusable) {
        const std::string warning = " => :::Advertencia:::Certificado inválido descargado de " + url;
        // The line break makes sure that the line ends with the URL in the detailed log. The shown
        // log is searched without it, so there the warning may not appear even as the start of a
        // longer line.
        EXPECT_NE(signature.getDetailedLog().find(warning + "\n"), std::string::npos) << url;
        EXPECT_EQ(signature.getLog().find(warning), std::string::npos) << url;
    }

    // With none left the tool trusts nothing.
    RunContext none;
    // The list is not empty, so context() does not add the served CA. A CA left over from the
    // first check would make this one pass.
    IFFirmaElectronica untrusted(report("good.xml"), true, 30, false, context(unusable));
    EXPECT_FALSE(untrusted.validate(none.context));
    EXPECT_EQ(untrusted.getXmlDigitalSignature().getErrorText(),
              "no se pudo obtener el certificado de la entidad emisora");
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps the pointer to the name, not a copy, so the name has to outlive the object; string
    // literals do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        // The old value is copied because the pointer from getenv may no longer be valid once
        // setenv has replaced the variable.
        if (old != nullptr) old_.reset(new std::string(old));
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A null old_ means the variable did not exist, which is not the same as existing with an
        // empty value. The first is removed again, the second is restored as empty.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::unique_ptr<std::string> old_;
};

TEST_F(ElectronicSignatureTest, NoSystemCertificateStoreIsTrusted) {
    const std::string store = dir_->file("store");
    boost::filesystem::create_directories(store);
    // dir_ is shared by the whole suite, so the copy is allowed to replace a file that is already
    // there.
    boost::filesystem::copy_file(dir_->file("ca.pem"), store + "/ca.pem",
                                 boost::filesystem::copy_options::overwrite_existing);
    std::string output;
    // Starts as a failure code, so a call that never sets it cannot pass for success.
    std::uint32_t code = 1;
    // OpenSSL looks up certificates in a directory by file names derived from a hash of the
    // subject. Until rehash has made those names, SSL_CERT_DIR would not lead to the CA.
    ASSERT_TRUE(Util::execute({"openssl", "rehash", store}, true, &output, &code));
    ASSERT_EQ(code, 0u) << output;
    // Both variables stay set until the end of the test, so the direct call to the tool and the
    // check run in the same environment.
    ScopedEnv file("SSL_CERT_FILE", store + "/ca.pem");
    ScopedEnv folder("SSL_CERT_DIR", store);

    // The tool itself would trust the CA through that environment...
    ASSERT_TRUE(Util::execute({"xmlsec1", "--verify", report("good.xml")}, true, &output, &code));
    ASSERT_EQ(code, 0u) << output;

    // ...the check does not.
    RunContext run;
    // The missing URL is passed on purpose, since an empty list would make context() fall back to
    // the served CA and the report would validate.
    IFFirmaElectronica check(report("good.xml"), true, 30, false,
                             context({url("/files/missing.pem")}));
    EXPECT_FALSE(check.validate(run.context));
    EXPECT_EQ(check.getXmlDigitalSignature().getErrorText(),
              "no se pudo obtener el certificado de la entidad emisora");
}

}  // namespace
