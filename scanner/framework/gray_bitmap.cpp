// The grey BMP writer: 14-byte file header, 40-byte information header, 256 grey entries, bottom-up rows.
#include "scanner/framework/gray_bitmap.h"

#include "platform/atomic_file.h"
#include "platform/text.h"

namespace {
void Put32(std::string& b, uint32_t v)
{
    // Shifting puts the lowest byte first on any host, as BMP requires: 1078 (0x436) becomes 36 04
    // 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& b, uint16_t v)
{
    b.push_back(char(v & 0xFF));
    b.push_back(char(v >> 8));
}
} // namespace

bool SaveGrayBitmap(const uint8_t* pixels, const std::u16string& file, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    const uint32_t image = uint32_t(width) * uint32_t(height);
    std::string b;
    // 1078 = 14 + 40 + 256 * 4, which is also the offset where the pixels begin.
    b.reserve(1078 + image);
    b += "BM";
    Put32(b, image + 1078);
    Put32(b, 0);
    Put32(b, 1078);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    // A positive height marks the rows as bottom-up, matching the loop below that appends the last
    // row first.
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, image);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    // Entry i holds i for blue, green and red, then a zero byte, so a pixel's grey value is its
    // own palette index.
    for (int i = 0; i < 256; ++i) {
        b.push_back(char(i));
        b.push_back(char(i));
        b.push_back(char(i));
        b.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row)
        b.append(reinterpret_cast<const char*>(pixels) + size_t(row) * size_t(width), size_t(width));
    return platform::replaceFile(platform::toUtf8(file), b);
}

