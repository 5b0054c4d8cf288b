// The shared libraries as a host loads them: 77 exports each, the simulated unit chosen by the environment.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#ifdef BRISEL_LIBRARY_FILE

namespace {

// Lists the global functions of a library by running nm and keeping the lines of type T. If the
// command cannot be started the set is empty, which the caller's count of 77 then reports.
std::set<std::string> definedFunctions(const std::string& library)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + library + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe.get())) {
        char address[64], type[8], name[400];
        // The field widths are one less than the arrays, leaving room for the terminating zero.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3 && std::string(type) == "T")
            names.insert(name);
    }
    return names;
}

TEST(BriselExports, EachBuildExportsItsSeventySevenFunctionsAndNothingElse)
{
    for (const auto& [file, prefix] : {std::pair{BRISEL_LIBRARY_FILE, "Brisel_"}, std::pair{PELLIXII_LIBRARY_FILE, "PellixII_"}}) {
        const auto names = definedFunctions(file);
        size_t ours = 0;
        for (const std::string& n : names) {
            // Names with a leading underscore pass, since toolchains may export such symbols of
            // their own; any other foreign name fails the test.
            if (n.rfind(prefix, 0) == 0)
                ++ours;
            else if (n.rfind("_", 0) != 0)
                ADD_FAILURE() << file << " exports " << n;
        }
        EXPECT_EQ(ours, 77u) << file;
        EXPECT_TRUE(names.count(std::string(prefix) + "UpdateFpgaSensor")) << file;
    }
}

TEST(BriselExports, TheSimulatedUnitIsChosenBeforeTheLibraryLoads)
{
    ::setenv("QUENDA_PELLIXII_USB", "simulated", 1);
    // The environment must already be set here, because the library reads its choice of backend
    // only once. RTLD_NOW makes an unresolved symbol fail at this call, with its name in dlerror.
    void* library = dlopen(PELLIXII_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Open = int64_t (*)(uint8_t);
    using Version = int32_t (*)(int64_t, uint8_t*, uint8_t*, uint8_t*);
    using Close = int32_t (*)(int64_t);
    // dlsym gives an untyped address, so the aliases above must match the exported C signatures;
    // the compiler cannot check them.
    auto open = reinterpret_cast<Open>(dlsym(library, "PellixII_OpenBoard"));
    auto version = reinterpret_cast<Version>(dlsym(library, "PellixII_GetSensorFpgaVersion"));
    auto close = reinterpret_cast<Close>(dlsym(library, "PellixII_CloseBoard"));
    // Stops the test before a missing export is called through a null pointer.
    ASSERT_TRUE(open && version && close);
    const int64_t handle = open(0);
    EXPECT_EQ(handle, 0);
    uint8_t major = 0, minor = 0, flag = 0;
    EXPECT_EQ(version(handle, &major, &minor, &flag), 0);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(close(handle), 0);
    ::unsetenv("QUENDA_PELLIXII_USB");
}

} // namespace

#endif
