// EcuDriverRecord: the machine driver's parameters and answers that the control-unit object keeps, and their packing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pxs {

constexpr int kDriverAxes = 8;

struct EcuDriverRecord {
    int32_t driverFound = 0;
    int32_t driverFlag = 0;
    uint8_t driverStatus = 0;
    char driverName[255] = {}; // at most 254 characters, terminated
    std::array<double, kDriverAxes> axisPositions{};
    std::array<double, kDriverAxes> dataSet1{}, dataSet2{}, dataSet3{}, dataSet4{};
    int32_t presetDone = 0;
    std::array<uint8_t, kDriverAxes> param4{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::array<uint8_t, kDriverAxes> param3{};
    std::array<uint8_t, kDriverAxes> param6{7, 7, 7, 7, 7, 7, 7, 7};
    std::array<double, kDriverAxes> param7{1, 1, 1, 1, 1, 1, 1, 1};
    // Maps a host axis index (0 to 7) to the unit's channel number.
    static constexpr std::array<uint8_t, kDriverAxes> channelMap{7, 0, 1, 2, 3, 4, 5, 0};
    int32_t settings[3] = {3000, 70, 60000};
    int32_t dataFlag = 0;
    std::array<int32_t, kDriverAxes> param1{};
    std::array<double, kDriverAxes> param2{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, kDriverAxes> param5{};
    std::array<double, kDriverAxes> param8{};
    std::array<double, kDriverAxes> param9{0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05};
    std::array<double, kDriverAxes> param10{0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01};
    uint8_t dataByte1 = 0;
    uint8_t dataByte2 = 0;

    // The body of DRIVER_INITPARAMS: 52 bytes an axis, 416 in all.
    static constexpr size_t kPackedSize = 416;
    void Pack(uint8_t* out) const;
    // The unit's channel of a host axis index (0 to 7); false for any other index, which names no
    // axis of the unit.
    static bool Channel(unsigned axisIndex, uint8_t* channel)
    {
        if (axisIndex >= kDriverAxes)
            return false;
        *channel = channelMap[axisIndex];
        return true;
    }
};

} // namespace pxs
