// A small stand-in for the automation variant holding a two-dimensional array of doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint16_t QD_VT_EMPTY = 0;
constexpr uint16_t QD_VT_R8 = 5;
constexpr uint16_t QD_VT_ARRAY = 0x2000;

struct QD_SafeArrayBound {
    uint32_t elements = 0;
    int32_t lowerBound = 0;
};

// The array's data, the last dimension varying fastest as the matrix exchange lays it out.
struct QD_SafeArray {
    std::vector<QD_SafeArrayBound> bounds; // dimension 1 first
    std::vector<double> data;
};

struct QD_Variant {
    void Clear()
    {
        vt = QD_VT_EMPTY;
        array.reset();
    }

    uint16_t vt = QD_VT_EMPTY;
    std::unique_ptr<QD_SafeArray> array;
};
