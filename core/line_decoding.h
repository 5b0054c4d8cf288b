// Decoding of a laser-line record's image words (formats 1 to 7) into image points or sensor points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_point.h"

namespace core {

struct DecodedLine {
    uint16_t format = 0;
    std::vector<_S_point_lc> imager1; // formats 1, 3, 4, 5, 7, and imager 1 of format 2
    std::vector<_S_point_lc> imager2; // imager 2 of format 2
    std::vector<CQD_Point> sensorPoints; // format 6: sensor XYZ, no conversion
    bool knownFormat = true;
};

// Decodes `count` words. False when a count inside the words asks for more words than the record
// holds (the record is inconsistent and nothing is decoded). An unknown format is decoded as no
// points with `knownFormat` false. Format 2 keeps only the imagers the calibration has.
bool decodeImageWords(const uint16_t* words, size_t count, bool hasImager1, bool hasImager2, DecodedLine& out);

} // namespace core
