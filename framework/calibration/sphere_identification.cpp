// The sphere-scan entry to the identification: stripes to tables, thinning, and the one-camera run.
#include "framework/calibration/sphere_identification.h"

#include "framework/calibration/ident_tables.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/sphere_identification_two_camera.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180;
constexpr size_t kCountedPoints = 50;  // stripes with more points count for the thinning
constexpr double kSphereTolerance = 1e-5;

// Every k-th stripe is used when more than MAXLASERLINE stripes count; a divisor below 1 is never used.
int ThinningStep(int counted)
{
    double most = CurrentIdentTuning().MAXLASERLINE;
    if (!(most >= 1 && most <= 2147483647.0)) {
        platform::log("MAXLASERLINE=%f inutilisable, valeur par défaut 1000\n", most);
        most = 1000;
    }
    return counted / int(most) + 1;
}

} // namespace

bool IsValidPose(const double m[16])
{
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        return false;
    for (int c = 0; c < 3; ++c) {
        const double* col = m + 4 * c;
        if (!(std::fabs(col[0] * col[0] + col[1] * col[1] + col[2] * col[2] - 1) < 1e-7))
            return false;
    }
    return true;
}

void SortPointsWithinStripes(CMatrix& points)
{
    platform::log("Début du tri...");
    const int n = points.GetNumRows(), columns = points.GetNumColumns();
    if (n == 0)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int first = 0; first < n;) {
        int last = first + 1;
        while (last < n && int(points.GetAt(0, last)) == int(points.GetAt(0, first)))
            ++last;
        std::stable_sort(order.begin() + first, order.begin() + last,
                         [&](int a, int b) { return points.GetAt(2, a) < points.GetAt(2, b); });
        first = last;
    }
    CMatrix sorted(columns, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            sorted.SetAt(c, r, points.GetAt(c, order[size_t(r)]));
    points = sorted;
    platform::log("Fin du tri\n");
}

bool RunSphereIdentification(CQD_Matrix& mounting, CQD_Point& centre, double diameter, bool orientation,
                             int cleaningDirection, CMatrix& pointsOut, CMatrix& posesOut,
                             const IdentReporter& reporter, const SphereStripeSource& source, bool twoCamera,
                             CQD_Calibration* calibration)
{
    reporter.Step();
    ReadIdentTuning(calibration);

    const int n = source.StripeCount();
    std::vector<CQD_CameraPoint> valid;
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        CQD_Matrix position;
        if (!source.Position(i, position) || !IsValidPose(position.m))
            continue;
        source.ValidPoints(i, valid);
        counted += valid.size() > kCountedPoints;
    }
    reporter.Step();
    const int k = ThinningStep(counted);

    // Each used stripe with a usable position gets the next number; its points go into the scanner's frame.
    struct Numbered {
        int index;
        double pose[6];
    };
    std::vector<Numbered> stripes;
    ident::TableBuilder points(CQD_LMSIdent::kPointColumns);
    for (int i = 0; i < n; i += k) {
        CQD_Matrix position;
        Numbered s{i, {0, 0, 0, 0, 0, 0}};
        if (!source.Position(i, position) || !IsValidPose(position.m) || !position.MatrixToEuler(s.pose))
            continue;
        stripes.push_back(s);
        source.ValidPoints(i, valid);
        if (valid.empty())
            continue;
        CQD_Matrix toScanner;
        toScanner.RigidInverse(position * mounting);
        for (const CQD_CameraPoint& p : valid) {
            const CQD_Point q = toScanner * CQD_Point(p.x, p.y, p.z);
            const double row[5] = {double(stripes.size()), double(p.tag), q.x, q.y, q.z};
            points.Add(row);
        }
    }
    if (k > 1)
        reporter.Report(kIdentLinesKept, int(stripes.size()), n);
    reporter.Step();

    ident::TableBuilder poses(CQD_LMSIdent::kPoseColumns, stripes.size());
    for (Numbered& s : stripes) {
        for (int a = 3; a < 6; ++a)
            s.pose[a] = orientation ? s.pose[a] * kDegToRad : 0;
        poses.Add(s.pose);
    }
    reporter.Step();

    CMatrix pointTable = points.ToMatrix(), poseTable = poses.ToMatrix();
    double sigma = 0;
    const bool ok = IdentifySensorMounting(mounting, centre, sigma, pointTable, poseTable, diameter, orientation,
                                           cleaningDirection, kSphereTolerance, reporter, twoCamera, calibration);
    pointsOut = pointTable;
    posesOut = poseTable;
    return ok;
}

bool IdentifySensorMounting(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                            double diameter, bool orientation, int cleaningDirection, double tolerance,
                            const IdentReporter& reporter, bool twoCamera, CQD_Calibration* calibration)
{
    ReadIdentTuning(calibration);
    const int mode = calibration && calibration->m_ModelNumber == 14 ? 0 : 1;
    if (twoCamera)
        return IdentifyTwoCameras(mounting, centre, sigma, points, poses, diameter, orientation, cleaningDirection,
                                  tolerance, reporter, calibration, mode);
    if (mode == 1)
        SortPointsWithinStripes(points);
    return CQD_LMSIdent(mode).Identify(mounting, centre, sigma, points, poses, diameter, orientation,
                                       cleaningDirection, tolerance, reporter);
}
