// Tests of CQD_IniFile: the path rule and the number conversions over the profile functions.
#include "framework/scandata/ini_file.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Runs CQD_IniFile against a real file, in a temporary folder that is made before each test and
// removed after it. The fixture's object points at QD_Ident.ini in that folder, which does not
// exist until writeFile or a Write call creates it. The helpers go round the class and handle the
// file's bytes in binary mode, so parsing and the written form are checked apart from each other.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quenda-inifile-XXXXXX";
        // mkdtemp replaces the Xs in place, so the pattern has to be a writable array. A fatal
        // failure here keeps the test body from running without a folder.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ini_.SetFileName(CQD_String(platform::fromUtf8(folder_ + "/QD_Ident.ini")));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeFile(const std::string& text) const { std::ofstream(folder_ + "/QD_Ident.ini", std::ios::binary) << text; }
    std::string readFile() const
    {
        std::ifstream in(folder_ + "/QD_Ident.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder_;
    CQD_IniFile ini_;
};

} // namespace

TEST_F(IniFileTest, PathRule)
{
    // A bare name is taken to lie beside the running program, so the expected folder comes from
    // the link to the executable; the + 1 keeps its final slash.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_EQ(CQD_IniFile(u"settings.ini").GetFileName(), platform::fromUtf8(folder + "settings.ini"));
    EXPECT_EQ(CQD_IniFile(u"").GetFileName(), platform::fromUtf8(folder));
    EXPECT_EQ(CQD_IniFile(u"sub\\settings.ini").GetFileName(), u"sub\\settings.ini") << "used unchanged";
    EXPECT_EQ(CQD_IniFile(u"/etc/x.ini").GetFileName(), u"/etc/x.ini");
    EXPECT_EQ(CQD_IniFile().GetFileName(), u"");
}

TEST_F(IniFileTest, ReadsNumbersAndTexts)
{
    writeFile("[Ident]\nint=12abc\nneg= -7\nnone=abc\nempty=\nf=2.5e1x\nhuge=1e300\nnan=nan\ntext=  hello  \n");
    // Every read starts from 99, which must survive an empty or missing key. A text without a
    // leading number still counts as found and gives 0, and "12abc" gives 12.
    struct Case {
        const char16_t* key;
        bool found;
        int32_t value;
    } ints[] = {{u"int", true, 12}, {u"neg", true, -7}, {u"none", true, 0}, {u"empty", false, 99}, {u"missing", false, 99}};
    for (const Case& c : ints) {
        int32_t value = 99;
        EXPECT_EQ(ini_.ReadInt(u"Ident", c.key, value), c.found) << platform::toUtf8(c.key);
        EXPECT_EQ(value, c.value) << platform::toUtf8(c.key);
    }
    float f = 0;
    EXPECT_TRUE(ini_.ReadFloat(u"Ident", u"f", f));
    EXPECT_EQ(f, 25.0f);
    EXPECT_FALSE(ini_.ReadFloat(u"Ident", u"huge", f)) << "does not fit a float";
    EXPECT_FALSE(ini_.ReadFloat(u"Ident", u"nan", f));
    EXPECT_FALSE(ini_.ReadFloat(u"Ident", u"empty", f));
    CQD_String text = u"old";
    ini_.ReadString(u"Ident", u"text", text);
    EXPECT_EQ(text, u"hello");
    ini_.ReadString(u"Ident", u"missing", text);
    // Unlike the number reads, a missing key does not keep the old text but empties it.
    EXPECT_EQ(text, u"");
    CQD_IniFile absent(CQD_String(platform::fromUtf8(folder_ + "/none.ini")));
    EXPECT_FALSE(absent.ReadInt(u"Ident", u"int", ints[0].value));
}

TEST_F(IniFileTest, WritesFormattedValues)
{
    ASSERT_TRUE(ini_.WriteFloat(u"Sphere", u"Radius", 0.5f));
    ASSERT_TRUE(ini_.WriteInt(u"Sphere", u"Count", -3));
    ASSERT_TRUE(ini_.WriteString(u"Other", u"Name", u"caf\u00e9"));
    // Floats are written with six decimals and text as UTF-8, so u00e9 becomes the two bytes C3
    // A9.
    EXPECT_EQ(readFile(), "[Sphere]\nRadius=0.500000\nCount=-3\n[Other]\nName=caf\xC3\xA9\n");
    int32_t count = 0;
    // Sections and keys are found whatever their case: the file holds "Sphere" and "Count".
    EXPECT_TRUE(ini_.ReadInt(u"sphere", u"count", count));
    EXPECT_EQ(count, -3);
    CQD_IniFile nowhere;
    // Without a file name there is nowhere to write, and the call reports that by returning false.
    EXPECT_FALSE(nowhere.WriteInt(u"A", u"b", 1));
    CQD_IniFile backslashed(CQD_String(platform::fromUtf8(folder_)) + u"\\sub.ini");
    ASSERT_TRUE(backslashed.WriteInt(u"A", u"b", 1)) << "'\\' separates folders";
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/sub.ini"));
}
