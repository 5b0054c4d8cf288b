// Both driver libraries as a host loads them: exactly the 35 names, and each English name answering as its twin.
#include "platform/paths.h"
#include "torvik/driver/include/torvik_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <set>
#include <string>

namespace {

// Compared as a whole set with the library's symbol table, so a missing name and an extra one both
// fail; a change to the exports has to be made here too.
const std::set<std::string> kExports = {
    "AprePorta",           "ChiudePorta",          "LeggeParametri",    "ResetEncoder",    "LeggeQuota",
    "LeggeTacche",         "LeggeVersione",        "VedePulsante",      "RuotaTerna",      "LeggeTerna",
    "VedeCinematica",      "LeggeQuota2",          "VedeMaxAssi",       "VedeCinematica2", "GestioneTastatori",
    "OpenArmConnection",   "CloseArmConnection",   "ReadArmParameters", "ResetArm",        "ReadArmData",
    "ReadDllVersion",      "ReadArmKinematics",    "ReadArmData2",      "ReadArmMaxAxis",  "ReadArmKinematics2",
    "OpenProbeManagement", "ReadArmInfo",          "ComputePosition",   "LeggeParametri2", "ReadArmParameters2",
    "GetNbProbeProfiles",  "GetCurrentProbeIndex", "GetProbeInfo",      "GetProbeName",    "SetProbeProfile"};

std::string libraryPath(const char* name) { return platform::nativePath(platform::executableFolder()) + "/" + name; }

// The defined dynamic symbols, as `nm -D` lists them.
std::set<std::string> dynamicSymbols(const std::string& path)
{
    std::set<std::string> names;
    // If nm can't be started the set stays empty, which can't equal kExports, so the test fails
    // instead of passing unchecked.
    FILE* nm = ::popen(("nm -D --defined-only '" + path + "'").c_str(), "r");
    if (!nm)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        // Each sscanf width is one below its buffer (63 for 64, 7 for 8, 399 for 400), leaving
        // room for the terminating zero. A line without all three fields is skipped.
        char address[64], kind[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3)
            names.insert(name);
    }
    ::pclose(nm);
    return names;
}

// The parameter is the library's file name. Each test opens its own handle and gives it back
// afterwards.
class DriverLibrary : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here, not at some later call; RTLD_LOCAL keeps
        // the library's names out of the global lookup, as both drivers export the same ones.
        handle_ = ::dlopen(libraryPath(GetParam()).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, when the handle is still null.
        if (handle_)
            ::dlclose(handle_);
    }
    template <typename F>
    F* bound(const char* name)
    {
        // The cast is unchecked: F must match the export's real signature.
        return reinterpret_cast<F*>(::dlsym(handle_, name));
    }
    void* handle_ = nullptr;
};

TEST_P(DriverLibrary, ExportsExactlyTheThirtyFiveNames)
{
    EXPECT_EQ(dynamicSymbols(libraryPath(GetParam())), kExports);
    // The symbol table shows the names are defined; this shows the loader also finds them through
    // the handle.
    for (const std::string& name : kExports)
        EXPECT_NE(::dlsym(handle_, name.c_str()), nullptr) << name;
}

TEST_P(DriverLibrary, EnglishNamesAnswerAsTheirTwins)
{
    using Plain = int32_t();
    using Text = int32_t(const char*);
    using Wide = int32_t(const char16_t*);
    using Kinematics = int32_t(int32_t, double*);
    using Read = int32_t(double*, int32_t*);
    struct Pair {
        const char *italian, *english;
    };
    for (const Pair& p : {Pair{"VedeMaxAssi", "ReadArmMaxAxis"}, Pair{"LeggeVersione", "ReadDllVersion"},
                          Pair{"GestioneTastatori", "OpenProbeManagement"}})
        EXPECT_EQ(bound<Plain>(p.italian)(), bound<Plain>(p.english)()) << p.english;
    EXPECT_EQ(bound<Plain>("VedeMaxAssi")(), 8);
    EXPECT_EQ(bound<Plain>("LeggeVersione")(), TORVIK_VERSION);
    EXPECT_EQ(bound<Plain>("VedePulsante")(), -1);
    // Must come before AprePorta below: once a port is named the same call answers -2.
    EXPECT_EQ(bound<Plain>("GestioneTastatori")(), -1) << "no port named yet";
    EXPECT_EQ(bound<Plain>("GetNbProbeProfiles")(), -1);
    EXPECT_EQ(bound<Plain>("GetCurrentProbeIndex")(), -1);

    EXPECT_EQ(bound<Text>("LeggeParametri")("/no/such/arm.tab"), bound<Text>("ReadArmParameters")("/no/such/arm.tab"));
    // Pins the value as well, since twins that are wrong in the same way would still agree.
    EXPECT_EQ(bound<Text>("LeggeParametri")("/no/such/arm.tab"), TORVIK_ERR_LINK);
    EXPECT_EQ(bound<Wide>("LeggeParametri2")(u"/no/such/arm.tab"),
              bound<Wide>("ReadArmParameters2")(u"/no/such/arm.tab"));
    double a[10] = {}, b[10] = {};
    EXPECT_EQ(bound<Kinematics>("VedeCinematica")(1, a), bound<Kinematics>("ReadArmKinematics")(1, b));
    EXPECT_EQ(bound<Kinematics>("VedeCinematica")(1, a), -1) << "no link";
    double pose[16];
    int32_t event = 0;
    // Both calls write to the same pose and event, so only the return codes are compared.
    EXPECT_EQ(bound<Read>("LeggeQuota")(pose, &event), bound<Read>("ReadArmData")(pose, &event));

    EXPECT_EQ(bound<Text>("AprePorta")("COM3"), 0);
    EXPECT_EQ(bound<Text>("OpenArmConnection")("COM3"), 0);
    EXPECT_EQ(bound<Plain>("GestioneTastatori")(), -2) << "port named, no TAB";
    // Whichever of the two runs second finds the port already closed and must still return the
    // same code.
    EXPECT_EQ(bound<Plain>("ChiudePorta")(), bound<Plain>("CloseArmConnection")());
}

INSTANTIATE_TEST_SUITE_P(Both, DriverLibrary, ::testing::Values("QuendaArm2.so", "QuendaArm.so"));

} // namespace
