// Fuzz target: mesh archives and points text from outside must be read or refused, never indexed out of range.
#include "core/mesh/cqd_mesh.h"

#include "core/mesh/cqd_point_text.h"
#include "platform/archive.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Byte 0: even, the rest is a mesh archive; odd, a points text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        const CQD_PointText text = CQD_ParsePointText(std::span(data + 1, size - 1));
        require(text.points.size() <= text.lines);
        return 0;
    }
    platform::MemoryStream stream(data + 1, size - 1);
    platform::Archive archive(platform::Archive::Mode::Load, stream);
    CQD_Mesh mesh(0, 0);
    try {
        mesh.Serialize(archive);
    } catch (const platform::ArchiveException&) {
        require(mesh.TriangleRecordCount() == 0 && mesh.VertexRecordCount() == 0);
        return 0;
    }
    // What loaded is a consistent mesh: the repair stages and a cut run on it.
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& tri = mesh.Triangle(t);
        if (!tri.IsLive())
            continue;
        for (uint32_t v : tri.vertex)
            require(v < mesh.VertexRecordCount());
        for (const CQD_IdList& e : tri.edge)
            for (uint32_t s : e)
                require(s < mesh.TriangleRecordCount() && mesh.Triangle(s).IsLive());
    }
    if (mesh.TriangleRecordCount() < 2000) {
        mesh.RepairNonManifoldVertices();
        mesh.FillHoles();
        mesh.CutByPlane(0, 0, 1, 0);
    }
    return 0;
}
