// The video set-up's status line and the statistics it averages.
#include "scanner/framework/windows/video_status.h"

#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/scanner_strings.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Averages the statistics of video lines and turns them into the status text. Lines are summed
// with Add; TakeStatus waits until more than 500 ms have passed, divides the sums by the line
// count, fills a printf format through FormatVideoStatus and clears the sums for the next period.
// The format is built by VideoStatusFormat, and its conversions must keep the order and types that
// FormatVideoStatus passes.
const char* const kFilterNames[5] = {"None", "Light", "Medium1", "Medium2", "High"};

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on after the inserted text, so a replacement that itself contains `from` is
    // not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

const char* HardwareFilterName(uint8_t filter) { return filter < 5 ? kFilterNames[filter] : ""; }

std::string VideoStatusFormat(bool production, int precision, uint8_t hardwareFilter)
{
    const int p = std::clamp(precision, 1, 5);
    std::string format;
    if (production) {
        char buffer[160];
        // Each doubled %% leaves a conversion for the second formatting: filter 1 with precision 2
        // gives "Filt: Light; Width: %5.2f; BadPts: %4u; ...".
        std::snprintf(buffer, sizeof buffer, "Filt: %s; Width: %%5.%uf; BadPts: %%4u; Surf: %%.%uf; AvgCol: %%.%uf",
                      HardwareFilterName(hardwareFilter), unsigned(p), unsigned(p), unsigned(p));
        format = buffer;
    } else {
        format = LaserWidthFormat(p);
    }
    return "(%.1f Hz) " + format;
}

std::string LaserWidthFormat(int precision)
{
    const int p = std::clamp(precision, 1, 5);
    std::string format = platform::toUtf8(ScannerString(kStringLaserWidth));
    const size_t bracket = format.rfind('[');
    if (bracket != std::string::npos && bracket > 0 && format[bracket - 1] == ' ')
        format.erase(bracket - 1);
    if (p > 1)
        format = replaceAll(format, ".1f", "." + std::to_string(p) + "f");
    return format;
}

std::string FormatVideoStatus(const std::string& format, double rate, double width, uint32_t bad, double intensity,
                              double position)
{
    // The formats are built above from fixed texts: rate, width (double), bad (unsigned), then doubles.
    char buffer[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, format.c_str(), rate, width, unsigned(bad), intensity, position);
#pragma GCC diagnostic pop
    return buffer;
}

int NoiseReductionIndex(double x)
{
    if (x == 1.0)
        return 0;
    if (x >= 0.75)
        return 1;
    if (x >= 0.3)
        return 2;
    return 3;
}

double NoiseReductionStrength(int index)
{
    static const double strengths[4] = {1.0, 0.75, 0.3, 0.01};
    return strengths[std::clamp(index, 0, 3)];
}

void VideoStatisticsSums::Add(const VideoLineStatistics& line)
{
    width += line.meanWidth;
    intensity += line.meanIntensity;
    position += line.meanPosition;
    rejected += line.rejectedCount;
    ++lines;
}

uint32_t VideoStatisticsSums::MeanBad() const
{
    if (lines == 0)
        return 0;
    const uint32_t bad = uint32_t((double(rejected) + 0.5) / lines);
    // One rejected point over 10 lines gives 1.5 / 10, truncated to 0, and is raised to 1 here; 25
    // points give 2.
    return bad == 0 && rejected != 0 ? 1 : bad;
}

bool VideoStatisticsSums::TakeStatus(const std::string& format, uint32_t nowMs, std::string& text)
{
    if (!started) {
        started = true;
        lastUpdateMs = nowMs;
    }
    // The unsigned difference stays right when the millisecond counter wraps. On the first call it
    // is 0, so that call only starts the clock.
    const uint32_t elapsed = nowMs - lastUpdateMs;
    if (elapsed <= 500 || lines == 0)
        return false;
    const double n = lines;
    // 150 lines in 600 ms show as 250.0 Hz.
    text = FormatVideoStatus(format, n * 1000.0 / elapsed, width / n, MeanBad(), intensity / n, position / n);
    *this = VideoStatisticsSums{};
    // The reset also cleared `started`; without this the next call would restart the clock and
    // lengthen the period.
    started = true;
    lastUpdateMs = nowMs;
    return true;
}

VideoStatisticsSums& ProcessVideoStatistics()
{
    static VideoStatisticsSums sums;
    return sums;
}
