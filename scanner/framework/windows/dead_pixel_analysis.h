// The production dead-pixel test's analysis: suspect pixels of the grabbed images, the report and the ".dpx" file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace deadpixels {

inline constexpr int kWidth = 2048;
inline constexpr int kHeight = 1088;
// Where the pixel rows of the 8-bit BMP start: file and info headers and a 256-entry palette.
inline constexpr long kPixelOffset = 1078;
// The most pixels the file and the sensor's list take.
inline constexpr int kMaxDeadPixels = 512;
// The grabs' integration labels (1/x s) for the integration indexes 2, 4, 6, 8 and 10.
extern const char* const kIntegrationLabels[5];

// The imager a test examines: its size, the first column looked at and what makes a pixel suspect.
// The first two rows and the last two rows and columns are never looked at (the sensor's border).
struct Imager {
    int width = kWidth;
    int height = kHeight;
    int firstColumn = 2;
    // Whether a pixel of `value` in a block of mean `mean` (ComputeNeighbourMean) is suspect;
    // null: every lit (non-zero) pixel.
    bool (*suspect)(unsigned value, unsigned mean) = nullptr;
    // The report's line when the image's memory cannot be had.
    const char* memoryError = "Erreur : plus de m\u00e9moire\n";
    // A pixel is dead when it was a suspect in more images than this.
    int suspectImages = 0;
    // 0, or the camera letter ('A', 'B') the conclusions name.
    char camera = 0;
};

struct DeadPixel {
    int32_t column;
    int32_t row;
};

// A name typed or read that the test may put into a folder or file name: not empty, no "..", no
// path separator and no control character.
bool IsSafeNameComponent(const std::u16string& name);

// The mean of the 11 x 11 block around (x, y) without the pixel itself (sum / 120). The block starts
// at x - 5, y - 5, not below `firstColumn` (columns) and 2 (rows), and at width - 13 (height - 13)
// where it would reach the last two columns (rows).
unsigned ComputeNeighbourMean(const uint8_t* image, int width, int height, int x, int y, int firstColumn = 2);

// Reads one grabbed image (rows bottom first from kPixelOffset) and counts every suspect pixel of
// rows 2..height - 3 and columns firstColumn..width - 3 in `counts` (width x height bytes, row by
// row from the top left); the report gets its lines. An image that cannot be opened adds its error
// line and no counts.
void AnalyseImage(const std::string& path, std::vector<uint8_t>& counts, std::string& report,
                  const Imager& imager = {});

// Every pixel suspect in more than the imager's `suspectImages` images, row by row: its conclusion line
// in the report; the first kMaxDeadPixels of them are returned.
std::vector<DeadPixel> Conclude(const std::vector<uint8_t>& counts, std::string& report, const Imager& imager = {});

// The ".dpx" file: the count, then one "column row" line a pixel.
std::string DeadPixelFileText(const std::vector<DeadPixel>& pixels);

} // namespace deadpixels
