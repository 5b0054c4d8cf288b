// QD_PackedDib: a captured view image as a packed device-independent bitmap, and its BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QD_PackedDib {
public:
    static constexpr uint32_t headerSize = 40;
    static constexpr int32_t pixelsPerMetre = 2835; // 72 dpi

    // From 8-bit RGBA rows, bottom row first (as glReadPixels gives them): 32 bits a pixel, B G R 0.
    static QD_PackedDib FromBottomUpRgba(const uint8_t* rgba, int width, int height);

    bool IsEmpty() const { return m_block.empty(); }
    // Header, colour table and bits, as one block.
    const std::vector<uint8_t>& Block() const { return m_block; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }
    // 2^bits for at most 8 bits a pixel, else 0.
    uint32_t ColourCount() const;
    // The pixel (x, y), y downwards, as 0x00RRGGBB.
    uint32_t PixelAt(int x, int y) const;
    // "BM", the file size (block + 14), reserved 0, the bits' offset (header + colour table + 14).
    std::vector<uint8_t> FileHeader() const;

private:
    std::vector<uint8_t> m_block;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
};

// Writes the 14-byte file header and the block; false when the file cannot be created or written.
bool QD_WriteBitmapFile(const std::u16string& path, const QD_PackedDib& image);
