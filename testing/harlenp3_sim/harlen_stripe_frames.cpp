// The simulated head's stripe frames, written from the frame layout (header words, then one word a column).
#include "testing/harlenp3_sim/harlen_stripe_frames.h"

#include <algorithm>
#include <cmath>

namespace harlensim {

// Packs the bytes of simulated stripe frames, each 32-bit word appended high byte first whatever
// the byte order of the machine. A scene's Builder() hands out a callback that fills header and
// data for one launch. It walks the window's columns, writing one word per lit column and one per
// run of empty ones.
void AppendWord(Bytes& data, uint32_t word)
{
    data.push_back(uint8_t(word >> 24));
    data.push_back(uint8_t(word >> 16));
    data.push_back(uint8_t(word >> 8));
    data.push_back(uint8_t(word));
}

uint32_t ColumnWord(int row, int fraction, int width, int mantissa, int shift, bool flagged)
{
    // Masks keep a too large value out of its neighbours' bits. Row 400, fraction 0, width 6,
    // mantissa 22, shift 3 give 0x190006B3.
    return uint32_t(row & 0xFFF) << 20 | uint32_t(fraction & 0x3F) << 14 | (flagged ? 0x2000u : 0u) |
           uint32_t(width & 0x1F) << 8 | uint32_t(mantissa & 0x1F) << 3 | uint32_t(shift & 7);
}

void PutFrameHeader(Bytes& header, uint16_t column, uint16_t row, uint16_t width, uint16_t height, uint32_t kind,
                    uint32_t trailer)
{
    header.clear();
    AppendWord(header, uint32_t(column) << 16 | row);
    AppendWord(header, uint32_t(width) << 16 | height);
    AppendWord(header, kind << 24 | trailer);
}

int32_t StripeScene::Row64(int column, uint32_t launch)
{
    return int32_t(std::lround((400.0 + 20.0 * std::sin(column / 150.0 + 0.02 * launch)) * 64.0));
}

HarlenP3Sim::FrameBuilder StripeScene::Builder() const
{
    // The callback keeps its own copy of the scene, so it may outlive this object.
    const StripeScene scene = *this;
    return [scene](const HarlenP3Sim::Launch& launch, Bytes& header, Bytes& data) {
        PutFrameHeader(header, launch.column, launch.row, launch.width, launch.height, 0, 0);
        data.clear();
        const int end = launch.column + launch.width;
        int c = launch.column;
        while (c < end) {
            if (c < scene.firstColumn || c > scene.lastColumn) {
                // A run of empty columns: the word skips its low byte + 1 columns.
                const int limit = c < scene.firstColumn ? std::min(scene.firstColumn, end) : end;
                // One byte holds the run length less one, so 300 empty columns take two words:
                // 0xFF, then 0x2B.
                const int run = std::min(limit - c, 256);
                AppendWord(data, uint32_t(run - 1));
                c += run;
                continue;
            }
            const int32_t r = Row64(c, launch.number);
            AppendWord(data, ColumnWord(r >> 6, r & 63, 6, 22, 3));
            ++c;
        }
    };
}

} // namespace harlensim
