// Fuzz target: any "QFUSION.INI" text gives a fusion that configures and fuses without fault.
#include "fusion_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A private folder for the tuning file and for "Fusion.log", which goes to the current directory.
const std::string& folder()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/quenda-fusion-fuzz-XXXXXX";
        std::string made = ::mkdtemp(pattern);
        ::setenv("QUENDA_FUSION_INI_DIR", made.c_str(), 1);
        return made;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = folder();
    const std::string ini = dir + "/QFUSION.INI";
    if (std::FILE* f = std::fopen(ini.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The fuzzer's own relative paths must keep their meaning between runs: step in and out.
    char previous[4096];
    if (!::getcwd(previous, sizeof previous) || ::chdir(dir.c_str()) != 0)
        std::abort();
    static int context = 0;
    {
        CQD_Fusion fusion(&context, 100, 0);
        if (fusion.Configure(8, fusion_fuzz::coefficients, 0, 0, nullptr))
            fusion_fuzz::fuseOnce(fusion);
    }
    std::remove((dir + "/Fusion.log").c_str());
    if (::chdir(previous) != 0)
        std::abort();
    return 0;
}
