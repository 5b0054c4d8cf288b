// Laser stripes as the simulated Harlen/P3 head sends them: one point per window column, moving with the launch.
#pragma once

#include "testing/harlenp3_sim/harlenp3_sim.h"

#include <cstdint>
#include <vector>

namespace harlensim {

// The stripe of launch n: in column c the row 400 + 20 sin(c / 150 + 0.02 n) in 64ths of a pixel,
// width 6, intensity 22 << 4 (352). Columns outside [firstColumn, lastColumn] are empty.
struct StripeScene {
    int firstColumn = 0;
    int lastColumn = 2047;
    // The row in 64ths of column c for launch n, written out from the formula.
    static int32_t Row64(int column, uint32_t launch);
    // The frame builder for HarlenP3Sim::setFrameBuilder: header (window, kind 0, no trailer), one
    // column word per window column, empty runs skipped in one word.
    HarlenP3Sim::FrameBuilder Builder() const;
};

// One column word with these fields (big-endian in the frame): row, 64ths, width, intensity mantissa
// and shift, the flag bit 13.
uint32_t ColumnWord(int row, int fraction, int width, int mantissa, int shift, bool flagged = false);
// The header's three words: window origin, window size, kind << 24 | trailer size.
void PutFrameHeader(Bytes& header, uint16_t column, uint16_t row, uint16_t width, uint16_t height, uint32_t kind,
                    uint32_t trailer);
void AppendWord(Bytes& data, uint32_t word);

} // namespace harlensim
