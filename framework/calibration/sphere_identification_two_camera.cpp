// Two cameras: separate mountings give the new offset of camera 2; its points join camera 1's for the last run.
#include "framework/calibration/sphere_identification_two_camera.h"

#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/ident_tables.h"
#include "framework/calibration/lms_ident.h"
#include "framework/calibration/sphere_identification.h"
#include "framework/geometry/cmatrix.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/clock.h"
#include "platform/log.h"

#include <memory>

namespace {

struct CameraResult {
    CQD_Matrix mounting;
    CQD_Point centre;
    double sigma = 0;
    bool ok = false;
};

CMatrix CameraRows(const CMatrix& points, int camera)
{
    ident::TableBuilder rows(CQD_LMSIdent::kPointColumns);
    for (int r = 0; r < points.GetNumRows(); ++r)
        if (points.GetAt(1, r) == camera)
            rows.Add(ident::Row(points, r));
    return rows.ToMatrix();
}

// The new offset of camera 2 in camera 1's frame, kept in the laser plane (no z from x, y or translation).
CQD_Matrix CameraOffset(const CQD_Matrix& mountingA, const CQD_Matrix& mountingB)
{
    CQD_Matrix inverseA;
    inverseA.RigidInverse(mountingA);
    CQD_Matrix N = inverseA * mountingB;
    N.m[2] = 0, N.m[6] = 0, N.m[14] = 0;
    return N;
}

// The learned V corrections follow the change of offset; nodes not yet trained start again from zero.
void CorrectNodes(CQD_Calibration& c, const CQD_Matrix& old, const CQD_Matrix& N)
{
    Imageur& im = c.m_Imageur1;
    if (!im.Nodes1 || im.NbNodes <= 0)
        return;
    if (im.Nodes1[0].Q > c.m_QFactorMax - 2) {
        for (int k = 0; k < im.NbNodes; ++k) {
            Noeud& node = im.Nodes1[k];
            const double correction =
                0.5 * ((old.m[1] - N.m[1]) * node.UVW.x + (old.m[9] - N.m[9]) * node.UVW.z + (old.m[13] - N.m[13]));
            platform::log("Noeud %d   Q = %f  CorrectionQ = %f\n", k, node.ev, correction);
            node.ev += correction;
        }
    } else {
        for (int k = 0; k < im.NbNodes; ++k)
            im.Nodes1[k].ev = 0, im.Nodes1[k].Q = 0;
    }
}

// Each stripe's two cameras fused into one list (every record kept), rewritten in the list's order.
void MergeStripes(CQD_Calibration& c, CMatrix& points)
{
    const UVToLC maps[2] = {c.CornerInverseMap(1), c.CornerInverseMap(2)};
    const int n = points.GetNumRows();
    CQD_ListDeltaUV a, b, fused;
    for (int first = 0; first < n;) {
        int last = first + 1;
        while (last < n && int(points.GetAt(0, last)) == int(points.GetAt(0, first)))
            ++last;
        a.RemoveAll(), b.RemoveAll();
        for (int r = first; r < last; ++r) {
            const double* row = ident::Row(points, r);
            const int camera = row[1] == 1 ? 1 : 2;
            int32_t line = 0, column = 0, cell = 0;
            if (!UV2LC(c, row[2], row[3], camera, maps[camera - 1], line, column, cell))
                cell = 0;
            const CQD_DeltaUV record(row[2], row[3], row[4], uint8_t(camera), 0, cell);
            (camera == 1 ? a : b).Add(record);
        }
        c.FuseImagers(a, b, fused, false);
        for (size_t i = 0; i < fused.GetSize() && first + int(i) < last; ++i) {
            const CQD_CameraPoint& p = fused[i].point;
            const int r = first + int(i);
            points.SetAt(1, r, p.tag), points.SetAt(2, r, p.x), points.SetAt(3, r, p.y), points.SetAt(4, r, p.z);
        }
        first = last;
    }
}

} // namespace

bool IdentifyTwoCameras(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                        double diameter, bool orientation, int cleaningDirection, double tolerance,
                        const IdentReporter& reporter, CQD_Calibration* calibration, int mode)
{
    const CQD_LMSIdent ident(mode);
    auto identifyCamera = [&](int camera, const char* name, int message) {
        platform::log("%s\n", name);
        CMatrix cameraPoints = CameraRows(points, camera);
        reporter.Report(message);
        CameraResult r;
        r.mounting = mounting;
        r.centre = centre;
        CMatrix cameraPoses = poses;
        r.ok = ident.Identify(r.mounting, r.centre, r.sigma, cameraPoints, cameraPoses, diameter, orientation,
                              cleaningDirection, tolerance, reporter);
        return r;
    };
    const CameraResult A = identifyCamera(1, "Camera A", kIdentCameraA);
    if (!A.ok)
        return false;
    const CameraResult B = identifyCamera(2, "Camera B", kIdentCameraB);
    if (!B.ok)
        return false;
    if (orientation)
        reporter.Report(kIdentCentreDeviation, B.centre.x - A.centre.x, B.centre.y - A.centre.y, B.centre.z - A.centre.z);

    // The current calibration's file when the caller has none; unreadable, the cameras' points join
    // unmerged, as they are.
    std::unique_ptr<CQD_Calibration> own;
    CQD_Calibration* c = calibration;
    if (!c) {
        own = std::make_unique<CQD_Calibration>();
        CQD_String name;
        if (own->GetCurrentCalibrationName(name) && ReadCalibrationFile(*own, name, true)) {
            c = own.get();
        } else {
            own.reset();
            reporter.Report(kIdentInvalidCalibration);
        }
    }
    if (c) {
        // The new offset and node values are the calibration's own at once, in the object and in its file,
        // whatever the joint run gives.
        const CQD_Matrix old = c->m_MatrixAB;
        const CQD_Point origin(0, 0, 0);
        const CQD_Point before = old * origin;
        reporter.Report(kIdentInterCameraDeflection, before.x, before.y);
        const CQD_Matrix N = CameraOffset(A.mounting, B.mounting);
        CorrectNodes(*c, old, N);
        c->m_MatrixAB = N;
        const CQD_Point after = N * origin;
        reporter.Report(kIdentInterCameraDeflection, after.x, after.y);
        const platform::LocalTime today = platform::localTime();
        c->m_ABDay = uint8_t(today.day), c->m_ABMonth = uint8_t(today.month), c->m_ABYear = today.year;
        const CQD_String path = c->GetCalibrationFilePath(true);
        if (!WriteCalibrationFile(*c, path, true))
            platform::log(u"Echec de l'écriture de la calibration %s : le nouveau décalage entre caméras n'est "
                          u"pas enregistré\n",
                          path.c_str());

        for (int r = 0; r < points.GetNumRows(); ++r) {
            if (points.GetAt(1, r) != 2)
                continue;
            const CQD_Point q = N * CQD_Point(points.GetAt(2, r), points.GetAt(3, r), points.GetAt(4, r));
            points.SetAt(2, r, q.x), points.SetAt(3, r, q.y), points.SetAt(4, r, q.z);
        }
        MergeStripes(*c, points);
    }
    own.reset();
    SortPointsWithinStripes(points);

    CameraResult joint;
    joint.mounting = mounting;
    joint.centre = centre;
    joint.ok = ident.Identify(joint.mounting, joint.centre, joint.sigma, points, poses, diameter, orientation,
                              cleaningDirection, tolerance, reporter);
    if (!joint.ok)
        return false;
    mounting = joint.mounting;
    centre = joint.centre;
    sigma = joint.sigma;
    return true;
}
