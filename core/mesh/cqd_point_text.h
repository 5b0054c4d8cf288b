// The mesh's points text: one "x y z" line each, read in 80-byte chunks.
#pragma once

#include "framework/geometry/qd_point.h"

#include <cstdint>
#include <span>
#include <vector>

struct CQD_PointText {
    std::vector<_S_fPoint> points; // the lines that parse as three numbers
    size_t lines = 0;              // every line read, parsed or not
};

// A line is the text up to its newline or the end of its 80-byte chunk (a longer
// line goes on as the next one); each line is parsed on its own text only. A
// byte 0xFF ends the text after its line.
CQD_PointText CQD_ParsePointText(std::span<const uint8_t> bytes);
