// Image points of one imager's list to sensor millimetres, a whole list at a time.
#pragma once

#include <cstddef>

class CQD_Calibration;
struct _S_point_lc;
struct PixelColumns;
struct LineColumns;

struct PixelBatchRequest {
    int imager = 1;             // 1 or 2
    size_t offset = 0;          // place of the list's first point among all input points of the line
    bool reversed = false;      // append the points from the list's last to its first
    long long neighbourCount = 0;
    double temperature = -1000;
    bool applyAB = false;       // move imager 2's points into imager 1's frame
};

// Converts the list as the per-pixel conversion does, point for point and to the last bit, and appends
// the points it gives (not at the origin) to `line`; their W is left in `pixels.w` at their input place.
// Returns the number of points appended.
size_t ConvertPixelBatch(const CQD_Calibration& calibration, const _S_point_lc* points, size_t count,
                         const PixelBatchRequest& request, PixelColumns& pixels, LineColumns& line);
