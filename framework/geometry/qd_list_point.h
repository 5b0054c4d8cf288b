// Point lists of a laser line: pointers into one camera-point block, and the compact float form.
#pragma once

#include "framework/geometry/qd_array.h"
#include "framework/geometry/qd_point.h"

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class CQD_CameraPoint;
class CQD_ListFloatPoint;

// Either every pointer points into the owned block of camera points (one allocation for the
// whole line), or the list owns each separately allocated point.
class CQD_ListPoint {
public:
    CQD_ListPoint();
    // With the block: n default camera points and n pointers to them; without: empty, growth step n.
    CQD_ListPoint(size_t n, bool withBlock);
    // Deep copy into a new block (tags at their default 1), colours copied.
    CQD_ListPoint(const CQD_ListPoint& other);
    // A new block with the floats widened and each tag taken from the float point's flag.
    explicit CQD_ListPoint(const CQD_ListFloatPoint& floats);
    CQD_ListPoint& operator=(const CQD_ListPoint& other);
    virtual ~CQD_ListPoint();
    // A list over a new block of n camera points, point i made by make(i) (a CQD_CameraPoint), each
    // point written once: for readers that have every value at hand.
    template <class Make>
    static std::unique_ptr<CQD_ListPoint> MadeBy(size_t n, Make make);

    size_t GetSize() const { return m_points.GetSize(); }
    CQD_Point* GetAt(size_t i) const { return m_points.GetAt(i); }
    CQD_Point* operator[](size_t i) const { return m_points.GetAt(i); }
    CQD_PointSpan Points() const { return CQD_PointSpan(m_points.GetData(), m_points.GetSize()); }
    bool HasBlock() const { return m_block != nullptr; }
    CQD_CameraPoint* GetBlock() const { return m_block.get(); }
    // The list takes the point; a list over a block holds only its block's points.
    void Add(std::unique_ptr<CQD_Point> point);
    void RemoveAll();

    // Indices of the points kept by the chordal reduction, increasing, always 0 and n - 1.
    void ChordalFilter(double tolerance, double maximumChord, std::vector<uint32_t>& kept) const;
    // The point strictly between i0 and i1 farthest from the chord i0-i1 (index 0, distance 0 for none).
    size_t FarthestFromChord(size_t i0, size_t i1, double& distance) const;
    // One flag per point: all false for five points or fewer, all true otherwise.
    void MarkGaps(double gapDistance, std::vector<bool>& flags) const;

    // 3 bytes per point when present; empty when absent.
    std::vector<uint8_t> colors;

private:
    void release();

    // The block's points are made and destroyed as camera points by direct calls: delete[] would call
    // each point's virtual destructor through its table, which costs more than reading the point.
    struct BlockDeleter {
        size_t count; // zero when value-initialised (an empty block)
        void operator()(CQD_CameraPoint* block) const;
    };
    using Block = std::unique_ptr<CQD_CameraPoint[], BlockDeleter>;
    static Block NewBlock(size_t n);

    QD_Array<CQD_Point*> m_points;
    Block m_block;
};

template <class Make>
std::unique_ptr<CQD_ListPoint> CQD_ListPoint::MadeBy(size_t n, Make make)
{
    using Point = decltype(make(size_t(0)));
    static_assert(std::is_same_v<Point, CQD_CameraPoint>, "a block holds camera points");
    auto* block = static_cast<Point*>(::operator new(n * sizeof(Point)));
    size_t made = 0;
    try {
        for (; made < n; ++made)
            new (block + made) Point(make(made));
    } catch (...) {
        Block(block, BlockDeleter{made});
        throw;
    }
    auto list = std::make_unique<CQD_ListPoint>();
    list->m_block = Block(block, BlockDeleter{n});
    list->m_points.SetSize(n);
    for (size_t i = 0; i < n; ++i)
        list->m_points.GetData()[i] = block + i;
    return list;
}

class CQD_ListFloatPoint : public QD_Array<CQD_FloatPoint> {
public:
    CQD_ListFloatPoint() = default;
    // One float point per point: coordinates narrowed, flag = the camera point's tag.
    explicit CQD_ListFloatPoint(const CQD_ListPoint* points);
    virtual ~CQD_ListFloatPoint() = default;
};
