// The video set-up's status line: its format, the line statistics it averages, and the texts of the settings.
#pragma once

#include <cstdint>
#include <string>

struct VideoLineStatistics;

// The status format: "(%.1f Hz) " before either the production statistics (hardware filter named,
// `precision` decimals) or the laser-width text of string 1001 with `precision` decimals (cut
// before its "[S=...]" part outside production). `precision` is 1 to 5.
std::string VideoStatusFormat(bool production, int precision, uint8_t hardwareFilter);
// String 1001 (mean width, then rejected points) cut before its "[S=...]" part, with `precision`
// (1 to 5) decimals.
std::string LaserWidthFormat(int precision);
// The format filled with the line rate, mean width, bad points, mean intensity and mean position;
// the normal format shows the first three.
std::string FormatVideoStatus(const std::string& format, double rate, double width, uint32_t bad, double intensity,
                              double position);

// The hardware filter names of the production status.
const char* HardwareFilterName(uint8_t filter);
// The noise-reduction radio (0 "None" .. 3 "High") that shows a software filter strength, and back.
int NoiseReductionIndex(double softwareFilter);
double NoiseReductionStrength(int index);

// Sums of the lines shown since the last status update; one set for every dialog of the process.
struct VideoStatisticsSums {
    double width = 0;
    double intensity = 0;
    double position = 0;
    uint64_t rejected = 0;
    uint32_t lines = 0;
    uint32_t lastUpdateMs = 0;
    bool started = false;

    void Add(const VideoLineStatistics& line);
    // Mean bad points: (sum + 0.5) / lines truncated, at least 1 when any point was rejected.
    uint32_t MeanBad() const;
    // Fills the status text when more than 500 ms passed since the last update (then clears the
    // sums and keeps `nowMs`); false otherwise.
    bool TakeStatus(const std::string& format, uint32_t nowMs, std::string& text);
};
VideoStatisticsSums& ProcessVideoStatistics();
