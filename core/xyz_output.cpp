// Output of one laser line: pop, pair with its pose, step filter, decode, convert, transform.
#include "core/xyz_output.h"

#include "core/laser_queues.h"
#include "core/line_decoding.h"
#include "core/scan_dump.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

using platform::log;

namespace core {
namespace {

void writePoint(double* xyz, size_t index, const CQD_Point& p)
{
    xyz[3 * index] = p.x;
    xyz[3 * index + 1] = p.y;
    xyz[3 * index + 2] = p.z;
}

// The pose, the positioning and the sphere centre as one rotation and translation, held in locals so
// that the per-point loop keeps them in registers while it writes the caller's buffer.
struct Placement {
    Placement(const CQD_Matrix& m, const CQD_Point& shift)
        : r{m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]},
          t{m.m[12] + shift.x, m.m[13] + shift.y, m.m[14] + shift.z}
    {
    }
    CQD_Point operator()(const CQD_Point& p) const
    {
        return CQD_Point(r[0] * p.x + r[3] * p.y + r[6] * p.z + t[0], r[1] * p.x + r[4] * p.y + r[7] * p.z + t[1],
                         r[2] * p.x + r[5] * p.y + r[8] * p.z + t[2]);
    }
    void into(const CQD_Point& p, double* q) const
    {
        const double x = p.x, y = p.y, z = p.z;
        q[0] = r[0] * x + r[3] * y + r[6] * z + t[0];
        q[1] = r[1] * x + r[4] * y + r[7] * z + t[1];
        q[2] = r[2] * x + r[5] * y + r[8] * z + t[2];
    }
    double r[9];
    double t[3];
};

} // namespace

int32_t XYZOutput::getXYZLaserLine(LaserQueues& queues, CQD_Calibration* calibration, const XYZLineBuffers& out)
{
    if (!out.xyz) {
        setLastError(27);
        return -1;
    }
    const bool withPositions = !(method & kMethodNoPositions);
    CQD_Matrix pose;
    if (withPositions) {
        // The line is taken only once its pose is there, so a late pose never loses its line.
        const int32_t lines = queues.queuedLines();
        if (lines < 0)
            return -1;
        if (lines == 0) {
            setLastError(7);
            return -1;
        }
        if (machineType != 0 && queues.getMachinePosition(pose, out.positionData) < 0) {
            log("GetMachinePosition : Pas de position machine en réserve !!!!\n");
            setLastError(22);
            if (releaseBusy)
                releaseBusy();
            return -1;
        }
    }
    QueuedLine& line = m_Line;
    const int32_t result = queues.popLine(line);
    if (result < 0)
        return -1;
    *out.lineNumber = static_cast<int32_t>(line.lineNumber);
    *out.frameId = line.frameId;
    *out.firstCount = 0;
    *out.secondCount = 0;

    CQD_Matrix transform = positioning;
    if (withPositions) {
        if (out.pose)
            for (int k = 0; k < 16; ++k)
                out.pose[k] = pose.m[k];
        if (!firstLine && machineType != 0 && lastOutput.Distance(pose) < step - 0.0001)
            return result;
        lastOutput = pose;
        transform = pose * positioning;
    }
    firstLine = false;
    if (line.words.empty())
        return result;
    const Placement place(transform, withPositions ? sphereCentre : CQD_Point(0, 0, 0));

    const bool hasImager1 = calibration && calibration->HasImager(1);
    const bool hasImager2 = calibration && calibration->HasImager(2);
    DecodedLine& decoded = m_Decoded;
    if (!decodeImageWords(line.words.data(), line.words.size(), hasImager1, hasImager2, decoded)) {
        setLastError(27); // refused at the callback already; kept for records queued otherwise
        return -1;
    }
    if (!decoded.knownFormat) {
        log("Not implemented for TMS system\n");
        return result;
    }
    if (decoded.format == 6) {
        for (size_t k = 0; k < decoded.sensorPoints.size(); ++k)
            writePoint(out.xyz, k, place(decoded.sensorPoints[k]));
        *out.firstCount = static_cast<int32_t>(decoded.sensorPoints.size());
        return result;
    }
    if (!calibration) {
        if (out.colours && decoded.format != 1 && decoded.format != 2)
            out.colours[0] = 0;
        return result;
    }

    std::vector<CQD_CameraPoint>& points = m_Converted.points;
    size_t written = 0;
    if (decoded.format == 2) {
        const bool separate = biCameraUpdate || (method & kMethodPerImager);
        // An imager the calibration lacks has no list at all (null), not an empty one: the conversion
        // pairs two lists only when both are there.
        calibration->ConvertLaserLine(hasImager1 ? decoded.imager1.data() : nullptr, decoded.imager1.size(), nullptr,
                                      hasImager2 ? decoded.imager2.data() : nullptr, decoded.imager2.size(), nullptr,
                                      line.temperature, !separate, !biCameraUpdate, m_Converted);
        if (biCameraUpdate) {
            // Kept in sensor coordinates, imager by imager.
            size_t n1 = 0;
            for (int imager = 1; imager <= 2; ++imager)
                for (const CQD_CameraPoint& p : points)
                    if (p.tag == imager) {
                        writePoint(out.xyz, written++, p);
                        n1 += imager == 1;
                    }
            *out.firstCount = static_cast<int32_t>(n1);
            *out.secondCount = static_cast<int32_t>(written - n1);
        } else if (method & kMethodPerImager) {
            std::vector<const CQD_CameraPoint*>& first = m_Imager1;
            std::vector<const CQD_CameraPoint*>& second = m_Imager2;
            first.clear();
            second.clear();
            for (const CQD_CameraPoint& p : points)
                (p.tag == 2 ? second : first).push_back(&p);
            size_t i = 0, j = second.size();
            while (i < first.size() && j > 0) {
                if (second[j - 1]->x >= first[i]->x)
                    writePoint(out.xyz, written++, place(*first[i++]));
                else
                    writePoint(out.xyz, written++, place(*second[--j]));
            }
            while (i < first.size())
                writePoint(out.xyz, written++, place(*first[i++]));
            while (j > 0)
                writePoint(out.xyz, written++, place(*second[--j]));
            *out.firstCount = static_cast<int32_t>(written);
        } else {
            for (const CQD_CameraPoint& p : points)
                writePoint(out.xyz, written++, place(p));
            *out.firstCount = static_cast<int32_t>(written);
        }
    } else {
        const bool colourFormat = decoded.format != 1;
        const bool withColours = colourFormat && out.colours && !line.colours.empty();
        if (colourFormat && out.colours)
            out.colours[0] = withColours ? 1 : 0;
        calibration->ConvertLaserLine(decoded.imager1.data(), decoded.imager1.size(),
                                      withColours ? line.colours.data() : nullptr, nullptr, 0, nullptr,
                                      line.temperature, true, true, m_Converted);
        const size_t n = points.size();
        const CQD_CameraPoint* converted = points.data();
        double* xyz = out.xyz;
        for (size_t k = 0; k < n; ++k)
            place.into(converted[k], xyz + 3 * k);
        written = n;
        if (withColours)
            for (size_t k = 0; k < m_Converted.colours.size() && k < 3 * written; ++k)
                out.colours[1 + k] = m_Converted.colours[k];
        *out.firstCount = static_cast<int32_t>(written);
    }
    if (onSensorPoints)
        onSensorPoints(points);
    // Two-imager points are dumped as converted, before the merge puts them in the machine frame.
    if (dump && !points.empty())
        dump->writeLine(decoded.format == 2 ? nullptr : out.xyz, points.data(), points.size());
    return result;
}

} // namespace core
