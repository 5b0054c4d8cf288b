// CQD_Stripe base: the cached box from all points, the plane through the box and the sensor origin.
#include "framework/scandata/stripe.h"

#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"
#include "framework/scandata/scan_file.h"

// Supplies the defaults for a stripe without data and derives a box and a plane from whatever
// points a derived class returns. GetPlane builds on GetBoundingBox, which collects the points
// once and keeps the box until the frame changes. Colour and flags come from the owning file, if
// there is one.
CQD_Stripe::~CQD_Stripe() = default;

std::unique_ptr<CQD_ListLC> CQD_Stripe::GetListLC(int) { return nullptr; }
std::unique_ptr<CQD_ListPoint> CQD_Stripe::ToMachineFrame(const CQD_ListPoint*) { return nullptr; }
std::unique_ptr<CQD_ListPoint> CQD_Stripe::GetPoints() { return nullptr; }
std::unique_ptr<CQD_ListPoint> CQD_Stripe::GetPoints(bool) { return nullptr; }
bool CQD_Stripe::UpdatePoints(const CQD_ListPoint*) { return false; }

uint32_t CQD_Stripe::GetFloatPoints(const _S_fPoint** buffer)
{
    // The pointer is cleared as well, so a caller never keeps an old buffer with a count of 0.
    if (buffer)
        *buffer = nullptr;
    return 0;
}

CQD_Box* CQD_Stripe::GetBoundingBox()
{
    if (m_box)
        return m_box.get();
    ClearPointCount();
    std::unique_ptr<CQD_ListPoint> points = GetPoints();
    if (points && points->GetSize() > 0) {
        // Starting from the first point keeps the box to real points; a box started at zero would
        // also take in the origin. Without points the box stays null and the next call tries
        // again.
        m_box = std::make_unique<CQD_Box>(*points->GetAt(0), *points->GetAt(0));
        for (size_t i = 1; i < points->GetSize(); ++i)
            m_box->Include(*points->GetAt(i));
    }
    return m_box.get();
}

std::unique_ptr<CQD_Plane> CQD_Stripe::GetPlane()
{
    const CQD_Box* box = GetBoundingBox();
    if (!box)
        return nullptr;
    CQD_Matrix matrix;
    GetMatrix(matrix);
    // Multiplying the zero point leaves the matrix's translation, which is the origin itself for
    // the base class's identity.
    const CQD_Point c = matrix * CQD_Point(0, 0, 0);
    // A plane needs three distinct points, so a box corner that coincides with the origin gives
    // none.
    if (box->p1 == c || box->p2 == c)
        return nullptr;
    return std::make_unique<CQD_Plane>(box->p1, box->p2, c);
}

void CQD_Stripe::GetMatrix(CQD_Matrix& out) { out.SetIdentity(); }

const CQD_CameraRecord* CQD_Stripe::GetCameraRecord(int) const
{
    // One shared record for every stripe and index, so the base never returns null.
    static const CQD_CameraRecord defaultRecord;
    return &defaultRecord;
}

uint32_t* CQD_Stripe::GetFileColor() const { return m_ownerFile ? m_ownerFile->GetColorPtr() : nullptr; }
uint32_t CQD_Stripe::GetFileFlags() const { return m_ownerFile ? *m_ownerFile->GetFlagWordPtr() : 0; }
// The new frame is not used here; the next GetBoundingBox call collects the points again.
void CQD_Stripe::OnReferenceChanged(const CQD_Reference*) { m_box.reset(); }
