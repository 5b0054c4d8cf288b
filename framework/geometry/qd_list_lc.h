// CQD_ListLC: the image points (line, column) of one laser line, with optional colours.
#pragma once

#include "framework/geometry/qd_array.h"

#include <cstdint>
#include <vector>

namespace platform {
class Archive;
}

struct _S_point_lc {
    float line = 0;
    float column = 0;
};

class CQD_ListLC : public QD_Array<_S_point_lc> {
public:
    // n <= 0: empty, growing 256 entries at a time; else n entries copied from points (or zero).
    explicit CQD_ListLC(int n = 0, const _S_point_lc* points = nullptr);
    CQD_ListLC(const CQD_ListLC& other) = default;
    CQD_ListLC& operator=(const CQD_ListLC& other) = default;
    virtual ~CQD_ListLC() = default;

    // The array's form: the count, then line and column of each point. Colours are not archived.
    void Serialize(platform::Archive& archive);

    // 3 bytes per point when present; empty when absent.
    std::vector<uint8_t> colors;
};
