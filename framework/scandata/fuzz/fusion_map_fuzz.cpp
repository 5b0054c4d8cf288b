// Fuzz target: the fusion's gap map read from any archive bytes fails cleanly and stays usable.
#include "fusion_fixture.h"

#include "platform/archive.h"

#include <cstdint>
#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int context = 0;
    CQD_Fusion fusion(&context, 100, 0);
    fusion.ReadSettings(); // none: QUENDA_FUSION_INI_DIR is not set and no data folder is given
    if (!fusion.Configure(8, fusion_fuzz::coefficients, 0, 0, nullptr))
        return 0;
    platform::MemoryStream stream(data, size);
    platform::Archive archive(platform::Archive::Mode::Load, stream);
    try {
        for (int block = 0; block < 4; ++block)
            fusion.SerializeMap(archive);
    } catch (const platform::ArchiveException&) {
    } catch (const std::bad_alloc&) {
    }
    fusion_fuzz::fuseOnce(fusion);
    return 0;
}
