// The dead-pixel test's analysis: neighbour means, suspect pixels, conclusions and the ".dpx" text.
#include "scanner/framework/windows/dead_pixel_analysis.h"

#include "scanner/framework/folder_removal.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>

namespace deadpixels {

const char* const kIntegrationLabels[5] = {"125", "250", "500", "1000", "2000"};

bool IsSafeNameComponent(const std::u16string& name)
{
    if (!IsSafeFolderName(name) || name.find(u"..") != std::u16string::npos)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':'; });
}

unsigned ComputeNeighbourMean(const uint8_t* image, int width, int height, int x, int y, int firstColumn)
{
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

void AnalyseImage(const std::string& path, std::vector<uint8_t>& counts, std::string& report, const Imager& imager)
{
    const int width = imager.width, height = imager.height;
    if (counts.size() < size_t(width) * height)
        counts.resize(size_t(width) * height, 0);
    report += "--- " + path + " ---\n";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report += "Erreur : impossible d'ouvrir le fichier\n";
        return;
    }
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size_t(width) * height]());
    if (!image) {
        report += imager.memoryError;
        return;
    }
    in.seekg(kPixelOffset);
    for (int stored = 0; stored < height && in; ++stored)
        in.read(reinterpret_cast<char*>(image.get()) + size_t(height - 1 - stored) * width, width);
    char line[160];
    for (int y = 2; y <= height - 3; ++y)
        for (int x = imager.firstColumn; x <= width - 3; ++x) {
            const uint8_t value = image[size_t(y) * width + x];
            if (!imager.suspect && value == 0)
                continue;
            const unsigned mean = ComputeNeighbourMean(image.get(), width, height, x, y, imager.firstColumn);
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
            if (count == 0)
                continue;
            std::snprintf(line, sizeof line, "Le point %d %d est mort (suspect %u fois)\n", x, y, unsigned(count));
            report += line;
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
