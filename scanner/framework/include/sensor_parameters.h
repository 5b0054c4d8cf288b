// SensorParameters: the head of the record GetSensorParameters fills; the caller's record may be longer.
#pragma once

#include <cstddef>
#include <cstdint>

struct SensorParameters {
    char modelName[100]; // 8-bit text
    uint8_t present;
    uint8_t second;
    int32_t usedColumnMin;
    int32_t usedColumnMax;
    int32_t usedLineMin;
    int32_t usedLineMax;
};

static_assert(offsetof(SensorParameters, usedColumnMin) == 104);
static_assert(sizeof(SensorParameters) == 120);
