// Fuzz target: the kernel's persistent classes read from any archive bytes fail cleanly.
#include "framework/geometry/cmatrix.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_oblist.h"
#include "framework/geometry/qd_reference.h"

#include <cstdint>

// Picks one of four loading paths by the first byte modulo 4 and runs it on the remaining bytes
// through a loading archive. An ArchiveException is an accepted outcome; another exception type
// would escape.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    platform::MemoryStream stream(data + 1, size - 1);
    platform::Archive ar(platform::Archive::Mode::Load, stream);
    try {
        switch (data[0] % 4) {
        case 0: ar.ReadObjectOf<CQD_ObList>(); break;
        case 1: {
            CQD_Reference ref;
            ref.Serialize(ar);
            break;
        }
        case 2: {
            CQD_ListLC list;
            list.Serialize(ar);
            break;
        }
        default:
            // Reads object after object; an exception is the only way out.
            for (;;)
                ar.ReadObject(nullptr);
        }
    } catch (const platform::ArchiveException&) {
    }
    return 0;
}
