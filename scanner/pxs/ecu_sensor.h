// CQD_EcuSensor: the first-generation sensor's current settings, its LUT, and the decoding of the unit's profiles.
#pragma once

#include "scanner/framework/profile_filter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct LaserLineProfile;

namespace pxs {

class CQD_EcuLink;

// The base LUT: "Lut.txt" in `folder` (the host program's folder when empty; 256 lines, the low byte of each number; a shorter file
// keeps the last value read for the rest), or the identity when the file is missing or holds no
// number. The table is logged, four entries a line.
std::array<uint8_t, 256> LoadBaseLut(const std::string& folder);

class CQD_EcuSensor {
public:
    static constexpr int kColumns = 480;
    static constexpr size_t kMaxWords = 5000;
    static constexpr uint32_t kRecordWords = 963;

    // `link` is borrowed from the control-unit object, which owns both.
    CQD_EcuSensor(CQD_EcuLink& link, const std::array<uint8_t, 256>& baseLut);

    // Reads one CONTINUOUS_ACQUISITION body (six doubles, trigger byte, word count, words) and
    // decodes it; null when the link broke, the line is refused or its word count is beyond the buffer.
    LaserLineProfile* ReadProfileMessage();
    // Reads the same body and drops it.
    void SkipProfileMessage();
    // A format-1 record from the unit's column words; null unless the line has exactly 480 columns.
    LaserLineProfile* DecodeProfile(const uint16_t* words, size_t count);

    // The LUT from a threshold, and the threshold it was built with.
    void BuildLut(uint8_t threshold);
    uint8_t LutThreshold() const;
    const std::array<uint8_t, 256>& Lut() const { return lut_; }
    void SetLut(const uint8_t* bytes) { std::copy(bytes, bytes + 256, lut_.begin()); }

    void SetSoftwareFilter(double strength);

    uint8_t laserPower = 255;
    uint8_t integration = 255; // the unit carries half of it
    std::array<uint8_t, 26> zoranRegisters{};
    double softwareFilter = 0.0;
    uint16_t driverRelease = 0;
    uint16_t sensorState = 0;
    uint8_t inputByte = 0;

private:
    CQD_EcuLink& link_; // owned by the control-unit object, as this is
    CQD_ProfileFilter profileFilter_;
    std::array<uint8_t, 256> baseLut_;
    std::array<uint8_t, 256> lut_;
    std::vector<uint16_t> words_;
};

} // namespace pxs
