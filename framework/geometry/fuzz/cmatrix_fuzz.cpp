// Fuzz target: the dense matrix's archive and comma-separated readers must fail cleanly on any input.
#include "framework/geometry/cmatrix.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the reader; the rest is its input.
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    if (data[0] & 1) {
        const CMatrix m = CMatrix::ReadCsvText(std::string_view(reinterpret_cast<const char*>(body), length));
        volatile double sink = m.GetNumColumns() && m.GetNumRows() ? m(0, 0) : 0;
        (void)sink;
        return 0;
    }
    platform::MemoryStream stream(body, length);
    platform::Archive ar(platform::Archive::Mode::Load, stream);
    try {
        if (data[0] & 2) {
            ar.ReadObjectOf<CMatrix>();
        } else {
            CMatrix m;
            m.Serialize(ar);
            volatile double sink = m.GetNumColumns() && m.GetNumRows() ? m(m.GetNumColumns() - 1, m.GetNumRows() - 1) : 0;
            (void)sink;
        }
    } catch (const platform::ArchiveException&) {
    }
    return 0;
}
