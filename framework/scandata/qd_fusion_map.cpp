// CQD_Fusion's gap map "E = f(R,T)": nodes over radius and angle, bilinear look-up and learning, archive form.
#include "framework/scandata/qd_fusion.h"

#include "platform/archive.h"
#include "platform/file.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Keeps the learned gap as a grid over radius and angle. AllocateMap sizes the grid and
// setMapNodes spreads its nodes over the current field limits, which must therefore be set first.
// Look-up and learning both go through mapIndices, so a residual is credited to the same four
// nodes, with the same weights, that interpolation reads at that point. SerializeMap stores the
// grid as one tagged block and checks a loaded one before replacing anything.
constexpr uint16_t mapTag = 49;
// Two nodes are the minimum because the step divides by nodes - 1 and each look-up reads an upper
// neighbour.
constexpr int minNodes = 2, maxNodes = 254;

bool validNodeCount(int n) { return n >= minNodes && n <= maxNodes; }

} // namespace

// A count of 0 keeps the current one. Counts out of range drop the map and zero both counts. When
// given, initialNodes must hold radiusNodes * angleNodes entries; only their gap and count matter,
// since setMapNodes overwrites radius and angle.
bool CQD_Fusion::AllocateMap(int radiusNodes, int angleNodes, const QD_FusionMapNode* initialNodes)
{
    if (radiusNodes != 0)
        m_radiusNodes = radiusNodes;
    if (angleNodes != 0)
        m_angleNodes = angleNodes;
    if (!validNodeCount(m_radiusNodes) || !validNodeCount(m_angleNodes)) {
        m_radiusNodes = 0;
        m_angleNodes = 0;
        m_map.reset();
        return false;
    }
    // The old map is freed before the new one is requested, so a failed allocation leaves no map
    // at all.
    m_map.reset();
    const size_t nodes = size_t(m_radiusNodes) * size_t(m_angleNodes);
    // The trailing parentheses value-initialise the nodes, so an unseeded map starts with gap 0
    // and count 0.
    m_map.reset(new (std::nothrow) QD_FusionMapNode[nodes]());
    if (!m_map)
        return false;
    if (initialNodes)
        std::copy(initialNodes, initialNodes + nodes, m_map.get());
    setMapNodes();
    return true;
}

void CQD_Fusion::setMapNodes()
{
    // The nodes include both ends of the range: radii 100 to 190 over 10 nodes give a step of 10.
    m_radiusStep = (m_radiusMax - m_radiusMin) / (m_radiusNodes - 1);
    m_angleStep = (m_angleMax - m_angleMin) / (m_angleNodes - 1);
    for (int j = 0; j < m_angleNodes; ++j)
        for (int i = 0; i < m_radiusNodes; ++i) {
            // The radius index runs fastest: with 10 radius nodes, node (3, 2) sits at 3 + 2 * 10
            // = 23.
            QD_FusionMapNode& node = m_map[size_t(i) + size_t(j) * size_t(m_radiusNodes)];
            node.radius = m_radiusMin + i * m_radiusStep;
            // Counted back from the top, so the last node falls exactly on m_angleMax without
            // rounding.
            node.angle = m_angleMax - (m_angleNodes - 1 - j) * m_angleStep;
        }
}

QD_FusionMapNode* CQD_Fusion::GetMapCell(int i, int j) const
{
    if (!m_map || i < 0 || j < 0 || i >= m_radiusNodes || j >= m_angleNodes)
        return nullptr;
    return &m_map[size_t(i) + size_t(j) * size_t(m_radiusNodes)];
}

void CQD_Fusion::mapIndices(double radius, double angle, int& i, int& j, double& wr, double& wt) const
{
    // The cell's lower node, kept inside the map so that its upper neighbours exist too; a point
    // at or beyond the map's extent takes the edge value instead of reading past it.
    auto locate = [](double x, double low, double step, int nodes, int& index, double& weight) {
        const double s = step != 0 ? (x - low) / step : 0;
        // A NaN or infinite position can't be converted to an index, so it falls back to the first
        // node.
        if (!std::isfinite(s) || nodes < 2) {
            index = 0;
            weight = 0;
            return;
        }
        const double f = std::floor(s);
        // Stopping at nodes - 2 keeps index + 1 valid. With 10 nodes, s = 9.4 gives index 8 and
        // weight 1, which is the last node; s = -0.5 gives index 0 and weight 0.
        const double top = nodes - 2;
        index = int(std::clamp(f, 0.0, top));
        weight = std::clamp(s - index, 0.0, 1.0);
    };
    locate(radius, m_radiusMin, m_radiusStep, m_radiusNodes, i, wr);
    locate(angle, m_angleMin, m_angleStep, m_angleNodes, j, wt);
}

double CQD_Fusion::interpolateMap(double radius, double angle) const
{
    if (!m_map)
        return 0;
    int i = 0, j = 0;
    double wr = 0, wt = 0;
    mapIndices(radius, angle, i, j, wr, wt);
    // The four weights sum to 1, so a map with equal gaps returns that gap unchanged.
    return (1 - wr) * (1 - wt) * GetMapCell(i, j)->gap + (1 - wr) * wt * GetMapCell(i, j + 1)->gap +
           wr * wt * GetMapCell(i + 1, j + 1)->gap + wr * (1 - wt) * GetMapCell(i + 1, j)->gap;
}

void CQD_Fusion::learnMap(double radius, double angle, double residual)
{
    if (!m_map)
        return;
    int i = 0, j = 0;
    double wr = 0, wt = 0;
    mapIndices(radius, angle, i, j, wr, wt);
    QD_FusionMapNode* nodes[4] = {GetMapCell(i, j), GetMapCell(i, j + 1), GetMapCell(i + 1, j + 1),
                                  GetMapCell(i + 1, j)};
    const double weights[4] = {(1 - wr) * (1 - wt), (1 - wr) * wt, wr * wt, wr * (1 - wt)};
    // The more a node has learned, the less it moves: residual 0.3 at weight 1 and count 2 adds
    // 0.3 / 3 = 0.1.
    for (int n = 0; n < 4; ++n)
        nodes[n]->gap += weights[n] * residual / (nodes[n]->count + 1);
    // Counts stop growing once they reach weightsLimit, so the divisor stays bounded and the map
    // keeps adapting to later residuals.
    for (QD_FusionMapNode* node : nodes)
        if (node->count < weightsLimit)
            node->count += 1;
}

void CQD_Fusion::SerializeMap(platform::Archive& archive)
{
    if (!m_map)
        return;
    const size_t nodes = size_t(m_radiusNodes) * size_t(m_angleNodes);
    if (archive.IsStoring()) {
        try {
            archive.WriteU16(mapTag);
            // Four doubles per node plus the two 16-bit counts: a 10 by 10 map announces 3204
            // bytes. The loader checks this same sum.
            archive.WriteU32(uint32_t(32 * nodes + 4));
            archive.WriteU16(uint16_t(m_radiusNodes));
            archive.WriteU16(uint16_t(m_angleNodes));
            for (size_t n = 0; n < nodes; ++n) {
                archive.WriteDouble(m_map[n].gap);
                archive.WriteDouble(m_map[n].count);
                archive.WriteDouble(m_map[n].radius);
                archive.WriteDouble(m_map[n].angle);
            }
        } catch (const platform::ArchiveException& e) {
            // A generic archive failure is reported here and goes no further; other causes reach
            // the caller.
            if (e.cause() != platform::ArchiveException::Cause::Generic)
                throw;
            platform::FileError error;
            error.cause = platform::FileError::generic;
            platform::reportFileError(error);
        }
        return;
    }

    const uint16_t tag = archive.ReadU16();
    const uint32_t byteCount = archive.ReadU32();
    if (tag != mapTag) {
        // Some other block: step over it without holding it all in memory.
        uint8_t chunk[4096];
        for (uint32_t left = byteCount; left > 0;) {
            const uint32_t n = std::min<uint32_t>(left, sizeof chunk);
            archive.ReadBytes(chunk, n);
            left -= n;
        }
        return;
    }
    const int radiusNodes = archive.ReadU16();
    const int angleNodes = archive.ReadU16();
    // A byte count that disagrees with the node counts would leave the archive misaligned.
    if (!validNodeCount(radiusNodes) || !validNodeCount(angleNodes) ||
        byteCount != uint32_t(32 * radiusNodes * angleNodes + 4))
        throw platform::ArchiveException(platform::ArchiveException::Cause::BadSchema, "fusion map: bad node counts");
    // Read whole before the map changes, so a short archive leaves the learned map as it was.
    std::vector<QD_FusionMapNode> loaded(size_t(radiusNodes) * size_t(angleNodes));
    for (QD_FusionMapNode& node : loaded) {
        node.gap = archive.ReadDouble();
        node.count = archive.ReadDouble();
        node.radius = archive.ReadDouble();
        node.angle = archive.ReadDouble();
    }
    if (radiusNodes != m_radiusNodes || angleNodes != m_angleNodes) {
        if (!AllocateMap(radiusNodes, angleNodes, nullptr))
            throw std::bad_alloc();
    }
    std::copy(loaded.begin(), loaded.end(), m_map.get());
    // Positions are recomputed from the current field limits, so only gap and count survive from
    // the archive.
    setMapNodes();
}
