#include "IniFile.h"

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// Exposes the stored sections and comments, which the reader's interface
// never hands out.
class InspectableIniFile : public IniFile {
public:
    using IniFile::IniFile;
    const std::vector<std::string>& headerComments() const { return comments; }
    const std::vector<std::string>& sectionNames() const { return names; }
    const std::vector<std::string>& sectionComments(std::size_t keyID) const {
        return keys.at(keyID).comments;
    }
};

class IniFileTest : public ::testing::Test {
protected:
    void write(const std::string& content) { tmp.write("parametros.ini", content); }

    TempDir tmp{"inifile"};
    std::filesystem::path dir{tmp.path()};
    std::string iniPath{tmp.file("parametros.ini")};
};

struct LookupCase {
    const char* content;
    const char* section;
    const char* name;
    const char* expected;  // "<def>" when the default must come back
};

TEST_F(IniFileTest, LookupsFollowTheLineSyntax) {
    const LookupCase cases[] = {
        // Names fold case; the later of two equal names wins.
        {"[uploads]\npending_dir=C:/cola\nPENDING_DIR=D:/otra\n", "UPLOADS", "pending_dir", "D:/otra"},
        {"[Help]\nLink_Dominio=http://Ayuda\n", "help", "LINK_DOMINIO", "http://Ayuda"},
        // Nothing is trimmed.
        {"[s]\nmax_errors = 50\n", "s", "max_errors", "<def>"},
        {"[s]\nmax_errors = 50\n", "s", "max_errors ", " 50"},
        {"[s]\nk=\n", "s", "k", ""},
        // The first of ; # [ = decides the line.
        {"[s]\nurl=a;b#c\n", "s", "url", "a;b#c"},
        {"[s]\nk=v=w[x]y\n", "s", "k", "v=w[x]y"},
        {"[s]\n;x=1\n", "s", "x", "<def>"},
        {"[s]\n#x=1\n", "s", "x", "<def>"},
        {"[s]\nk;=1\n", "s", "k", "<def>"},
        {"[s]\nk[t]=1\n", "t", "k", "<def>"},
        {"[s]\nk[t]=1\nz=2\n", "t", "z", "2"},
        // Section headers: up to the last bracket, text around ignored.
        {"abc[def]ghi\nk=1\n", "def", "k", "1"},
        {"[a]x]\nk=1\n", "a]x", "k", "1"},
        {"[]\nk=1\n", "", "k", "1"},
        {"[a]\n[broken\nk=1\n", "a", "k", "1"},
        {"[a]\n]x[\nk=1\n", "a", "k", "1"},
        // Values before any header go to a nameless section.
        {"a=1\n", "", "a", "1"},
        {"=v\n[s]\n", "", "", "v"},
        {"a=1\n[s]\nb=2\n", "", "b", "<def>"},
        // A section written twice: everything goes into the first one.
        {"[s]\na=1\n[t]\nb=2\n[S]\nc=3\na=4\n", "s", "c", "3"},
        {"[s]\na=1\n[t]\nb=2\n[S]\nc=3\na=4\n", "s", "a", "4"},
        // Lines without markers are ignored; values keep their case.
        {"texto suelto\n[s]\nk=MiXeD\n", "s", "k", "MiXeD"},
        {"[s]\n k=1\n", "s", " k", "1"},
        // CR LF reads as LF; only one CR goes.
        {"[s]\r\nk=v\r\n", "s", "k", "v"},
        {"[s]\r\nk=v\r", "s", "k", "v"},
        {"[s]\r\n\r\nk=v\r\r\n", "s", "k", "v\r"},
        {"[s]\r\n", "s", "k", "<def>"},
        {"[s]\nk=v\n", "t", "k", "<def>"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.content);
        write(c.content);
        IniFile ini(iniPath);
        ASSERT_TRUE(ini.ReadFile());
        EXPECT_EQ(ini.GetValue(c.section, c.name, "<def>"), c.expected);
    }
}

struct ReadCase {
    const char* content;
    bool result;
    const char* output;
};

TEST_F(IniFileTest, ReadFileResultAndMessage) {
    const ReadCase cases[] = {
        {"", false, ""},
        {"\n\r\n\n", false, ""},
        {"; solo un comentario\nsin marcas\n", false, ""},
        {"a=1\n", true, ""},
        {"[s]\n", true, ""},
        {"\xEF\xBB\xBF[s]\nk=1\n", false, "Failing on char -17\n"},
        {"[s]\n\tk=1\n", false, "Failing on char 9\n"},
        {"\x7F\n", false, "Failing on char 127\n"},
        {"\xE9=1\n", false, "Failing on char -23\n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.content);
        write(c.content);
        IniFile ini(iniPath);
        ::testing::internal::CaptureStdout();
        const bool result = ini.ReadFile();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(IniFileTest, MissingFileFailsSilentlyAndKeepsMemory) {
    write("[s]\nk=1\n");
    IniFile ini(iniPath);
    ASSERT_TRUE(ini.ReadFile());
    ini.SetPath((dir / "no-existe.ini").string());
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(ini.ReadFile());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ini.GetValue("s", "k", "x"), "1");

    IniFile fresh((dir / "no-existe.ini").string());
    EXPECT_FALSE(fresh.ReadFile());
    EXPECT_EQ(fresh.FindKey(""), IniFile::noID);
}

TEST_F(IniFileTest, BadLineStopsReadingButKeepsWhatCameBefore) {
    write("[s]\na=1\n\x01" "b=2\nc=3\n");
    IniFile ini(iniPath);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(ini.ReadFile());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Failing on char 1\n");
    EXPECT_EQ(ini.GetValue("s", "a", "x"), "1");
    EXPECT_EQ(ini.GetValue("s", "b", "x"), "x");
    EXPECT_EQ(ini.GetValue("s", "c", "x"), "x");
}

TEST_F(IniFileTest, RereadingAddsToMemory) {
    write("[uploads]\npending_dir=/cola\nsent_dir=/enviados\n");
    InspectableIniFile ini(iniPath);
    ASSERT_TRUE(ini.ReadFile());

    write("[UPLOADS]\npending_dir=/otra\nchunk_size=10\n");
    ASSERT_TRUE(ini.ReadFile());
    EXPECT_EQ(ini.GetValue("uploads", "pending_dir", ""), "/otra");
    EXPECT_EQ(ini.GetValue("uploads", "sent_dir", ""), "/enviados");  // removed, kept
    EXPECT_EQ(ini.GetValueI("uploads", "chunk_size", 0), 10);
    // The header is appended again, but the first section got the values.
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"uploads", "UPLOADS"}));
    EXPECT_EQ(ini.FindValue(1, "pending_dir"), IniFile::noID);

    // An empty file is a success once sections are in memory.
    write("");
    EXPECT_TRUE(ini.ReadFile());
}

TEST_F(IniFileTest, CommentsGoToHeaderOrCurrentSection) {
    write("; cabecera\n#otra\n[s]\n;c1\nxx#c2\nk=v ;no es comentario\n[t]\n;c3\n");
    InspectableIniFile ini(iniPath);
    ASSERT_TRUE(ini.ReadFile());
    EXPECT_EQ(ini.headerComments(), (std::vector<std::string>{" cabecera", "otra"}));
    EXPECT_EQ(ini.sectionComments(0), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(ini.sectionComments(1), (std::vector<std::string>{"c3"}));
    EXPECT_EQ(ini.GetValue("s", "k", ""), "v ;no es comentario");

    // Once a nameless section exists, comments before any header join it.
    write("a=1\n;c4\n");
    InspectableIniFile nameless(iniPath);
    ASSERT_TRUE(nameless.ReadFile());
    EXPECT_TRUE(nameless.headerComments().empty());
    EXPECT_EQ(nameless.sectionComments(0), (std::vector<std::string>{"c4"}));
}

TEST_F(IniFileTest, GetValueIReadsAsAtoi) {
    write("[n]\na=12abc\nb=\nc= -5\nd=+3\ne=abc\nf=99999999999\ng=-99999999999\nh=0x10\n");
    IniFile ini(iniPath);
    ASSERT_TRUE(ini.ReadFile());
    const struct {
        const char* section;
        const char* name;
        int defValue;
        int expected;
    } cases[] = {
        {"n", "a", 7, 12},       {"n", "b", 7, 0},        {"n", "c", 7, -5},
        {"n", "d", 7, 3},        {"n", "e", 7, 0},        {"n", "f", 7, INT_MAX},
        {"n", "g", 7, INT_MIN},  {"n", "h", 7, 0},        {"n", "missing", 7, 7},
        {"x", "a", -3, -3},      {"x", "a", INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        EXPECT_EQ(ini.GetValueI(c.section, c.name, c.defValue), c.expected);
    }
}

TEST(IniFileMemoryTest, EditingAndLookupsInMemory) {
    IniFile ini("");
    EXPECT_EQ(ini.FindKey("s"), IniFile::noID);
    EXPECT_EQ(ini.FindValue(0, "k"), IniFile::noID);
    EXPECT_FALSE(ini.SetValue("s", "k", "v", false));
    EXPECT_EQ(ini.FindKey("s"), IniFile::noID);

    EXPECT_TRUE(ini.SetValue("S", "K", "v", true));
    EXPECT_EQ(ini.FindKey("s"), 0);
    EXPECT_EQ(ini.FindValue(0, "k"), 0);
    EXPECT_FALSE(ini.SetValue("s", "otro", "w", false));
    EXPECT_TRUE(ini.SetValue("s", "k", "w", false));
    EXPECT_EQ(ini.GetValue("s", "k", ""), "w");

    EXPECT_EQ(ini.AddKeyName("s"), 1u);
    EXPECT_EQ(ini.AddKeyName("t"), 2u);
    EXPECT_EQ(ini.FindKey("S"), 0);
    EXPECT_EQ(ini.FindKey("T"), 2);
    EXPECT_EQ(ini.FindValue(1, "k"), IniFile::noID);
    EXPECT_EQ(ini.FindValue(3, "k"), IniFile::noID);

    EXPECT_TRUE(ini.KeyComment(2u, "c"));
    EXPECT_FALSE(ini.KeyComment(3u, "c"));
    EXPECT_TRUE(ini.KeyComment("T", "c"));
    EXPECT_FALSE(ini.KeyComment("u", "c"));

    EXPECT_EQ(ini.CheckCase("AbC_1\xC9"), "abc_1\xC9");
}

}  // namespace
