// The sphere calibration of the application object: a host's scan of a reference sphere to the scanner's mounting.
#include "core/toolkit_app.h"

#include "core/include/quenda_core.h"
#include "core/toolkit_error.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/ident_messages.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/sphere_identification.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/geometry/cmatrix.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "framework/geometry/qd_sphere.h"
#include "framework/scandata/ini_file.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Finds the scanner's mounting from scan lines taken over a reference sphere. The host's chain is
// checked, thinned to a bounded number of lines and carried into the scanner's frame with the
// starting mounting; `IdentifySensorMounting` then refines that mounting. The refined one carries
// the points back to machine coordinates, to measure the sphere and, on request, to rebuild the
// host's chain. Between stages the code ticks progress and checks for a cancel. Errors travel
// through the toolkit's last error, which is cleared at set points so that a leftover code is not
// taken for the identification's own.
constexpr int kLongLine = 50;          // points above which a line counts for the decimation step
constexpr int kDefaultMaxLaserLine = 400;
constexpr int kFewestLines = 4;
constexpr int kFewestPoints = 50;
constexpr double kLargestSigma = 0.2;  // mm
constexpr int kTicks = 16, kTwoCameraTicks = 32;
constexpr double kDegToRad = std::numbers::pi / 180, kRadToDeg = 180 / std::numbers::pi;

// With no hardware folder configured, the bare name is returned, which resolves against the
// working directory.
std::u16string DataFile(const char16_t* name)
{
    const CQD_String folder = QD_GetHardwarePath(0);
    return folder.empty() ? std::u16string(name) : platform::joinPath(folder, name);
}

// MAXLASERLINE of the sensor type's section, read here on its own: empty means 400; a value that is
// not a positive number is refused (it divides the line count).
int MaxLaserLine(const CQD_Calibration* calibration)
{
    CQD_IniFile ini;
    ini.SetFileName(DataFile(u"QD_Ident.ini"));
    CQD_String value;
    // Without a calibration the section name is empty.
    ini.ReadString(calibration ? IdentSectionForModel(calibration->m_ModelNumber) : CQD_String(), u"MAXLASERLINE", value);
    if (value.empty())
        return kDefaultMaxLaserLine;
    const double read = platform::parseDouble(platform::toUtf8(value));
    // Written as a negation so that a NaN is refused too. The upper bound keeps the conversion to
    // int in range, and 1 as the lower bound keeps the result from truncating to 0.
    if (!(read >= 1) || read > 1e9) {
        platform::log("SphereCalibration: MAXLASERLINE=%s refuse, %d pris\n", platform::toUtf8(value).c_str(),
                      kDefaultMaxLaserLine);
        return kDefaultMaxLaserLine;
    }
    return int(read);
}

// The identification's messages as toolkit errors.
void SphereCalibrationMessage(const IdentMessage& message)
{
    // Every message sets an error code, even one that does not stop the identification, because
    // unlisted ids fall to the default. That is why a successful calibration clears the code at
    // its end.
    switch (message.id) {
    case kIdentCannotIdentifyDiameter:
    case kIdentIncorrectDiameter:
        core::setLastError(QD_ERR_INCORRECT_DIAMETER);
        platform::log("Sphere calibration error: Incorrect diameter.\n");
        break;
    case kIdentPositionsNotVaried:
    case kIdentNotEnoughData:
        core::setLastError(QD_ERR_NOT_ENOUGH_DATA);
        platform::log("Sphere calibration error: Not enough points.\n");
        break;
    case kIdentPositionsTooClose:
        core::setLastError(QD_ERR_POSITIONS_TOO_CLOSE);
        platform::log("Sphere calibration error: Positions too close.\n");
        break;
    default:
        core::setLastError(QD_ERR_DIAMETER_NOT_IDENTIFIED);
        platform::log("Sphere calibration error: Unknown error.\n");
        break;
    }
}

// The transform of a pose row (X, Y, Z, A, B, C in radians) composed with the mounting.
CQD_Matrix PoseRow(const CMatrix& poses, int row)
{
    // Pose rows hold angles in radians while `EulerToMatrix` takes degrees. The mounting is not
    // part of the result; callers multiply it on the right.
    CQD_Matrix m;
    m.EulerToMatrix(poses.GetAt(0, row), poses.GetAt(1, row), poses.GetAt(2, row), poses.GetAt(3, row) * kRadToDeg,
                    poses.GetAt(4, row) * kRadToDeg, poses.GetAt(5, row) * kRadToDeg);
    return m;
}

// Rounds to the nearest whole number, so a stored 2.9999 gives 3 where a plain cast would give 2.
int PoseIndex(double value) { return int(std::floor(value + 0.5)); }

// The diameter of the sphere through the retained points, carried back to machine coordinates.
double MeasuredDiameter(const CMatrix& points, const CMatrix& poses, const CQD_Matrix& mounting)
{
    std::vector<CQD_Point> machine;
    int previous = -1;
    CQD_Matrix T;
    for (int r = 0; r < points.GetNumRows(); ++r) {
        const int pose = PoseIndex(points.GetAt(0, r));
        // Consecutive rows of one pose share a transform, so it is recomputed only when the pose
        // changes. A number outside `poses` keeps the transform in use.
        if (pose != previous && pose >= 0 && pose < poses.GetNumRows()) {
            T = PoseRow(poses, pose) * mounting;
            previous = pose;
        }
        machine.push_back(T * CQD_Point(points.GetAt(2, r), points.GetAt(3, r), points.GetAt(4, r)));
    }
    // Pointers are gathered only once `machine` is complete, since a `push_back` that reallocates
    // would leave earlier ones dangling.
    std::vector<const CQD_Point*> span;
    for (const CQD_Point& p : machine)
        span.push_back(&p);
    CQD_Sphere sphere;
    sphere.Regression(CQD_PointSpan(span.data(), span.size()));
    return 2 * sphere.radius;
}

// The retained points as a new chain of the host's records, one per pose that kept a point.
QD_ScanStripe* RebuildChain(const CMatrix& points, const CMatrix& poses, const CQD_Matrix& mounting)
{
    QD_ScanStripe* head = nullptr;
    QD_ScanStripe** link = &head;
    int r = 0;
    for (int j = 0; j < poses.GetNumRows(); ++j) {
        std::vector<double> first, second;
        const CQD_Matrix pose = PoseRow(poses, j);
        const CQD_Matrix T = pose * mounting;
        // `r` carries on from one pose to the next, so this single pass relies on the rows being
        // in ascending pose order.
        for (; r < points.GetNumRows() && int(points.GetAt(0, r)) == j; ++r) {
            const CQD_Point p = T * CQD_Point(points.GetAt(2, r), points.GetAt(3, r), points.GetAt(4, r));
            std::vector<double>& group = int(points.GetAt(1, r)) <= 1 ? first : second;
            group.insert(group.end(), {p.x, p.y, p.z});
        }
        const size_t n = (first.size() + second.size()) / 3;
        if (n == 0)
            continue;
        auto* record = static_cast<QD_ScanStripe*>(CQDToolkitApp::AllocateClientBuffer(sizeof(QD_ScanStripe)));
        auto* xyz = static_cast<double*>(CQDToolkitApp::AllocateClientBuffer(3 * n * sizeof(double)));
        if (!record || !xyz) {
            // Either allocation may be the one that failed, and freeing null does nothing. Records
            // already linked are released through `head`, so no partial chain gets out.
            std::free(record);
            std::free(xyz);
            CQDToolkitApp::ClearScan(&head);
            return nullptr;
        }
        // Zeroing also sets `next` to null, which keeps the chain terminated after each append.
        std::memset(record, 0, sizeof *record);
        std::copy(first.begin(), first.end(), xyz);
        // Second-group points follow the first group's, the layout that `firstCount` describes to
        // readers of the record.
        std::copy(second.begin(), second.end(), xyz + first.size());
        record->count = uint32_t(n);
        record->firstCount = uint32_t(first.size() / 3);
        record->secondCount = uint32_t(second.size() / 3);
        record->points = xyz;
        // The pose is stored without the mounting, as in the host's own records, although the
        // points were computed with both.
        std::memcpy(record->pose, pose.m, sizeof record->pose);
        *link = record;
        link = &record->next;
    }
    return head;
}

// One 14-byte record of the scan copy: the line's index (low 16 bits) and the point as floats.
void AppendCopyRecord(std::string& copy, size_t line, const double* p)
{
    const uint16_t index = uint16_t(line & 0xFFFF);
    char record[14];
    // Copied field by field to give 2 + 3 * 4 = 14 bytes; a struct with these members would
    // normally be padded to 16.
    std::memcpy(record, &index, 2);
    for (int a = 0; a < 3; ++a) {
        const float v = float(p[a]);
        std::memcpy(record + 2 + 4 * a, &v, 4);
    }
    copy.append(record, sizeof record);
}

} // namespace

void CQDToolkitApp::SphereCalibrationTick()
{
    // The mutex is not recursive, so a caller must not already hold it.
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    ++m_TickCount;
    // The total grows with the count, so progress never exceeds 1: with a total of 16, tick 4
    // gives 0.25, and a 17th tick gives 17 / 17.
    m_TickTotal = std::max(m_TickTotal, m_TickCount);
    m_Progress = double(m_TickCount) / double(m_TickTotal);
}

bool CQDToolkitApp::SphereCalibration(QD_ScanStripe** lines, double* centreOut, double* sigma, double* mountingInOut,
                                      bool orientation, int supportDirection, double diameter,
                                      double* measuredDiameter, bool replaceLines)
{
    BeginComputation();
    // A positioning scan begun with an out-of-date two-camera offset makes this the offset's update.
    const bool twoCamera = m_Output.biCameraUpdate;
    {
        std::lock_guard<std::mutex> lock(m_ComputationLock);
        m_TickCount = 0;
        m_TickTotal = twoCamera ? kTwoCameraTicks : kTicks;
    }
    // Set before any check, so that after an early failure the caller reads -1 and not an old
    // value. Null pointers are tolerated here because they are only refused further down.
    if (sigma)
        *sigma = -1;
    if (measuredDiameter)
        *measuredDiameter = -1;
    // Code 0 keeps the error already set. Each failure other than a cancel must leave through
    // here, or the computation stays open.
    const auto fail = [this](uint32_t code) {
        if (code)
            core::setLastError(code);
        EndComputation();
        return false;
    };
    if (!lines) {
        platform::log("Scan vide !!!\n");
        return fail(QD_ERR_NOT_ENOUGH_DATA);
    }
    if (!sigma || !mountingInOut || !centreOut)
        return fail(QD_ERR_BAD_PARAMETER);
    platform::log("SphereCalibration: Type5axes:%d ; SupportDir:%d ; Diam:%.3f\n", int(orientation), supportDirection,
                  diameter);

    // The plug-in's calibration when the sensor connects, else the current CAL file's, held for this call.
    std::unique_ptr<CQD_Calibration> ownCalibration;
    // May stay null when neither source works; the uses below allow for that.
    CQD_Calibration* calibration = nullptr;
    if (ConnectSensor(true)) {
        calibration = m_Calibration;
    } else {
        ownCalibration = std::make_unique<CQD_Calibration>();
        const CQD_String current = QD_GetConfigCurrentSensor();
        if (!current.empty() && ReadCalibrationFile(*ownCalibration, current, false))
            calibration = ownCalibration.get();
    }
    // Drops whatever a failed connection or file read left behind, since the code found after the
    // identification decides which error is reported.
    core::setLastError(0);

    const CQD_Matrix M(mountingInOut);
    size_t l = 0, longLines = 0;
    for (const QD_ScanStripe* s = *lines; s; s = s->next) {
        ++l;
        if (s->count > uint32_t(kLongLine))
            ++longLines;
        // Refused in this first pass, before later loops read the points.
        if (s->count > 0 && !s->points)
            return fail(QD_ERR_BAD_PARAMETER);
    }
    // A cancel returns without `fail`, because the check itself sets the error and ends the
    // computation.
    if (CheckCancelRequest())
        return false;

    // A copy of the scan as it came, for later inspection; its result is not awaited.
    const std::u16string title = platform::formatWide(u"SphereCalibration for %s #%s / SphereDiameter=%.3f",
                                                      ScannerModelName().c_str(),
                                                      calibration ? calibration->m_SerialNumber.c_str() : u"",
                                                      diameter);
    const std::u16string cwqCopy = DataFile(u"sphere_cal.cwq");
    if (*lines)
        SaveCWQ(reinterpret_cast<const uint16_t*>(cwqCopy.c_str()), *lines, M.m,
                reinterpret_cast<const uint16_t*>(title.c_str()));
    core::setLastError(0);
    if (CheckCancelRequest())
        return false;

    const size_t w = longLines / size_t(MaxLaserLine(calibration)) + 1;
    size_t p = 0, index = 0;
    for (const QD_ScanStripe* s = *lines; s; s = s->next, ++index)
        if (index % w == 0)
            p += s->count;
    // `l` counts all lines, while `p` counts only the points of lines that survive the thinning.
    // An empty chain ends here.
    if (l < size_t(kFewestLines) || p < size_t(kFewestPoints)) {
        platform::log("Pas assez de points (l=%d; p=%d)\n", int(l), int(p));
        return fail(QD_ERR_NOT_ENOUGH_DATA);
    }
    if (CheckCancelRequest())
        return false;
    SphereCalibrationTick();

    // The retained lines in the scanner's frame: T = (position x mounting)^-1.
    CMatrix poses(6, int(l / w + 2));
    // Five values per point: pose number, group 1 or 2, then x, y, z in the scanner's frame. They
    // are collected flat because the matrix needs its row count up front.
    std::vector<double> rows;
    std::string copy;
    int m = 0;
    index = 0;
    for (const QD_ScanStripe* s = *lines; s; s = s->next, ++index) {
        if (index % w != 0)
            continue;
        const CQD_Matrix position(s->pose);
        double xyzabc[6];
        position.MatrixToEuler(xyzabc);
        // Without `orientation` the three angles are stored as 0, whatever the host's pose holds.
        for (int c = 0; c < 6; ++c)
            poses.SetAt(c, m, c < 3 ? xyzabc[c] : orientation ? xyzabc[c] * kDegToRad : 0.0);
        CQD_Matrix T;
        // A machine point is position * mounting * local, so the inverse of that product recovers
        // the local point.
        T.RigidInverse(position * M);
        ++m;
        for (uint32_t i = 0; i < s->count; ++i) {
            const double* q = s->points + 3 * size_t(i);
            // The copy takes the host's coordinates before the transform, under the line's number
            // in the full scan, so thinning shows as gaps in the numbering.
            AppendCopyRecord(copy, index, q);
            const CQD_Point local = T * CQD_Point(q[0], q[1], q[2]);
            rows.insert(rows.end(), {double(m), i < s->firstCount ? 1.0 : 2.0, local.x, local.y, local.z});
        }
    }
    // Written before the identification, so it exists even when that fails; the write's result is
    // ignored.
    platform::replaceFile(platform::toUtf8(DataFile(u"sphere_cal.cbq")), copy);
    CMatrix points(5, int(rows.size() / 5));
    for (size_t r = 0; r < rows.size() / 5; ++r)
        for (int c = 0; c < 5; ++c)
            points.SetAt(c, int(r), rows[5 * r + size_t(c)]);
    if (CheckCancelRequest())
        return false;
    SphereCalibrationTick();

    IdentReporter reporter;
    reporter.step = [this] { SphereCalibrationTick(); };
    reporter.message = SphereCalibrationMessage;
    // Works on a copy, so a failed identification leaves the caller's mounting as it was.
    CQD_Matrix refined = M;
    CQD_Point centre;
    double identifiedSigma = -1;
    // When a message has already set a specific code, 0 is passed to keep it; otherwise the
    // general one is used.
    if (!IdentifySensorMounting(refined, centre, identifiedSigma, points, poses, diameter, orientation,
                                supportDirection, 1e-5, reporter, twoCamera, calibration))
        return fail(core::peekLastError() ? 0 : QD_ERR_DIAMETER_NOT_IDENTIFIED);
    *sigma = identifiedSigma;
    if (measuredDiameter)
        *measuredDiameter = MeasuredDiameter(points, poses, refined);
    // A sigma above the limit still hands out everything identified: the verdict is the error code.
    centreOut[0] = centre.x, centreOut[1] = centre.y, centreOut[2] = centre.z;
    // From here on the caller's mounting is replaced, even if the cancel check below or the sigma
    // limit makes the call return false.
    std::memcpy(mountingInOut, refined.m, sizeof refined.m);
    if (CheckCancelRequest())
        return false;
    SphereCalibrationTick();
    if (replaceLines) {
        // The new chain is built in full before the old one is released, so a failed allocation
        // leaves the host's lines intact.
        QD_ScanStripe* rebuilt = RebuildChain(points, poses, refined);
        if (!rebuilt)
            return fail(QD_ERR_NOT_ENOUGH_MEMORY);
        ClearScan(lines);
        *lines = rebuilt;
    }
    // The negated comparison also rejects a NaN; exactly 0.2 is accepted.
    if (!(identifiedSigma <= kLargestSigma))
        return fail(QD_ERR_DIAMETER_NOT_IDENTIFIED_2);
    // The identification's informative messages set codes on the way: a success leaves none.
    core::setLastError(0);
    EndComputation();
    return true;
}
