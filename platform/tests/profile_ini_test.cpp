// Tests of the private-profile INI functions: lookup rules, in-place writes, encodings, locking.
#include "platform/profile_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using platform::ProfileDocument;

namespace {

// Gives each test a fresh temporary folder and the path of a settings file that does not exist
// until something writes it. Tests put raw bytes there with writeFile, act through get, set or the
// platform functions, and compare either the value looked up or the exact bytes left behind. Both
// file helpers work in binary mode, so line ends and encodings reach the comparison unchanged.
// TearDown removes the folder with all it holds.
class ProfileIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quenda-ini-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/settings.ini";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeFile(const std::string& bytes) const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string readFile() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::u16string get(std::u16string_view section, std::u16string_view key, size_t chars = 256) const
    {
        return platform::getProfileString(section, key, u"<none>", chars, path_);
    }
    bool set(std::u16string_view section, std::u16string_view key, const std::u16string& value) const
    {
        // The value goes by pointer because null means delete the key; through this helper a test
        // can only write.
        return platform::writeProfileString(section, key, &value, path_);
    }

    std::string folder_;
    std::string path_;
};

TEST_F(ProfileIniTest, SectionNamesInFileOrderOnceEachWithoutRegardToCase)
{
    // Blanks inside the brackets are dropped, [fine] repeats [Fine] and is left out, and [Dark
    // counts although its bracket is never closed.
    writeFile("; presets\n[Fine]\na=1\n  [ Coarse ]\n[fine]\nb=2\n[Dark\n");
    EXPECT_EQ(platform::getProfileSectionNames(path_), (std::vector<std::u16string>{u"Fine", u"Coarse", u"Dark"}));
    EXPECT_TRUE(platform::getProfileSectionNames(folder_ + "/absent.ini").empty());
}

} // namespace

TEST_F(ProfileIniTest, LookupFollowsTheProfileRules)
{
    writeFile("; tuning\n"
              "[Sphere]\n"
              "  Radius = 12.5  \n"
              "name=\"  quoted  \"\n"
              "single='x'\n"
              "half=\"x\n"
              "empty=\n"
              ";hidden=1\n"
              "NoEquals\n"
              "dup=first\n"
              "dup=second\n"
              "[ sphere ]\n"
              "late=1\n"
              "[Other]\n"
              "radius=99\n");
    // One matching pair of quotes, double or single, is removed and the blanks inside it stay; a
    // lone quote, as in half, belongs to the value. Of two equal keys the first wins.
    struct Case {
        std::u16string_view section, key, expected;
    } cases[] = {
        {u"Sphere", u"Radius", u"12.5"},
        {u"SPHERE", u"radius", u"12.5"},
        {u"Sphere", u"name", u"  quoted  "},
        {u"Sphere", u"single", u"x"},
        {u"Sphere", u"half", u"\"x"},
        {u"Sphere", u"empty", u""},
        {u"Sphere", u";hidden", u"<none>"},
        {u"Sphere", u"NoEquals", u"<none>"},
        {u"Sphere", u"dup", u"first"},
        {u"Sphere", u"late", u"<none>"}, // only the first section of a name counts
        {u"Other", u"Radius", u"99"},
        {u"Missing", u"Radius", u"<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key), c.expected) << std::string(c.key.begin(), c.key.end());
    // The size includes a terminator, as in the Windows call: 3 leaves room for two characters of
    // "12.5", and 0 for none.
    EXPECT_EQ(get(u"Sphere", u"Radius", 3), u"12");
    EXPECT_EQ(get(u"Sphere", u"Radius", 0), u"");
    EXPECT_EQ(platform::getProfileString(u"Sphere", u"Radius", u"dflt", 256, folder_ + "/absent.ini"), u"dflt");
}

TEST_F(ProfileIniTest, WritesReplaceInPlaceAndAppendWhereTheSectionEnds)
{
    writeFile("; keep me\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ASSERT_TRUE(set(u"a", u"X", u"10"));
    ASSERT_TRUE(set(u"A", u"w", u"new"));
    ASSERT_TRUE(set(u"C", u"k", u"v"));
    ASSERT_TRUE(platform::writeProfileString(u"B", u"z", nullptr, path_));
    ASSERT_TRUE(platform::writeProfileString(u"B", u"absent", nullptr, path_));
    // The replaced line takes the caller's spelling X, while the header [A] keeps its own. The new
    // key w goes before the blank line that ends its section, and C is added at the end of the
    // file. Deleting z leaves [B] empty but present, and deleting an absent key succeeds without a
    // change.
    EXPECT_EQ(readFile(), "; keep me\n[A]\nX=10\ny=2\nw=new\n\n[B]\n[C]\nk=v\n");
    // Reading trims outer blanks and strips a pair of quotes, so values that have either must be
    // stored in a form that survives this.
    ASSERT_TRUE(set(u"A", u"pad", u"  spaced "));
    EXPECT_EQ(get(u"A", u"pad"), u"  spaced ") << "blanks survive a write and a read";
    ASSERT_TRUE(set(u"A", u"q", u"\"both\""));
    EXPECT_EQ(get(u"A", u"q"), u"\"both\"");
}

TEST_F(ProfileIniTest, DeletingASectionTakesAllItsLinesAndNothingElse)
{
    // A section runs to the next header, so its comment and blank line go too. The second [A]
    // stays and becomes the one lookups find.
    writeFile("; head\n[A]\nx=1\n; note\n\n[b]\ny=2\n[A]\nz=3\n");
    ASSERT_TRUE(platform::deleteProfileSection(u"a", path_));
    EXPECT_EQ(readFile(), "; head\n[b]\ny=2\n[A]\nz=3\n") << "the first section of the name goes";
    ASSERT_TRUE(platform::deleteProfileSection(u"none", path_));
    EXPECT_EQ(readFile(), "; head\n[b]\ny=2\n[A]\nz=3\n");
}

TEST_F(ProfileIniTest, RefusesWhatTheFileFormCantHold)
{
    // Each of these would read back as something else: a line break would split the entry, and
    // "k=v=1" would be found under k.
    EXPECT_FALSE(set(u"A", u"k", u"two\nlines"));
    EXPECT_FALSE(set(u"A", u"k=v", u"1"));
    EXPECT_FALSE(set(u"A]", u"k", u"1"));
    EXPECT_FALSE(set(u"", u"k", u"1"));
    EXPECT_FALSE(set(u"A", u"", u"1"));
    EXPECT_FALSE(std::filesystem::exists(path_)) << "a refused write creates no file";
    // Even a deletion fails when the folder is missing, unlike the deletion of an absent key from
    // an existing file.
    EXPECT_FALSE(platform::writeProfileString(u"A", u"k", nullptr, folder_ + "/no/such/folder.ini"));
}

TEST_F(ProfileIniTest, KeepsTheFileEncodingAndLineEnds)
{
    writeFile("[A]\r\nx=caf\xE9\r\n"); // Windows-1252, CRLF
    EXPECT_EQ(get(u"A", u"x"), u"caf\u00e9");
    ASSERT_TRUE(set(u"A", u"y", u"\u20ac"));
    // The euro sign has a place in Windows-1252, byte 80, so the encoding stays; the new line
    // takes the file's CRLF.
    EXPECT_EQ(readFile(), "[A]\r\nx=caf\xE9\r\ny=\x80\r\n");
    ASSERT_TRUE(set(u"A", u"z", u"\u65e5")); // not in the code page: the file moves to UTF-8
    // The whole file is converted, not just the new line: E9 becomes C3 A9 and 80 becomes E2 82
    // AC. No byte order mark is added.
    EXPECT_EQ(readFile(), "[A]\r\nx=caf\xC3\xA9\r\ny=\xE2\x82\xAC\r\nz=\xE6\x97\xA5\r\n");

    // The length is given because the text contains zero bytes: 2 for the mark and 8 characters of
    // 2 bytes make 18.
    const std::string utf16("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE9\0\n\0", 18);
    writeFile(utf16);
    EXPECT_EQ(get(u"A", u"k"), u"\u00e9");
    ASSERT_TRUE(set(u"A", u"k", u"\u65e5"));
    EXPECT_EQ(readFile(), std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE5\x65\n\0", 18));

    // A document can be edited in memory without a file. The mark is kept, and no line end is
    // added where the last line had none.
    ProfileDocument doc = ProfileDocument::fromBytes("\xEF\xBB\xBF[A]\nk=1");
    const std::u16string two = u"2";
    ASSERT_TRUE(doc.set(u"A", u"k", &two));
    EXPECT_EQ(doc.toBytes(), "\xEF\xBB\xBF[A]\nk=2");
}

TEST_F(ProfileIniTest, ConcurrentWritersLoseNothing)
{
    constexpr int kWrites = 25;
    pid_t children[2];
    // Two processes add different keys to one file. If one stored a copy read before the other's
    // write, that key would vanish, so the final lookups show whether writers exclude each other.
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                std::u16string key = c ? u"b" : u"a";
                key += static_cast<char16_t>(u'A' + i); // fewer than 26: no two keys differ by case only
                // The count of failed writes becomes the exit status. The child leaves by _exit,
                // so it neither forks again in this loop nor runs TearDown on the shared folder.
                failures += !set(u"S", key, u"1");
            }
            ::_exit(failures);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // Both children must have ended before the keys are looked up.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char16_t* prefix : {u"a", u"b"})
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(get(u"S", std::u16string(prefix) + static_cast<char16_t>(u'A' + i)), u"1") << i;
}
