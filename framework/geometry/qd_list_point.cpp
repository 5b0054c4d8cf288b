// Point lists: ownership, conversions, the chordal reduction and gap marking.
#include "framework/geometry/qd_list_point.h"

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_precision.h"

#include <algorithm>
#include <new>

// Keeps the points of a list either inside one allocated block of camera points or as separately
// allocated objects, and whether m_block is set decides which way they are freed. Constructors
// that are given points build a fresh block and aim the pointer array at its elements, so copying
// a list of separate points yields a block list. Assignment, RemoveAll and the destructor all end
// in release, which must look at m_block before dropping it. The chordal reduction only reads the
// points and reports indices.
CQD_ListPoint::Block CQD_ListPoint::NewBlock(size_t n)
{
    auto* block = static_cast<CQD_CameraPoint*>(::operator new(n * sizeof(CQD_CameraPoint)));
    for (size_t i = 0; i < n; ++i)
        new (block + i) CQD_CameraPoint();
    return Block(block, BlockDeleter{n});
}

void CQD_ListPoint::BlockDeleter::operator()(CQD_CameraPoint* block) const
{
    // The count is the number of points really constructed, which is below the allocated number
    // when MadeBy stops half-way.
    for (size_t i = 0; i < count; ++i)
        block[i].CQD_CameraPoint::~CQD_CameraPoint();
    ::operator delete(block);
}

CQD_ListPoint::CQD_ListPoint() = default;

CQD_ListPoint::CQD_ListPoint(size_t n, bool withBlock)
{
    // Without a block the list starts empty and owns whatever Add brings in.
    if (!withBlock) {
        m_points.SetGrowBy(n);
        return;
    }
    m_block = NewBlock(n);
    m_points.SetSize(n);
    for (size_t i = 0; i < n; ++i)
        m_points.GetData()[i] = &m_block[i];
}

CQD_ListPoint::CQD_ListPoint(const CQD_ListPoint& other) : colors(other.colors)
{
    const size_t n = other.GetSize();
    m_block = NewBlock(n);
    m_points.SetSize(n);
    for (size_t i = 0; i < n; ++i) {
        const CQD_Point* source = other.m_points.GetData()[i];
        // A null source pointer still gets its own point here, left at the default coordinates.
        if (source) {
            m_block[i].x = source->x;
            m_block[i].y = source->y;
            m_block[i].z = source->z;
        }
        m_points.GetData()[i] = &m_block[i];
    }
}

CQD_ListPoint::CQD_ListPoint(const CQD_ListFloatPoint& floats)
{
    const size_t n = floats.GetSize();
    m_block = NewBlock(n);
    m_points.SetSize(n);
    for (size_t i = 0; i < n; ++i) {
        const CQD_FloatPoint& f = floats.GetData()[i];
        m_block[i] = CQD_CameraPoint(f.x, f.y, f.z, f.flag);
        m_points.GetData()[i] = &m_block[i];
    }
}

CQD_ListPoint& CQD_ListPoint::operator=(const CQD_ListPoint& other)
{
    if (this != &other) {
        // The copy is complete before anything is released, so an exception while copying leaves
        // this list as it was.
        CQD_ListPoint copy(other);
        release();
        m_points = std::move(copy.m_points);
        m_block = std::move(copy.m_block);
        colors = std::move(copy.colors);
        // The copy has lost its block, so its destructor would delete every pointer still in its
        // array; emptying the array prevents that.
        copy.m_points.RemoveAll();
    }
    return *this;
}

CQD_ListPoint::~CQD_ListPoint()
{
    release();
}

void CQD_ListPoint::release()
{
    // Block points must not be deleted one by one, since they were never allocated singly.
    if (!m_block)
        for (CQD_Point* p : m_points)
            delete p;
    m_block.reset();
    m_points.RemoveAll();
    colors.clear();
}

void CQD_ListPoint::Add(std::unique_ptr<CQD_Point> point)
{
    if (m_block)
        throw std::invalid_argument("a point list over a block holds only the block's points");
    // Ownership is given up only after the array has stored the pointer: if growing the array
    // throws, the unique_ptr still frees the point.
    m_points.Add(point.get());
    point.release();
}

void CQD_ListPoint::RemoveAll()
{
    release();
}

// The distance is the parallelogram area over its base: for a chord of (4, 0, 0) and a point at
// (1, 3, 0) from its start, 12 / 4 = 3. The strict comparison keeps the first of equally distant
// points.
size_t CQD_ListPoint::FarthestFromChord(size_t i0, size_t i1, double& distance) const
{
    const CQD_Point& a = *m_points.GetAt(i0);
    const CQD_Vector chord(a, *m_points.GetAt(i1));
    const double length = chord.Norm();
    double best = 0;
    size_t index = 0;
    for (size_t i = i0 + 1; i < i1; ++i) {
        const CQD_Vector ap(a, *m_points.GetAt(i));
        // A chord whose ends coincide has no line: the distance to its end stands for it.
        const double d = length > 0 ? chord.VectorProduct(ap).Norm() / length : ap.Norm();
        if (best < d) {
            best = d;
            index = i;
        }
    }
    distance = best;
    return index;
}

void CQD_ListPoint::ChordalFilter(double tolerance, double maximumChord, std::vector<uint32_t>& kept) const
{
    kept.clear();
    const size_t n = GetSize();
    if (n == 0)
        return;
    const double tol = std::max(tolerance, CQD_Precision::GetEpsilon());
    kept.assign(n, 0);
    if (n == 1)
        return;
    // The vector keeps n slots: the first count hold increasing indices, the rest are zero
    // padding.
    kept[1] = uint32_t(n - 1);
    size_t count = 2;
    if (n > 2) {
        double largest;
        do {
            largest = 0;
            size_t i = 0;
            do {
                bool forced = false;
                for (;;) {
                    const size_t g = kept[i], f = kept[i + 1];
                    // Neighbouring indices have nothing between them; a zero from the padding also
                    // ends here.
                    if (f <= g + 1)
                        break;
                    double l = 0;
                    size_t h = FarthestFromChord(g, f, l);
                    if (l > tol || forced) {
                        // A long chord with every point on it is split in its middle: the
                        // split point must lie strictly between the ends to keep the order.
                        if (h <= g || h >= f)
                            h = g + (f - g) / 2;
                        // Insert and pop_back together keep the size at n, and the entry dropped
                        // is padding.
                        kept.insert(kept.begin() + std::ptrdiff_t(i + 1), uint32_t(h));
                        kept.pop_back();
                        ++count;
                        // Work goes on with the right half; the left half waits for the next pass.
                        ++i;
                    }
                    // The deviation from before the split counts, so a pass that split on
                    // tolerance is followed by another.
                    largest = std::max(largest, l);
                    if (m_points.GetAt(kept[i])->Distance(*m_points.GetAt(kept[i + 1])) < maximumChord)
                        break;
                    forced = true;
                }
                ++i;
            } while (i < n - 2);
        } while (largest > tol);
    }
    kept.resize(count);
}

// The runs between long segments decide nothing: only the point count sets the flags.
void CQD_ListPoint::MarkGaps(double, std::vector<bool>& flags) const
{
    const size_t n = GetSize();
    flags.assign(n, n > 5);
}

CQD_ListFloatPoint::CQD_ListFloatPoint(const CQD_ListPoint* points)
{
    if (!points)
        return;
    const size_t n = points->GetSize();
    SetSize(n);
    for (size_t i = 0; i < n; ++i) {
        const CQD_Point* p = points->GetAt(i);
        CQD_FloatPoint& f = GetData()[i];
        if (!p)
            continue;
        // Block elements are known to be camera points, so the run-time check is needed only for
        // separate ones; a plain point gets flag 1.
        const auto* camera = points->HasBlock() ? static_cast<const CQD_CameraPoint*>(p)
                                                : dynamic_cast<const CQD_CameraPoint*>(p);
        f = CQD_FloatPoint(float(p->x), float(p->y), float(p->z), camera ? camera->tag : 1);
    }
}
