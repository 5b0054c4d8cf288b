// The XYZ line output: one queued line and its pose turned into millimetre points in the machine frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/laser_queues.h"
#include "core/line_decoding.h"
#include "framework/calibration/calibration.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"

namespace core {
class LaserQueues;
class ScanDump;

// The caller's buffers of `QD_GetXYZLaserLine`; the counts and numbers are always given.
// `pastTheCaches`: the points of whole lines are stored past the caches (`QD_GetXYZLaserLineStreamed`).
struct XYZLineBuffers {
    int32_t* firstCount;
    int32_t* secondCount;
    double* xyz;
    double* pose;
    uint8_t* positionData;
    int32_t* lineNumber;
    int32_t* frameId;
    uint8_t* colours;
    bool pastTheCaches = false;
};

class XYZOutput {
public:
    // Number of lines queued before the pop, or -1 with the error code set. A line whose pose has not
    // arrived stays queued (error 22).
    int32_t getXYZLaserLine(LaserQueues& queues, CQD_Calibration* calibration, const XYZLineBuffers& out);

    // Settings of the acquisition control.
    uint8_t machineType = 0;
    uint8_t method = 0;
    double step = 0.2;
    CQD_Matrix lastOutput;
    bool firstLine = true;
    bool biCameraUpdate = false;
    CQD_Matrix positioning; // index record 0
    CQD_Point sphereCentre{0, 0, 0};
    // Called with the converted sensor points of each line (the scanning-distance sound).
    std::function<void(const std::vector<CQD_CameraPoint>&)> onSensorPoints;
    // The scan dump, when the acquisition writes one.
    ScanDump* dump = nullptr;
    // Releases the plug-in's busy state when a line cannot be output.
    std::function<void()> releaseBusy;

private:
    // Kept from line to line for their capacity.
    CQD_ConvertedLine m_Converted;
    DecodedLine m_Decoded;
    QueuedLine m_Line;
    std::vector<const CQD_CameraPoint*> m_Imager1, m_Imager2; // the two halves of a merged line
};

} // namespace core
