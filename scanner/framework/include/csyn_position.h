// CSYNPosition: the axis values and position flag of one line, given to every CSYN subscriber.
#pragma once

#include <cstddef>
#include <cstdint>

struct CSYNPosition {
    double axisValues[6];
    uint8_t positionFlag;
};

static_assert(sizeof(CSYNPosition) == 56);
static_assert(offsetof(CSYNPosition, positionFlag) == 48);
