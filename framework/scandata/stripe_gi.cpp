// CQD_StripeGI: construction, the stripe's points, colour, bounding box, records and saving.
#include "framework/scandata/stripe_gi.h"

#include "framework/config/display_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_reference.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/scan_file.h"
#include "framework/scandata/stripe.h"

#include <algorithm>

namespace {

// The colour given to new stripe items (the display settings' stripe colour, taken at each construction).
uint32_t currentStripeColor = 0;

// The lowest byte is red, then green, then blue, and the top byte is ignored: 0x00FF8000 gives red
// 0, green 128/255 (about 0.5) and blue 1.
void colorFromRef(uint32_t ref, float* rgb)
{
    rgb[0] = float(ref & 0xFF) / 255.0f;
    rgb[1] = float((ref >> 8) & 0xFF) / 255.0f;
    rgb[2] = float((ref >> 16) & 0xFF) / 255.0f;
}

} // namespace

const float CQD_StripeGI::palette[16][3] = {
    {1, 1, 1},      {0.9f, 0.16f, 0}, {0.95f, 0.33f, 0}, {1, 0.5f, 0},   {1, 0.67f, 0},        {1, 0.84f, 0},
    {1, 1, 0},      {0, 1, 0},        {0, 1, 1},         {0, 0.84f, 1},  {0, 0.67f, 1},        {0, 0.5f, 1},
    {0, 0.33f, 0.95f}, {0, 0.16f, 0.9f}, {0.75f, 0.75f, 0.75f}, {0, 0, 0}};

// Both arrays are refilled with zeros, so growing loses what they held and must come before a fill
// and before data() is taken. The extra 50 entries spare a new allocation for slightly longer
// stripes: n = 300 gives capacity 350, with 1050 floats and 2100 item values.
void QD_StripeDrawBuffers::Grow(size_t n)
{
    capacity = n + 50;
    floats.assign(capacity * 3, 0.0f);
    items.assign(capacity * 6, 0.0f);
}

void QD_StripeDrawBuffers::Reset()
{
    floats.assign(200 * 3, 0.0f);
    items.assign(200 * 6, 0.0f);
    // A smaller assign keeps the old allocation, so the vectors are asked to give back the memory
    // gained by earlier growth.
    floats.shrink_to_fit();
    items.shrink_to_fit();
    capacity = 200;
    filled = 0;
}

QD_StripeDrawBuffers& QD_StripeDrawBuffers::Instance()
{
    // A new object claims capacity 200 while its vectors are still empty. Reset makes the two
    // agree; without it a first stripe of up to 200 points would not trigger Grow and would be
    // written past the end of empty vectors.
    static QD_StripeDrawBuffers buffers = [] {
        QD_StripeDrawBuffers b;
        b.Reset();
        return b;
    }();
    return buffers;
}

size_t CQD_StripeGI::DrawBufferCapacity() { return QD_StripeDrawBuffers::Instance().capacity; }
void CQD_StripeGI::ResetDrawBuffers() { QD_StripeDrawBuffers::Instance().Reset(); }

// CurrentDisplaySettings is read without a null check, so it must be set before the first item is
// built. Settings changed later do not reach the size and colour copied here.
CQD_StripeGI::CQD_StripeGI(CQD_Stripe* stripe, CQD_GIOwner* owner) : CQD_GI(owner), m_stripe(stripe)
{
    m_pointSize = CurrentDisplaySettings->glPointSize;
    currentStripeColor = CurrentDisplaySettings->glStripeColor;
    colorFromRef(currentStripeColor, m_color);
}

CQD_StripeGI::CQD_StripeGI(CQD_GIOwner* owner) : CQD_StripeGI(nullptr, owner) {}

CQD_StripeGI::~CQD_StripeGI() = default;

// The constructor must run first, because it refreshes currentStripeColor, from which the three
// bytes are then taken. SetColor may still replace them with the file's colour.
std::unique_ptr<CQD_StripeGI> CQD_StripeGI::Create(CQD_Stripe* stripe, CQD_GIOwner* owner)
{
    auto item = std::make_unique<CQD_StripeGI>(stripe, owner);
    const uint8_t rgb[3] = {uint8_t(currentStripeColor & 0xFF), uint8_t((currentStripeColor >> 8) & 0xFF),
                            uint8_t((currentStripeColor >> 16) & 0xFF)};
    item->SetColor(rgb);
    return item;
}

CQD_File* CQD_StripeGI::ownerFile() const { return m_stripe ? m_stripe->GetOwnerFile() : nullptr; }

const CQD_Matrix* CQD_StripeGI::ownerReference() const
{
    CQD_File* file = ownerFile();
    return file ? file->GetReference() : nullptr;
}

// The file's colour is copied into m_color, so a later change of it shows on this item only after
// another SetColor call.
void CQD_StripeGI::SetColor(const uint8_t* rgb)
{
    const uint32_t* fileColor = m_stripe ? m_stripe->GetFileColor() : nullptr;
    if (!fileColor) {
        CQD_GI::SetColor(rgb);
        return;
    }
    colorFromRef(*fileColor, m_color);
}

int32_t CQD_StripeGI::GetPointCount() { return m_stripe ? m_stripe->GetPointCount() : 0; }

std::unique_ptr<CQD_ListPoint> CQD_StripeGI::GetStripePoints(bool applyReference)
{
    if (!m_stripe)
        return nullptr;
    m_stripe->ClearPointCount();
    return m_stripe->GetPoints(applyReference);
}

// No more than maxPoints are reported, whatever the stripe delivers: 70000 points come back as
// 65535. A null buffer always goes with a count of 0, so callers may test either one.
uint32_t CQD_StripeGI::GetFloatPoints(const _S_fPoint** buffer)
{
    *buffer = nullptr;
    if (!m_stripe)
        return 0;
    m_stripe->ClearPointCount();
    const uint32_t n = m_stripe->GetFloatPoints(buffer);
    return *buffer ? uint32_t(std::min<size_t>(n, maxPoints)) : 0;
}

// The whole stripe is read again to reach one point, which makes this costly inside a loop. The
// result points into the stripe's shared buffer, so it must be used or copied before the next
// read; an index past the end gives null.
const _S_fPoint* CQD_StripeGI::floatPointAt(size_t index)
{
    const _S_fPoint* buffer = nullptr;
    const uint32_t n = GetFloatPoints(&buffer);
    return (buffer && index < n) ? buffer + index : nullptr;
}

const _S_fPoint* CQD_StripeGI::GetFloatPoint(size_t index) { return floatPointAt(index); }

namespace {

// A new shaded camera point with the vector of the list at the same index (zero without one).
std::unique_ptr<CQD_ShadedCameraPoint> shadedCopy(const CQD_Point* p, const CQD_ListPoint* vectors, size_t i)
{
    // A point that is not a camera point carries no tag, so the copy gets tag 1.
    const auto* camera = dynamic_cast<const CQD_CameraPoint*>(p);
    _S_fPoint normal;
    if (vectors && i < vectors->GetSize()) {
        const CQD_Point* v = vectors->GetAt(i);
        normal = {float(v->x), float(v->y), float(v->z)};
    }
    return std::make_unique<CQD_ShadedCameraPoint>(p->x, p->y, p->z, camera ? camera->tag : uint8_t(1), normal);
}

} // namespace

// The state arrays and the vector list are indexed by the point's place in the stripe, so the loop
// runs over all points and skips invalid ones instead of compacting first. With five points, point
// 1 deleted and point 3 filtered, the result holds points 0, 2 and 4 with vectors 0, 2 and 4.
std::unique_ptr<CQD_ListPoint> CQD_StripeGI::GetValidPoints(bool applyReference)
{
    std::unique_ptr<CQD_ListPoint> all = GetStripePoints(applyReference);
    if (!all)
        return nullptr;
    const CQD_ListPoint* vectors = m_stripe->GetOwnedList();
    auto valid = std::make_unique<CQD_ListPoint>(all->GetSize(), false);
    for (size_t i = 0; i < all->GetSize() && i < maxPoints; ++i)
        if (IsPointValid(i))
            valid->Add(shadedCopy(all->GetAt(i), vectors, i));
    // An empty result becomes null, so a caller that gets a list may read its first point without
    // checking the size, as GetBoundingBox does.
    if (valid->GetSize() == 0)
        return nullptr;
    return valid;
}

// Only m_deleted is consulted here, so points hidden by the user or removed by a thinning filter
// are included, unlike in GetValidPoints.
std::unique_ptr<CQD_ListPoint> CQD_StripeGI::GetUndeletedShadedPoints(bool applyReference)
{
    std::unique_ptr<CQD_ListPoint> all = GetStripePoints(applyReference);
    if (!all)
        return nullptr;
    const CQD_ListPoint* vectors = m_stripe->GetOwnedList();
    auto kept = std::make_unique<CQD_ListPoint>(all->GetSize(), false);
    for (size_t i = 0; i < all->GetSize() && i < maxPoints; ++i)
        if (i >= m_deleted.size() || m_deleted[i] == 0)
            kept->Add(shadedCopy(all->GetAt(i), vectors, i));
    if (kept->GetSize() == 0)
        return nullptr;
    return kept;
}

// Hiding leaves the state bytes alone, so a selected point can be hidden. It is left out here, and
// it counts again once it is shown.
std::unique_ptr<CQD_ListPoint> CQD_StripeGI::GetSelectedPoints()
{
    if (m_pointStates.empty())
        return nullptr;
    std::unique_ptr<CQD_ListPoint> all = GetStripePoints(true);
    if (!all)
        return nullptr;
    auto selected = std::make_unique<CQD_ListPoint>(all->GetSize(), false);
    for (size_t i = 0; i < all->GetSize() && i < m_pointStates.size(); ++i)
        if (IsSelectedState(m_pointStates[i]) && IsPointValid(i)) {
            const CQD_Point* p = all->GetAt(i);
            const auto* camera = dynamic_cast<const CQD_CameraPoint*>(p);
            selected->Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z, camera ? camera->tag : uint8_t(1)));
        }
    if (selected->GetSize() == 0)
        return nullptr;
    return selected;
}

// Record i is taken to belong to point i, the same order the state bytes use. The returned
// pointers are not owned by the caller.
std::vector<const uint8_t*> CQD_StripeGI::GetSelectedRecords()
{
    std::vector<const uint8_t*> out;
    auto* cbq = dynamic_cast<CQD_CBQStripe*>(m_stripe);
    if (!cbq || m_pointStates.empty())
        return out;
    const std::vector<const uint8_t*> records = cbq->GetRecords();
    for (size_t i = 0; i < records.size() && i < m_pointStates.size(); ++i)
        if (IsSelectedState(m_pointStates[i]) && IsPointValid(i))
            out.push_back(records[i]);
    return out;
}

std::vector<const uint8_t*> CQD_StripeGI::GetValidRecords()
{
    std::vector<const uint8_t*> out;
    auto* cbq = dynamic_cast<CQD_CBQStripe*>(m_stripe);
    if (!cbq)
        return out;
    const std::vector<const uint8_t*> records = cbq->GetRecords();
    for (size_t i = 0; i < records.size() && i < maxPoints; ++i)
        if (IsPointValid(i))
            out.push_back(records[i]);
    return out;
}

// The generation grows before the update and even if the update fails, so a drawing cache may
// reload once too often but does not keep old coordinates.
bool CQD_StripeGI::UpdateStripePoints(const CQD_ListPoint* points)
{
    pointsChanged();
    return m_stripe && m_stripe->UpdatePoints(points);
}

// Deleted and hidden points are written back too. Number and order stay the same, so the state,
// visibility and deletion bytes still match their points. With applyReference set, the coordinates
// handed to the stripe are the ones that GetPoints returned for that setting.
bool CQD_StripeGI::RewritePoints(bool applyReference)
{
    std::unique_ptr<CQD_ListPoint> all = GetStripePoints(applyReference);
    if (!all || all->GetSize() == 0)
        return false;
    CQD_ListPoint copies(all->GetSize(), false);
    for (size_t i = 0; i < all->GetSize(); ++i) {
        const CQD_Point* p = all->GetAt(i);
        const auto* camera = dynamic_cast<const CQD_CameraPoint*>(p);
        copies.Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z, camera ? camera->tag : uint8_t(1)));
    }
    return UpdateStripePoints(&copies);
}

bool CQD_StripeGI::SaveValidPoints(CQD_CBQFile& file, std::unique_ptr<CQD_Box>& box, int32_t& pointCount,
                                   int32_t& stripeCount, const CQD_Matrix* matrix)
{
    std::unique_ptr<CQD_ListPoint> points = GetValidPoints(true);
    // A stripe without valid points is no error: nothing is written and the box and counts stay as
    // they were.
    if (!points)
        return true;
    if (!CQD_CBQFile::WriteStripeFromPoints(file, *points, matrix))
        return false;
    // Counting comes after the write has succeeded, so the totals cover only stripes that were
    // written.
    countSavedPoints(*points, box, pointCount, stripeCount);
    return true;
}

// The box and both counts run on across calls, so one set can serve a whole file: stripes of 400
// and 250 points add 650 points and 2 stripes. A null box is created at the first point, with that
// point as both corners, so no made-up origin gets into the extents.
void CQD_StripeGI::countSavedPoints(const CQD_ListPoint& points, std::unique_ptr<CQD_Box>& box, int32_t& pointCount,
                                    int32_t& stripeCount)
{
    for (size_t i = 0; i < points.GetSize(); ++i) {
        const CQD_Point& p = *points.GetAt(i);
        if (!box)
            box = std::make_unique<CQD_Box>(p, p);
        else
            box->AddPoint(p);
    }
    pointCount += int32_t(points.GetSize());
    stripeCount += 1;
}

// The indexes are sized by the point count at this moment, and each call discards the earlier
// ones, also when mapping was already on. A stripe with no points gets no index array.
void CQD_StripeGI::SetColorMapping(bool on)
{
    m_colorIndexes.reset();
    m_colorMapping = on;
    const int32_t n = GetPointCount();
    if (on && n > 0) {
        m_colorIndexes = std::make_unique<uint8_t[]>(size_t(n));
        std::fill_n(m_colorIndexes.get(), size_t(n), uint8_t(255));
    }
}

// The filled count is cleared before the early return, so callers find an empty buffer even when
// there are no points. Growth happens here, before callers take data(), because it can move the
// arrays: 201 points at capacity 200 lead to capacity 251.
const _S_fPoint* CQD_StripeGI::prepareDrawBuffers(uint32_t& n)
{
    QD_StripeDrawBuffers& buffers = QD_StripeDrawBuffers::Instance();
    const _S_fPoint* source = nullptr;
    n = GetFloatPoints(&source);
    buffers.filled = 0;
    if (n < 1 || !source)
        return nullptr;
    if (buffers.capacity < n)
        buffers.Grow(n);
    return source;
}

// Valid points are packed without gaps: of three points with the middle one deleted, points 0 and
// 2 land in floats 0 to 2 and 3 to 5. The filled count is left set for the caller, who clears it
// after use.
bool CQD_StripeGI::FillValidFloatPoints()
{
    uint32_t n = 0;
    const _S_fPoint* source = prepareDrawBuffers(n);
    if (!source)
        return false;
    QD_StripeDrawBuffers& buffers = QD_StripeDrawBuffers::Instance();
    float* out = buffers.floats.data();
    const bool all = m_visibility.empty() && m_deleted.empty();
    for (size_t i = 0; i < n; ++i)
        if (all || IsPointValid(i)) {
            out[3 * buffers.filled] = source[i].x;
            out[3 * buffers.filled + 1] = source[i].y;
            out[3 * buffers.filled + 2] = source[i].z;
            ++buffers.filled;
        }
    return buffers.filled > 0;
}

bool CQD_StripeGI::FillDrawItems()
{
    uint32_t n = 0;
    const _S_fPoint* source = prepareDrawBuffers(n);
    if (!source)
        return false;
    QD_StripeDrawBuffers& buffers = QD_StripeDrawBuffers::Instance();
    const CQD_ListPoint* vectors = m_stripe ? m_stripe->GetOwnedList() : nullptr;
    float* out = buffers.items.data();
    for (size_t i = 0; i < n; ++i) {
        if (!IsPointValid(i))
            continue;
        // The slot number counts the points written so far, while i stays the place in the stripe,
        // which the vector lookup below needs.
        float* item = out + 6 * buffers.filled++;
        item[0] = source[i].x;
        item[1] = source[i].y;
        item[2] = source[i].z;
        if (vectors && i < vectors->GetSize()) {
            const CQD_Point* v = vectors->GetAt(i);
            item[3] = float(v->x);
            item[4] = float(v->y);
            item[5] = float(v->z);
        } else {
            // The buffer still holds values from the stripe before, so a missing vector has to be
            // written as zeros.
            item[3] = item[4] = item[5] = 0.0f;
        }
    }
    return buffers.filled > 0;
}

// The cached box is returned unless the flag points to a nonzero value; a null flag counts as no
// request. The item owns the box, so the pointer lasts until the box is next rebuilt or dropped.
// The result is null when the stripe has points hidden or deleted and none is left valid.
CQD_Box* CQD_StripeGI::GetBoundingBox(const int* recomputeFlag)
{
    const bool recompute = recomputeFlag && *recomputeFlag != 0;
    if (m_boundingBox && !recompute)
        return m_boundingBox.get();
    m_boundingBox.reset();
    if (!m_stripe) {
        std::unique_ptr<CQD_ListPoint> points = GetValidPoints(false);
        if (points) {
            m_boundingBox = std::make_unique<CQD_Box>(*points->GetAt(0), *points->GetAt(0));
            for (size_t i = 1; i < points->GetSize(); ++i)
                m_boundingBox->Include(*points->GetAt(i));
        }
        return m_boundingBox.get();
    }
    // The stripe's own box covers all its points, so once any per-point array exists the box is
    // built from the valid points instead.
    if (!m_visibility.empty() || !m_deleted.empty()) {
        if (FillValidFloatPoints()) {
            QD_StripeDrawBuffers& buffers = QD_StripeDrawBuffers::Instance();
            const float* f = buffers.floats.data();
            const CQD_Point first(f[0], f[1], f[2]);
            m_boundingBox = std::make_unique<CQD_Box>(first, first);
            for (size_t i = 1; i < buffers.filled; ++i)
                m_boundingBox->AddFloatPoint(f[3 * i], f[3 * i + 1], f[3 * i + 2]);
            buffers.filled = 0;
        }
        return m_boundingBox.get();
    }
    const CQD_Box* stripeBox = m_stripe->GetBoundingBox();
    // The box is copied so that the item owns its own; a stripe without one gives a default box,
    // not null.
    m_boundingBox = stripeBox ? std::make_unique<CQD_Box>(*stripeBox) : std::make_unique<CQD_Box>();
    return m_boundingBox.get();
}

void CQD_StripeGI::ShowCurrentPoint(const _S_fPoint* point, CQD_File* file)
{
    if (!m_owner)
        return;
    if (!point) {
        m_owner->SetCurrentPoint(nullptr, file);
        return;
    }
    CQD_Point p(point->x, point->y, point->z);
    if (const CQD_Matrix* reference = file ? file->GetReference() : nullptr) {
        // A copy is inverted, so the file's own matrix stays unchanged. With a reference that
        // shifts x by 10, a point at x = 12 is reported as x = 2.
        CQD_Matrix inverse = *reference;
        inverse.Invert();
        inverse.Apply(p);
    }
    // The owner receives a pointer to a local array, which is gone after the call.
    const float xyz[3] = {float(p.x), float(p.y), float(p.z)};
    m_owner->SetCurrentPoint(xyz, file);
}
