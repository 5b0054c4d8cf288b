// Torvik settings accessors over the registry and INI files, language texts and the file-status check.
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/torvik_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace torvik {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::path(::testing::TempDir()) / ("torvik-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        previous_ = platform::registryFolders();
        platform::setRegistryFolders((folder_ / "user").string(), (folder_ / "machine").string());
    }
    void TearDown() override
    {
        platform::setRegistryFolders(previous_.first, previous_.second);
        fs::remove_all(folder_);
    }
    std::u16string ini() const { return platform::fromNativePath((folder_ / "torvik.ini").string()); }
    std::string hiveText() const
    {
        std::ifstream in(folder_ / "user" / "user.reg");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    std::pair<std::string, std::string> previous_;
};

TEST_F(SettingsTest, StoreNameChoosesRegistryOrIni)
{
    EXPECT_TRUE(isIniStore(u"/tmp/a/torvik.ini"));
    EXPECT_TRUE(isIniStore(u"x.ini.bak"));
    EXPECT_FALSE(isIniStore(u"QuendaArm"));
    EXPECT_FALSE(isIniStore(u"TORVIK.INI"));

    ASSERT_TRUE(ProfileWriteInt(u"Temperature", u"Value", 23, kArmStore));
    EXPECT_NE(hiveText().find("[HKEY_CURRENT_USER\\software\\Quenda Technologies\\QuendaArm\\Temperature]"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "torvik.ini"));

    ASSERT_TRUE(ProfileWriteInt(u"TavolaRotante", u"Count", -17, ini()));
    std::ifstream in(folder_ / "torvik.ini");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("[TavolaRotante]"), std::string::npos);
    EXPECT_NE(text.find("Count=-17"), std::string::npos);
}

TEST_F(SettingsTest, ValuesReadBackWhateverTheDefault)
{
    for (const std::u16string& store : {std::u16string(kArmStore), ini()}) {
        SCOPED_TRACE(platform::toUtf8(store));
        EXPECT_EQ(ProfileReadInt(u"Options", u"Limits", 1, store), 1);
        EXPECT_EQ(ProfileReadString(u"Data", u"SphereDiameter", u"0", store), u"0");
        ASSERT_TRUE(ProfileWriteInt(u"Options", u"Limits", -5, store));
        EXPECT_EQ(ProfileReadInt(u"Options", u"Limits", 1, store), -5);
        EXPECT_EQ(ProfileReadInt(u"Options", u"Limits", 99, store), -5);
        ASSERT_TRUE(ProfileWriteString(u"Data", u"SphereDiameter", u"25.4001", store));
        EXPECT_EQ(ProfileReadString(u"Data", u"SphereDiameter", u"0", store), u"25.4001");
        ASSERT_TRUE(ProfileWriteString(u"Data", u"Empty", u"", store));
        EXPECT_EQ(ProfileReadString(u"Data", u"Empty", u"x", store), u"");
    }
}

TEST_F(SettingsTest, AbsentValueDeletesTheKeyAbsentKeyTheSection)
{
    for (const std::u16string& store : {std::u16string(kArmStore), ini()}) {
        SCOPED_TRACE(platform::toUtf8(store));
        ASSERT_TRUE(ProfileWriteString(u"Tools", u"a", u"1", store));
        ASSERT_TRUE(ProfileWriteString(u"Tools", u"b", u"2", store));
        ASSERT_TRUE(ProfileWriteString(u"Other", u"c", u"3", store));
        ASSERT_TRUE(ProfileWriteString(u"Tools", u"a", std::nullopt, store));
        EXPECT_EQ(ProfileReadString(u"Tools", u"a", u"gone", store), u"gone");
        EXPECT_EQ(ProfileReadString(u"Tools", u"b", u"", store), u"2");
        ASSERT_TRUE(ProfileWriteString(u"Tools", std::nullopt, std::nullopt, store));
        EXPECT_EQ(ProfileReadString(u"Tools", u"b", u"gone", store), u"gone");
        EXPECT_EQ(ProfileReadString(u"Other", u"c", u"", store), u"3");
    }
}

TEST_F(SettingsTest, IniIntegersReadTheirLeadingDigits)
{
    ASSERT_TRUE(ProfileWriteString(u"S", u"k", u" 42abc", ini()));
    EXPECT_EQ(ProfileReadInt(u"S", u"k", 7, ini()), 42);
    ASSERT_TRUE(ProfileWriteString(u"S", u"k", u"none", ini()));
    EXPECT_EQ(ProfileReadInt(u"S", u"k", 7, ini()), 0);
}

TEST_F(SettingsTest, FileStatusLeavesTheFileAlone)
{
    const fs::path file = folder_ / "arm.tab";
    std::ofstream(file) << "x";
    struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(QueryFileStatus(platform::fromNativePath(file.string())), 1);
    EXPECT_EQ(QueryFileStatus(u"/no/such/file.tab"), 1);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 2000000);
    EXPECT_EQ(st.st_atime, 1000000);
}

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setLanguageCatalogueSelector(nullptr);
        platform::setUiTextTranslator(nullptr);
        SetLanguageOffset(kLanguageEnglish);
    }
};

TEST_F(LanguageTest, OffsetSelectsTheLanguageAndFallsBackToEnglish)
{
    static constexpr LanguageString texts[] = {
        {2999, "Base"}, {4999, "Français"}, {3999, "-"}, {4352, "Batterie"}};
    addLanguageStrings(texts);
    removeLanguageString(5352);
    SetLanguageOffset(kLanguageFrench);
    EXPECT_EQ(languageOffset(), 2000);
    EXPECT_EQ(LoadLangString(2352), u"Batterie"); // id 4352
    EXPECT_EQ(LoadLangString(2999), u"Français");
    SetLanguageOffset(kLanguageGerman);
    EXPECT_EQ(LoadLangString(2352), u">Battery");
    SetLanguageOffset(kLanguageItalian);
    EXPECT_EQ(LoadLangString(2999), u">Base"); // the placeholder "-" is no translation
    EXPECT_EQ(LoadLangString(2998), u">");
    SetLanguageOffset(kLanguageEnglish);
    EXPECT_EQ(LoadLangString(2001), u"TAB file is not valid.");
    removeLanguageString(4352);
}

// The catalogue a program selects answers every text the table does not give in the language; a
// language whose catalogue could not be selected falls back to the English text as before.
std::vector<int> g_selected;
bool g_selectorAnswers = true;

TEST_F(LanguageTest, TheSelectedCatalogueTranslatesTheBaseTexts)
{
    g_selected.clear();
    setLanguageCatalogueSelector([](int code) {
        g_selected.push_back(code);
        return g_selectorAnswers;
    });
    platform::setUiTextTranslator([](const char* context, const char* text) {
        return std::string_view(context) == kLanguageTextContext && std::string_view(text) == "Battery"
                   ? std::u16string(u"[Battery]")
                   : platform::fromUtf8(text);
    });
    struct Row {
        int code;
        bool answers;
        const char16_t* battery;
        const char16_t* name; // the table's own text of the language, whatever its catalogue
    } rows[] = {
        {kLanguageJapanese, true, u"[Battery]", u"日本語"},
        {kLanguageRussian, true, u"[Battery]", u"Русский"},
        {kLanguageChinese, true, u"[Battery]", u"中文"},
        {kLanguageGerman, true, u"[Battery]", u"Deutsch"},
        {kLanguageEnglish, true, u"Battery", u"English"},
        {kLanguageRussian, false, u">Battery", u"Русский"},
        {9, true, u">Battery", u">English"}, // a code of no language: the English fallback
    };
    for (const Row& row : rows) {
        g_selectorAnswers = row.answers;
        SetLanguageOffset(row.code);
        EXPECT_EQ(g_selected.back(), row.code);
        EXPECT_EQ(languageOffset(), row.code * 1000);
        EXPECT_EQ(LoadLangString(kTextBattery), row.battery) << row.code;
        EXPECT_EQ(LoadLangString(kTextLanguageName), row.name) << row.code;
    }
    g_selectorAnswers = true;
    const char* codes[] = {"US", "IT", "FR", "DE", "JP", "RU", "CN", "US"};
    for (int code = 0; code <= kLanguageCount; ++code)
        EXPECT_STREQ(interfaceLanguageCode(code), codes[code]) << code;
}

TEST_F(LanguageTest, SystemLanguageChoosesTheOffset)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    struct Case {
        const char* locale;
        int offset;
    } cases[] = {{"de_DE.UTF-8", 3000}, {"fr_FR.UTF-8", 2000}, {"it_IT.UTF-8", 1000}, {"ja_JP.UTF-8", 4000},
                 {"ru_RU.UTF-8", 5000}, {"zh_CN.UTF-8", 6000}, {"es_ES.UTF-8", 0}, {"C", 0}};
    for (const Case& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        SetLanguageOffset(kLanguageFromSystem);
        EXPECT_EQ(languageOffset(), c.offset) << c.locale;
    }
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
} // namespace torvik
