// Path building, the program's folders and comparison without case.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>

using namespace platform;

// Checks path handling in three layers: pure text work such as joining, splitting and case
// folding, questions about the running process such as its executable and current folder, and
// lookups on disk in a temporary folder. Paths are UTF-16 and may mix both separators; they become
// UTF-8 when handed to the system. Tests that change the environment or the current folder put it
// back, since the whole process shares both.
TEST(Paths, BuildingAndSplitting)
{
    EXPECT_EQ(joinPath(u"/opt/quenda", u"QDFictor.so"), u"/opt/quenda/QDFictor.so");
    EXPECT_EQ(joinPath(u"/opt/quenda/", u"a"), u"/opt/quenda/a");
    EXPECT_EQ(joinPath(u"C:\\Quenda\\", u"a"), u"C:\\Quenda\\a"); // a stored trailing '\' is not doubled
    EXPECT_EQ(joinPath(u"", u"a"), u"a");

    // The last separator of either kind makes the split. "/top" therefore has an empty folder, and
    // "dir/" an empty name.
    struct Case { WideString path; WideString folder; WideString name; };
    const Case cases[] = {
        {u"/a/b/c.cal", u"/a/b", u"c.cal"},
        {u"C:\\Data\\Calib\\x.cal", u"C:\\Data\\Calib", u"x.cal"},
        {u"mixed/dir\\file", u"mixed/dir", u"file"},
        {u"bare", u"", u"bare"},
        {u"/top", u"", u"top"},
        {u"dir/", u"dir", u""},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << toUtf8(c.path);
        EXPECT_EQ(fileNameOf(c.path), c.name) << toUtf8(c.path);
    }
    EXPECT_EQ(nativePath(u"Simu\\QDSimu.so"), "Simu/QDSimu.so");
    EXPECT_EQ(nativePath(u"\u00e9t\u00e9/x"), "\xc3\xa9t\xc3\xa9/x");
    EXPECT_TRUE(isAbsolutePath(u"/x"));
    EXPECT_FALSE(isAbsolutePath(u"x/y"));
}

TEST(Paths, NamesThatStayBelowTheirFolder)
{
    // Dots matter only when a whole component is "..", so "..a" and "a/..b/c" pass. "1:x" passes
    // too, because a digit is no drive letter.
    for (const char16_t* inside : {u"", u"a.par", u"sub/a.par", u"sub\\a.par", u"./a", u"..a", u"a..", u"a/..b/c", u"1:x"})
        EXPECT_TRUE(staysBelowFolder(inside)) << toUtf8(inside);
    // Any ".." component is refused, even in "sub/../a", which would end up inside again.
    for (const char16_t* outside : {u"/a.par", u"\\a.par", u"..", u"../a", u"a/../../b", u"a\\..\\..\\b", u"a/..",
                                    u"C:\\a", u"c:a", u"sub/../a"})
        EXPECT_FALSE(staysBelowFolder(outside)) << toUtf8(outside);
}

TEST(Paths, ProgramAndModuleFolders)
{
    const WideString exe = executablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fileExists(exe));
    // Tied to the name the test program is built under.
    EXPECT_EQ(fileNameOf(exe), u"platform_tests");
    EXPECT_EQ(executableFolder(), folderOf(exe));
    // The platform code is linked into the test program itself.
    EXPECT_EQ(modulePath(), exe);
    EXPECT_EQ(moduleFolder(), executableFolder());
    // An address in the C library names that library.
    EXPECT_NE(toUtf8(modulePath(reinterpret_cast<const void*>(&std::abort))).find("libc"), std::string::npos);
}

TEST(Paths, ScopedCurrentDirectoryRestores)
{
    const WideString before = currentDirectory();
    {
        ScopedCurrentDirectory scope(u"/");
        EXPECT_TRUE(scope.changed());
        EXPECT_EQ(currentDirectory(), u"/");
    }
    EXPECT_EQ(currentDirectory(), before);
    {
        // A folder that cannot be entered leaves the current one alone, and the scope's end then
        // changes nothing.
        ScopedCurrentDirectory scope(u"/nonexistent-folder");
        EXPECT_FALSE(scope.changed());
        EXPECT_EQ(currentDirectory(), before);
    }
    EXPECT_EQ(currentDirectory(), before);
}

TEST(Paths, XdgFoldersFollowTheEnvironment)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned; afterwards saved
    // serves only as a null test.
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/quenda-xdg", 1);
    EXPECT_EQ(dataHomeFolder(), u"/tmp/quenda-xdg");
    ::setenv("XDG_DATA_HOME", "", 1);
    // An empty variable counts as unset, so the folder under HOME is used.
    EXPECT_EQ(dataHomeFolder(), fromUtf8(std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.local/share"));
    // A variable that was unset must be removed again, not set to an empty text.
    if (saved)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(Paths, FindFileIgnoringCase)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs that overlap out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quenda-paths-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Simu");
    std::ofstream(dir / "Simu" / "QDSimu.so") << "x";
    const WideString folder = fromUtf8(dir.string());
    EXPECT_EQ(findFileNoCase(folder + u"/Simu/QDSimu.so"), folder + u"/Simu/QDSimu.so");
    // The result keeps the caller's spelling up to the part that had to be searched: the backslash
    // before Simu stays, then "/" and the name as stored on disk follow.
    EXPECT_EQ(findFileNoCase(folder + u"\\Simu\\qdsimu.SO"), folder + u"\\Simu/QDSimu.so");
    EXPECT_EQ(findFileNoCase(folder + u"/Simu/QDOther.so"), u"");
    // A C call would stop at the NUL and find the existing QDSimu.so, so such a path must be
    // refused before it gets that far.
    const WideString withNul = folder + u"/Simu/QDSimu.so" + WideString(1, u'\0') + u"x";
    EXPECT_EQ(findFileNoCase(withNul), u"");
    EXPECT_FALSE(fileExists(withNul));
    // Two names that differ only in case make the answer ambiguous: none is picked.
    std::ofstream(dir / "Simu" / "qdsimu.so") << "y";
    // This spelling equals neither file exactly, so both are equally good matches.
    EXPECT_EQ(findFileNoCase(folder + u"/Simu/QDSIMU.SO"), u"");
    fs::remove_all(dir);
}

TEST(Paths, ComparisonWithoutCase)
{
    EXPECT_TRUE(equalNoCase(u"DravelMS", u"dravelms"));
    EXPECT_TRUE(equalNoCase(u"QDMicroScribe.dll", u"qdmicroscribe.DLL"));
    EXPECT_FALSE(equalNoCase(u"Dravel", u"DravelMS"));
    EXPECT_TRUE(equalNoCase(u"\u00c9T\u00c9 \u0152", u"\u00e9t\u00e9 \u0153"));     // Latin-1, Latin Extended-A
    EXPECT_TRUE(equalNoCase(u"\u041f\u0420\u0418\u0401", u"\u043f\u0440\u0438\u0451")); // Cyrillic
    EXPECT_TRUE(equalNoCase(u"\u03a3\u03a9", u"\u03c3\u03c9"));                   // Greek
    EXPECT_FALSE(equalNoCase(u"\u00d7", u"\u00f7")); // multiplication and division signs are not a pair
    // The small form lies in another block, so no fixed distance between capital and small letter
    // gives it.
    EXPECT_EQ(foldCase(u'\u0178'), u'\u00ff');
    // Capitals have odd codes in this stretch, unlike U+0152 above, whose code is even. A small
    // letter folds to itself, as the next line shows.
    EXPECT_EQ(foldCase(u'\u0139'), u'\u013a');
    EXPECT_EQ(foldCase(u'\u013a'), u'\u013a');
    EXPECT_LT(compareNoCase(u"abc", u"ABD"), 0);
    // With equal beginnings the longer text sorts after the shorter.
    EXPECT_GT(compareNoCase(u"abcd", u"ABC"), 0);
    EXPECT_EQ(compareNoCase(std::string_view("HarlenP3"), std::string_view("HARLENP3")), 0);
    EXPECT_TRUE(equalNoCase(std::string_view("Busy"), std::string_view("bUSY")));
    EXPECT_TRUE(endsWithNoCase(u"QDFictor.DLL", u".dll"));
    // The text is shorter than the suffix, which must give false and not a read before its start.
    EXPECT_FALSE(endsWithNoCase(u"ll", u".dll"));
}
