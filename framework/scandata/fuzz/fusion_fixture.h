// A configured two-camera fusion for the fuzz targets: two trapezium fields sharing most of their area.
#pragma once

#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/qd_fusion.h"

#include <memory>

namespace fusion_fuzz {

// a0..a7 of each camera: rows are rays from (420, 0), the far side 27 mm long, camera 2 shifted.
inline const double coefficients[16] = {
    0.12884423652120561, 0, -57.921619756116272, 1.5860328923216522e-18,
    -0.04887094278675632, 15.540959806188511, 0.00030677199171715621, -0,
    0.12893626811872075, 0, -57.621619756116274, 0.00015338599585857979,
    -0.04887094278675632, 16.040959806188511, 0.00030677199171715621, -0,
};

// A line of both cameras across the windows, with a few points outside them.
inline CQD_ListLC sampleLine(float shift)
{
    CQD_ListLC line;
    for (int n = 0; n < 120; ++n)
        line.Add({float(20 + 5 * n), 480 + shift + float(n % 7)});
    return line;
}

inline void fuseOnce(CQD_Fusion& fusion)
{
    const CQD_ListLC one = sampleLine(0), two = sampleLine(2);
    uint8_t quality = 0;
    std::unique_ptr<CQD_ListPoint> out(fusion.Fuse(&one, &two, &quality));
}

} // namespace fusion_fuzz
