// SaveGrayBitmap: file header, 40-byte information header, 256 grey entries, rows from the bottom.
#include "scanner/corvel/gray_bitmap.h"

#include "platform/atomic_file.h"

namespace corvel_plugin {

namespace {
// Builds the complete BMP in memory and hands it to platform::replaceFile in one call. put16 and
// put32 append the low byte first, as the format requires, whatever the host's byte order.
void put16(std::string& b, uint32_t v)
{
    b.push_back(char(v & 0xFF));
    b.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
} // namespace

bool SaveGrayBitmap(const uint8_t* data, const std::string& fileName, int32_t width, int32_t height)
{
    if (!data || width <= 0 || height <= 0)
        return false;
    const uint32_t image = uint32_t(width) * uint32_t(height);
    std::string b;
    b.reserve(1078 + image);
    b += "BM";
    // The pixels start at 1078: 14 bytes of file header, 40 of information header and 256 palette
    // entries of 4 bytes.
    put32(b, image + 1078);
    put16(b, 0);
    put16(b, 0);
    put32(b, 1078);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);
    put32(b, image);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    // Equal blue, green and red make each pixel value its own grey level.
    for (int i = 0; i < 256; ++i) {
        b.push_back(char(i));
        b.push_back(char(i));
        b.push_back(char(i));
        b.push_back(0);
    }
    // A positive height in the header means bottom row first, while data starts at the top.
    for (int32_t row = height - 1; row >= 0; --row)
        b.append(reinterpret_cast<const char*>(data) + size_t(row) * width, size_t(width));
    return platform::replaceFile(fileName, b);
}

} // namespace corvel_plugin
