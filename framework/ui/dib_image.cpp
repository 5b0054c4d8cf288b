// QD_PackedDib: the packed bitmap of a capture and its BMP file form.
#include "framework/ui/dib_image.h"

#include "platform/file.h"

#include <cstring>

namespace {

// Packs a captured image into one memory block, reads pixels back from it and writes it to disk.
// FromBottomUpRgba lays the 40-byte header and the rows into the block through put16 and put32,
// which store the low byte first on every host. FileHeader works out its offsets from that block,
// and QD_WriteBitmapFile writes the two in turn. Bad input leaves the block empty, which the
// writer refuses.
void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

QD_PackedDib QD_PackedDib::FromBottomUpRgba(const uint8_t* rgba, int width, int height)
{
    QD_PackedDib dib;
    if (width <= 0 || height <= 0 || !rgba)
        return dib;
    dib.m_width = width;
    dib.m_height = height;
    dib.m_bitCount = 32;
    // Rows are padded to whole 4-byte units: width 3 at 32 bits gives (96 + 31) / 32 * 4 = 12
    // bytes. PixelAt repeats this formula, so the two must change together.
    const uint32_t stride = (uint32_t(dib.m_bitCount) * uint32_t(width) + 31) / 32 * 4;
    const uint32_t imageSize = stride * uint32_t(height);
    dib.m_block.assign(headerSize + imageSize, 0);
    uint8_t* h = dib.m_block.data();
    put32(h, headerSize);
    put32(h + 4, uint32_t(width));
    // A positive height declares the rows bottom first, the order they arrive in, so the copy
    // below needs no flip.
    put32(h + 8, uint32_t(height));
    put16(h + 12, 1);
    put16(h + 14, uint16_t(dib.m_bitCount));
    put32(h + 16, 0); // no compression
    put32(h + 20, imageSize);
    put32(h + 24, uint32_t(pixelsPerMetre));
    put32(h + 28, uint32_t(pixelsPerMetre));
    put32(h + 32, 0);
    put32(h + 36, 0);
    uint8_t* bits = h + headerSize;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = rgba + 4 * (size_t(y) * size_t(width) + size_t(x));
            uint8_t* d = bits + size_t(y) * stride + 4 * size_t(x);
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 0;
        }
    return dib;
}

uint32_t QD_PackedDib::ColourCount() const { return m_bitCount > 0 && m_bitCount <= 8 ? 1u << m_bitCount : 0; }

uint32_t QD_PackedDib::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const uint32_t stride = (uint32_t(m_bitCount) * uint32_t(m_width) + 31) / 32 * 4;
    // Stored row 0 is the image's lowest: with height 10, y = 0 reads stored row 9.
    const uint8_t* p = m_block.data() + headerSize + 4 * ColourCount() + size_t(m_height - 1 - y) * stride + 4 * size_t(x);
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

std::vector<uint8_t> QD_PackedDib::FileHeader() const
{
    std::vector<uint8_t> header(14, 0);
    header[0] = 'B';
    header[1] = 'M';
    put32(header.data() + 2, uint32_t(m_block.size() + 14));
    // A 32-bit image has no colour table, so its bits start at 40 + 0 + 14 = 54.
    put32(header.data() + 10, headerSize + 4 * ColourCount() + 14);
    return header;
}

bool QD_WriteBitmapFile(const std::u16string& path, const QD_PackedDib& image)
{
    if (image.IsEmpty())
        return false;
    platform::File file;
    if (!file.open(path, platform::File::modeCreate | platform::File::modeWrite))
        return false;
    const std::vector<uint8_t> header = image.FileHeader();
    return file.write(header.data(), header.size()) && file.write(image.Block().data(), image.Block().size());
}
