// CQD_Mesh: the archive form: names, tolerance, bound, the used vertices and the live triangles renumbered, neighbour lists.
#include "core/mesh/cqd_mesh.h"

#include "platform/archive.h"

#include <algorithm>
#include <climits>

namespace {

using platform::ArchiveException;

// Writes a mesh to an archive or rebuilds one from it, as the archive's direction says. Storing
// leaves out unused vertices and dead triangles, so the rest get dense numbers before a reference
// to them is written. Loading checks references against the counts it has read and links the
// surface only after the whole triangle section is in. Both branches must go through the same
// fields in the same order, since the stream carries no field names. A failed load empties the
// mesh and passes the exception on.
constexpr uint16_t kVersion = 2;
constexpr uint16_t kTriangleVersion = 1;
// Stands in the file for a corner without a stored vertex, and in the renumbering table for a
// vertex that is not written.
constexpr uint32_t kMissing = 0xFFFFFFFFu;
// Records are read one by one, so a count beyond the data ends in EndOfFile;
// reserving is bounded so that a false count cannot exhaust memory first.
constexpr uint32_t kReserveLimit = 1u << 20;

[[noreturn]] void refuse(const char* what)
{
    throw ArchiveException(ArchiveException::Cause::BadIndex, what);
}

} // namespace

// Storing changes the mesh too: it overwrites every triangle's `number`.
void CQD_Mesh::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(kVersion);
        archive.WriteString(names[0]);
        archive.WriteString(names[1]);
        archive.WriteDouble(tolerance_);
        archive.WriteDouble(bound_);
        // Only vertices that live triangles use, numbered densely in storage order.
        std::vector<uint32_t> renumber(vertices_.size(), kMissing);
        uint32_t stored = 0;
        // With five vertices of which 1 and 3 are unused, 0, 2 and 4 become 0, 1 and 2, and
        // `stored` ends at 3.
        for (uint32_t v = 0; v < vertices_.size(); ++v)
            if (!vertices_[v].triangles.empty() && vertices_[v].index != -1)
                renumber[v] = stored++;
        archive.WriteU32(stored);
        for (uint32_t v = 0; v < vertices_.size(); ++v) {
            if (renumber[v] == kMissing)
                continue;
            const CQD_MeshVertex& x = vertices_[v];
            archive.WriteFloat(x.x);
            archive.WriteFloat(x.y);
            archive.WriteFloat(x.z);
            // Loading reads this as the vertex's index, which therefore equals its position and is
            // not -1.
            archive.WriteU32(renumber[v]);
            archive.WriteU8(x.flags);
        }
        int32_t live = 0;
        // Numbered in a pass of their own, because a neighbour list may name a triangle that comes
        // later.
        for (CQD_MeshTriangle& t : triangles_)
            t.number = t.IsLive() ? live++ : -1;
        archive.WriteU32(uint32_t(live));
        for (const CQD_MeshTriangle& t : triangles_) {
            if (!t.IsLive())
                continue;
            archive.WriteU16(kTriangleVersion);
            archive.WriteU8(t.flags);
            // A corner whose vertex has index -1 was given no number either, so it is written as
            // missing and its triangle loads as removed.
            for (uint32_t v : t.vertex)
                archive.WriteU32(v == kNone ? kMissing : renumber[v]);
        }
        for (const CQD_MeshTriangle& t : triangles_) {
            if (!t.IsLive())
                continue;
            for (const CQD_IdList& e : t.edge) {
                archive.WriteU32(e.size());
                for (uint32_t s : e)
                    archive.WriteU32(uint32_t(triangles_[s].number));
            }
        }
        archive.WriteObject(attached_.get());
        return;
    }

    Reset();
    attached_.reset();
    try {
        const uint16_t version = archive.ReadU16();
        if (version != 1 && version != 2)
            throw ArchiveException(ArchiveException::Cause::BadSchema, "mesh archive: unknown version");
        names[0] = archive.ReadString();
        names[1] = archive.ReadString();
        tolerance_ = archive.ReadDouble();
        bound_ = archive.ReadDouble();
        const uint32_t vertexCount = archive.ReadU32();
        vertices_.reserve(std::min(vertexCount, kReserveLimit));
        for (uint32_t v = 0; v < vertexCount; ++v) {
            CQD_MeshVertex x;
            x.x = archive.ReadFloat();
            x.y = archive.ReadFloat();
            x.z = archive.ReadFloat();
            x.index = archive.ReadI32();
            x.flags = archive.ReadU8();
            vertices_.push_back(std::move(x));
        }
        // Clamped so that a count above INT32_MAX does not turn negative in the signed field.
        vertexCount_ = int32_t(std::min<uint32_t>(vertexCount, INT32_MAX));
        const uint32_t triangleCount = archive.ReadU32();
        triangles_.reserve(std::min(triangleCount, kReserveLimit));
        for (uint32_t t = 0; t < triangleCount; ++t) {
            CQD_MeshTriangle record;
            // A record of another version has no flags byte here: its corners follow at once and
            // the default flags stay.
            if (archive.ReadU16() == kTriangleVersion)
                record.flags = uint8_t(archive.ReadU8() & ~CQD_TriangleLoaded);
            bool missing = false;
            for (uint32_t& v : record.vertex) {
                v = archive.ReadU32();
                if (v == kMissing)
                    missing = true;
                else if (v >= vertexCount)
                    refuse("mesh archive: triangle vertex out of range");
            }
            if (!missing && (record.vertex[0] == record.vertex[1] || record.vertex[1] == record.vertex[2] ||
                             record.vertex[0] == record.vertex[2]))
                refuse("mesh archive: triangle with a repeated vertex");
            // A triangle without its three vertices is no surface: kept as removed.
            if (missing || !record.IsLive()) {
                record.flags |= CQD_TriangleRemoved;
                std::fill(std::begin(record.vertex), std::end(record.vertex), kNone);
            }
            // Removed records keep their slot too, since the file's neighbour numbers are
            // positions in this sequence.
            record.number = int32_t(t);
            triangles_.push_back(std::move(record));
        }
        // The neighbour lists are checked, then made again from the vertices, so
        // that they are complete and mutual whatever the file said.
        for (uint32_t t = 0; t < triangleCount; ++t) {
            for (int e = 0; e < 3; ++e) {
                // The numbers are not kept, but they must be read through to reach the attached
                // object behind them.
                const uint32_t count = archive.ReadU32();
                for (uint32_t k = 0; k < count; ++k) {
                    const uint32_t s = archive.ReadU32();
                    if (s >= triangleCount || s == t)
                        refuse("mesh archive: neighbour out of range");
                }
            }
        }
        for (uint32_t t = 0; t < triangleCount; ++t) {
            if (!triangles_[t].IsLive())
                continue;
            // Linked before it joins its corners' lists, which at this point hold only earlier
            // live triangles.
            LinkEdges(t);
            for (uint32_t v : triangles_[t].vertex)
                vertices_[v].triangles.push_back(t);
        }
        // Version 1 ends after the neighbour lists.
        if (version == 2)
            attached_ = archive.ReadObject(nullptr);
    } catch (...) {
        Reset();
        attached_.reset();
        throw;
    }
}
