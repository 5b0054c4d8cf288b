// Output of one laser line: pop, pair with its pose, step filter, decode, convert, transform.
#include "core/xyz_output.h"

#include "core/laser_queues.h"
#include "core/line_decoding.h"
#include "core/point_placement.h"
#include "core/scan_dump.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

#include <algorithm>
#include <cstring>

using platform::log;

namespace core {
namespace {

// The index counts points, so point 2 fills elements 6 to 8.
void writePoint(double* xyz, size_t index, const CQD_Point& p)
{
    xyz[3 * index] = p.x;
    xyz[3 * index + 1] = p.y;
    xyz[3 * index + 2] = p.z;
}

// Bulk output for lists written in their own order; the per-imager merge below places its points
// one at a time.
void placeAll(const Placement& place, const std::vector<CQD_CameraPoint>& points, const XYZLineBuffers& out)
{
    if (out.pastTheCaches)
        place.intoAllPastTheCaches(points.data(), points.size(), out.xyz);
    else
        place.intoAll(points.data(), points.size(), out.xyz);
}

} // namespace

// Returns -1 on failure, otherwise the result of popLine, even when the line yields no points:
// callers must look at firstCount. The line number, frame id and both counts are written without a
// null test, so those pointers are required, while pose and colours may be null.
int32_t XYZOutput::getXYZLaserLine(LaserQueues& queues, CQD_Calibration* calibration, const XYZLineBuffers& out)
{
    if (!out.xyz) {
        setLastError(QD_ERR_BAD_PARAMETER);
        return -1;
    }
    // Without positions no pose is fetched, the step filter is off and the sphere centre is taken
    // as zero.
    const bool withPositions = !(method & kMethodNoPositions);
    CQD_Matrix pose;
    if (withPositions) {
        // The line is taken only once its pose is there, so a late pose never loses its line.
        const int32_t lines = queues.queuedLines();
        if (lines < 0)
            return -1;
        if (lines == 0) {
            setLastError(QD_ERR_SCANLINE_BUFFER_EMPTY);
            return -1;
        }
        // Machine type 0 has no pose to wait for: the default matrix is used and the step filter
        // below is skipped as well.
        if (machineType != 0 && queues.getMachinePosition(pose, out.positionData) < 0) {
            log("GetMachinePosition : Pas de position machine en réserve !!!!\n");
            setLastError(QD_ERR_POSITION_BUFFER_EMPTY);
            if (releaseBusy)
                releaseBusy();
            return -1;
        }
    }
    // The line, the decoded words and the converted points live in the object so their storage is
    // reused from line to line. Calls on one object must therefore not overlap.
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
        // The distance is measured from the last pose that passed, not from the previous line, so
        // slow movement adds up. With a step of 0.5 and poses at 0, 0.3 and 0.6, the second is
        // dropped and the third kept. The 0.0001 lets a move of exactly one step through despite
        // rounding. A dropped line still reports its pose, with counts of 0.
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
        setLastError(QD_ERR_BAD_PARAMETER); // refused at the callback already; kept for records queued otherwise
        return -1;
    }
    // An unknown format uses up the line and returns normally with no points.
    if (!decoded.knownFormat) {
        log("Not implemented for TMS system\n");
        return result;
    }
    // These points come ready from the decoder and only need placing, so this format works without
    // a calibration.
    if (decoded.format == 6) {
        for (size_t k = 0; k < decoded.sensorPoints.size(); ++k)
            writePoint(out.xyz, k, place(decoded.sensorPoints[k]));
        *out.firstCount = static_cast<int32_t>(decoded.sensorPoints.size());
        return result;
    }
    if (!calibration) {
        // No points without a calibration, yet byte 0 still says whether the line carried colours.
        if (out.colours && decoded.format != 1 && decoded.format != 2)
            out.colours[0] = line.colours.empty() ? 0 : 1;
        return result;
    }

    // Refers to the list inside m_Converted, so it shows the new points once ConvertLaserLine has
    // filled that object.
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
            // Two passes put all points of imager 1 before those of imager 2: tags 2, 1, 1 give a
            // firstCount of 2 and a secondCount of 1.
            for (int imager = 1; imager <= 2; ++imager)
                for (const CQD_CameraPoint& p : points)
                    if (p.tag == imager) {
                        writePoint(out.xyz, written++, p);
                        n1 += imager == 1;
                    }
            *out.firstCount = static_cast<int32_t>(n1);
            *out.secondCount = static_cast<int32_t>(written - n1);
        } else if (method & kMethodPerImager) {
            // Both lists point into the converted points, which must not change until the merge is
            // done.
            std::vector<const CQD_CameraPoint*>& first = m_Imager1;
            std::vector<const CQD_CameraPoint*>& second = m_Imager2;
            first.clear();
            second.clear();
            for (const CQD_CameraPoint& p : points)
                (p.tag == 2 ? second : first).push_back(&p);
            // Merges by sensor x, smaller first, reading the first list forwards and the second
            // backwards; on a tie the first goes ahead. With x of 1, 4 in the first and 5, 2 in
            // the second, the output runs 1, 2, 4, 5. The order holds only if the first list rises
            // and the second falls.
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
            placeAll(place, points, out);
            written = points.size();
            *out.firstCount = static_cast<int32_t>(written);
        }
    } else {
        const bool colourFormat = decoded.format != 1;
        const bool withColours = colourFormat && out.colours && !line.colours.empty();
        // Byte 0 tells the reader whether colours follow; the colours themselves start at byte 1.
        if (colourFormat && out.colours)
            out.colours[0] = withColours ? 1 : 0;
        calibration->ConvertLaserLine(decoded.imager1.data(), decoded.imager1.size(),
                                      withColours ? line.colours.data() : nullptr, nullptr, 0, nullptr,
                                      line.temperature, true, true, m_Converted);
        placeAll(place, points, out);
        written = points.size();
        // Limited by both sides: 10 points take at most 30 bytes even if more were converted, and
        // only 24 are copied if that is all there is.
        const size_t colourBytes = withColours ? std::min(m_Converted.colours.size(), 3 * written) : 0;
        if (colourBytes > 0)
            std::memcpy(out.colours + 1, m_Converted.colours.data(), colourBytes);
        *out.firstCount = static_cast<int32_t>(written);
    }
    // Receives the points in sensor coordinates, before placement, and is called even when the
    // list is empty.
    if (onSensorPoints)
        onSensorPoints(points);
    // Two-imager points are dumped as converted, before the merge puts them in the machine frame.
    if (dump && !points.empty())
        dump->writeLine(decoded.format == 2 ? nullptr : out.xyz, points.data(), points.size());
    return result;
}

} // namespace core
