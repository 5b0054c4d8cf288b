// The dead-pixel test's analysis: neighbour means, suspect pixels, conclusions and the ".dpx" text.
#include "scanner/framework/windows/dead_pixel_analysis.h"

#include "scanner/framework/folder_removal.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>

namespace deadpixels {

// Finds dead pixels over a series of images. AnalyseImage is run once for each image and adds to a
// shared array of counts, one byte for each pixel; Conclude then turns the counts into a list and
// DeadPixelFileText turns the list into text. The same Imager has to be used throughout, because
// its width fixes where a pixel lies in the array. The report string is appended to along the way
// and is not cleared here.
const char* const kIntegrationLabels[5] = {"125", "250", "500", "1000", "2000"};

bool IsSafeNameComponent(const std::u16string& name)
{
    // The ".." test covers the whole name, so "a..b" is refused as well as a bare "..". The colon
    // is refused along with the separators because it marks a drive in a Windows path.
    if (!IsSafeFolderName(name) || name.find(u"..") != std::u16string::npos)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':'; });
}

unsigned ComputeNeighbourMean(const uint8_t* image, int width, int height, int x, int y, int firstColumn)
{
    // With a width of 2048, x = 2045 starts at 2040; 2040 + 11 reaches 2046, so the block moves
    // back to 2035 and covers columns 2035 to 2045. Width and height must be at least 13, or the
    // start turns negative. BlockMeans::at repeats these steps and must be changed with them.
    int x0 = std::max(x - 5, firstColumn), y0 = std::max(y - 5, 2);
    if (x0 + 11 >= width - 2)
        x0 = width - 13;
    if (y0 + 11 >= height - 2)
        y0 = height - 13;
    unsigned sum = 0;
    for (int r = y0; r < y0 + 11; ++r)
        for (int c = x0; c < x0 + 11; ++c)
            if (r != y || c != x)
                sum += image[size_t(r) * width + c];
    return sum / 120;
}

namespace {

// The 11 x 11 block of ComputeNeighbourMean for every pixel at once, from a summed-area table.
class BlockMeans {
public:
    BlockMeans(const uint8_t* image, int width, int height, int firstColumn, bool wanted)
        : m_Width(width), m_Height(height), m_FirstColumn(firstColumn)
    {
        // Without a rule the table stays empty, and at() must then not be called; AnalyseImage
        // uses the same condition for both.
        if (!wanted)
            return;
        // The extra first row and column hold zeros, so blocks touching the image's edge need no
        // special case. Each entry is the sum of the pixels above and to the left of it.
        m_Sums.assign(size_t(width + 1) * size_t(height + 1), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_Sums[index(x + 1, y + 1)] = image[size_t(y) * width + x] + m_Sums[index(x, y + 1)] +
                                              m_Sums[index(x + 1, y)] - m_Sums[index(x, y)];
    }
    // The block's sum less the pixel itself when it lies inside, over 120.
    unsigned at(int x, int y, uint8_t value) const
    {
        int x0 = std::max(x - 5, m_FirstColumn), y0 = std::max(y - 5, 2);
        if (x0 + 11 >= m_Width - 2)
            x0 = m_Width - 13;
        if (y0 + 11 >= m_Height - 2)
            y0 = m_Height - 13;
        uint64_t sum = m_Sums[index(x0 + 11, y0 + 11)] - m_Sums[index(x0, y0 + 11)] - m_Sums[index(x0 + 11, y0)] +
                       m_Sums[index(x0, y0)];
        if (x >= x0 && x < x0 + 11 && y >= y0 && y < y0 + 11)
            sum -= value;
        return unsigned(sum / 120);
    }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(m_Width + 1) + size_t(x); }
    std::vector<uint64_t> m_Sums;
    int m_Width, m_Height, m_FirstColumn;
};

} // namespace

void AnalyseImage(const std::string& path, std::vector<uint8_t>& counts, std::string& report, const Imager& imager)
{
    const int width = imager.width, height = imager.height;
    // Existing counts are kept, which is how suspicions add up from one image to the next.
    if (counts.size() < size_t(width) * height)
        counts.resize(size_t(width) * height, 0);
    report += "--- " + path + " ---\n";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report += "Erreur : impossible d'ouvrir le fichier\n";
        return;
    }
    // The buffer starts zeroed, so rows missing from a short file read as black. A failed
    // allocation gives null here and a report line instead of an exception.
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size_t(width) * height]());
    if (!image) {
        report += imager.memoryError;
        return;
    }
    in.seekg(kPixelOffset);
    // The first stored row goes to the last image row. Rows are read back to back, so the width
    // has to be a multiple of four, as 2048 is, for the BMP row alignment to add no padding.
    for (int stored = 0; stored < height && in; ++stored)
        in.read(reinterpret_cast<char*>(image.get()) + size_t(height - 1 - stored) * width, width);
    // A suspect rule looks at every pixel: its block sums come from a summed-area table.
    const BlockMeans means(image.get(), width, height, imager.firstColumn, imager.suspect != nullptr);
    char line[160];
    for (int y = 2; y <= height - 3; ++y)
        for (int x = imager.firstColumn; x <= width - 3; ++x) {
            const uint8_t value = image[size_t(y) * width + x];
            // Leaving black pixels out first means that the 120-pixel mean is computed for lit
            // ones alone.
            if (!imager.suspect && value == 0)
                continue;
            const unsigned mean = imager.suspect
                                      ? means.at(x, y, value)
                                      : ComputeNeighbourMean(image.get(), width, height, x, y, imager.firstColumn);
            if (imager.suspect && !imager.suspect(value, mean))
                continue;
            ++counts[size_t(y) * width + x];
            std::snprintf(line, sizeof line,
                          "Pixel suspect d\u00e9tect\u00e9 en x=%d y=%d : valeur = %u, moyenne du bloc = %u\n", x, y,
                          unsigned(value), mean);
            report += line;
        }
    report += "\n";
}

std::vector<DeadPixel> Conclude(const std::vector<uint8_t>& counts, std::string& report, const Imager& imager)
{
    std::vector<DeadPixel> dead;
    char line[96];
    for (int y = 0; y < imager.height; ++y)
        for (int x = 0; x < imager.width; ++x) {
            const uint8_t count = counts[size_t(y) * imager.width + x];
            // With suspectImages at 2, a count of 2 is passed over and 3 is dead. The test for 0
            // keeps unsuspected pixels out even if the limit is negative.
            if (count == 0 || count <= imager.suspectImages)
                continue;
            if (imager.camera)
                std::snprintf(line, sizeof line, "Le point %d %d de la camera %c est mort (suspect %u fois)\n", x, y,
                              imager.camera, unsigned(count));
            else
                std::snprintf(line, sizeof line, "Le point %d %d est mort (suspect %u fois)\n", x, y, unsigned(count));
            report += line;
            // Pixels beyond the limit still get their report line, so the report can name more
            // than the returned list holds.
            if (dead.size() < size_t(kMaxDeadPixels))
                dead.push_back({x, y});
        }
    return dead;
}

std::string DeadPixelFileText(const std::vector<DeadPixel>& pixels)
{
    std::string text = std::to_string(pixels.size()) + "\n";
    for (const DeadPixel& p : pixels)
        text += std::to_string(p.column) + " " + std::to_string(p.row) + "\n";
    return text;
}

} // namespace deadpixels
