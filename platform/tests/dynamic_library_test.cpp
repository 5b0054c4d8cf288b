// Loading libraries by the original names and search order, binding by name, and failures.
#include "platform/dynamic_library.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

using namespace platform;

TEST(DynamicLibrary, NamesMapToSharedObjects)
{
    struct Case { WideString in; WideString out; };
    const Case cases[] = {
        {u"QDFictor.DLL", u"QDFictor.so"},
        {u"QDSimu.dll", u"QDSimu.so"},
        {u"QDSimu.Dll", u"QDSimu.so"},
        {u"QDNDIShared", u"QDNDIShared.so"},
        {u"Plain.", u"Plain"},
        {u"libz.so.1", u"libz.so.1"},
        {u"C:\\Quenda\\Simu\\QDSimu.DLL", u"C:/Quenda/Simu/QDSimu.so"},
        {u"some.folder/QDArm", u"some.folder/QDArm.so"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libraryFileName(c.in), c.out) << toUtf8(c.in);
}

TEST(DynamicLibrary, BareNameIsFoundBesideTheHostAndBindsByName)
{
    std::string error = "stale";
    auto library = DynamicLibrary::load(u"QDPlatformTest.DLL", &error);
    ASSERT_TRUE(library) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(library->path(), joinPath(executableFolder(), u"QDPlatformTest.so"));

    int (*answer)() = nullptr;
    int (*missing)() = nullptr;
    int (*hidden)() = nullptr;
    EXPECT_TRUE(library->bind(answer, "TestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_FALSE(library->bind(missing, "SetVideoSettings2"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(library->lastError().find("SetVideoSettings2"), std::string::npos) << library->lastError();
    // A function with hidden visibility is not an export.
    EXPECT_FALSE(library->bind(hidden, "TestHidden"));
    EXPECT_EQ(library->missingFunctions(), (std::vector<std::string>{"SetVideoSettings2", "TestHidden"}));
}

TEST(DynamicLibrary, AbsoluteAndFolderPathsWithOtherCase)
{
    // The file is QDPlatformTestSUB.so in folder PlatformTestSub; the name asked differs in case.
    const WideString absolute = joinPath(executableFolder(), u"PlatformTestSub\\QDPlatformTestSub.DLL");
    std::string error;
    auto library = DynamicLibrary::load(absolute, &error);
    ASSERT_TRUE(library) << error;
    int (*answer)() = nullptr;
    EXPECT_TRUE(library->bind(answer, "TestAnswer"));

    // A relative folder is taken from the current directory.
    ScopedCurrentDirectory here(executableFolder());
    ASSERT_TRUE(here.changed());
    EXPECT_TRUE(DynamicLibrary::load(u"PlatformTestSub/QDPlatformTestSUB.dll", &error)) << error;
}

TEST(DynamicLibrary, BareNameFallsBackToTheSystemSearch)
{
    // Not beside the host: the system loader's search finds it.
    std::string error;
    auto library = DynamicLibrary::load(u"libz.so.1", &error);
    ASSERT_TRUE(library) << error;
    EXPECT_NE(toUtf8(library->path()).find("libz.so"), std::string::npos);
    void* compress = library->symbol("compress");
    EXPECT_NE(compress, nullptr);
    EXPECT_TRUE(library->lastError().empty());
}

TEST(DynamicLibrary, MissingLibraryReportsEveryAttempt)
{
    std::string error;
    EXPECT_FALSE(DynamicLibrary::load(u"QDNoSuchFamily.DLL", &error));
    EXPECT_NE(error.find(toUtf8(joinPath(executableFolder(), u"QDNoSuchFamily.so"))), std::string::npos) << error;
    EXPECT_NE(error.find("; "), std::string::npos) << error; // beside the host, then the system search
    EXPECT_FALSE(DynamicLibrary::load(u"/nonexistent/QDX.dll", &error));
    EXPECT_NE(error.find("/nonexistent/QDX.so"), std::string::npos) << error;
    EXPECT_FALSE(DynamicLibrary::load(u"", &error));
    EXPECT_FALSE(error.empty());
    // A NUL inside the name must not load the library of the shorter name.
    EXPECT_FALSE(DynamicLibrary::load(u"QDPlatformTest.DLL" + WideString(1, u'\0') + u"x", &error));
    // A file that is not a library is refused, not loaded.
    char junk[] = "/tmp/quenda-junk-XXXXXX";
    const int fd = ::mkstemp(junk);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "not a library", 13), 13);
    ::close(fd);
    EXPECT_FALSE(DynamicLibrary::load(fromUtf8(junk) + u".", &error));
    EXPECT_FALSE(error.empty());
    ::unlink(junk);
}

TEST(DynamicLibrary, UnloadsUnlessKeptLoaded)
{
    auto isLoaded = [](const WideString& path) {
        void* h = ::dlopen(toUtf8(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            ::dlclose(h);
        return h != nullptr;
    };
    const WideString freed = joinPath(executableFolder(), u"QDPlatformTest.so");
    DynamicLibrary::load(freed).reset();
    EXPECT_FALSE(isLoaded(freed));

    const WideString kept = joinPath(executableFolder(), u"PlatformTestSub/QDPlatformTestSUB.so");
    {
        auto library = DynamicLibrary::load(kept);
        ASSERT_TRUE(library);
        library->keepLoaded();
    }
    EXPECT_TRUE(isLoaded(kept));
}
