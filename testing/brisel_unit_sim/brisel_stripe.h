// The laser stripe the simulated Brisel and PellixII units see: each software trigger becomes the processed frames of a stripe.
#pragma once

#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <array>
#include <cstdint>
#include <vector>

namespace briselsim {

// Image lines 100 to 900 of imager A hold one point each; imager B sees no laser line.
inline constexpr int kStripeFirstLine = 100, kStripeLastLine = 900;

struct StripePoint {
    int line; // image line, 1-based as the frame numbers it
    uint32_t position32; // position across the line in 1/32 pixel
};

// The points of the stripe of trigger `n` (from 1): position 450 + l / 8 + 40 sin(n / 5) pixels, rounded
// to 1/32 (a straight line, which the plug-in's profile filter leaves where it is).
std::vector<StripePoint> stripe(uint32_t n);

// The processed frame of imager 0 (A) or 1 (B) for trigger `n`, written out from the frame's word table:
// 1,024 image words (start bit in word 0, status 1 for a point of imager A, intensity mantissa 8 exponent 4), the
// three end-of-image words (all lines useful, no CRC error), encoder 0 = 10 n and the others 0, inputs 0,
// the end-of-frame word; 1,152 little-endian words.
Bytes stripeFrame(uint32_t n, int imager);

// The head's temperature byte while serving stripes: 68 x 75 / 255 = 20 degrees C.
inline constexpr uint8_t kStripeTemperatureByte = 68;

// Makes `unit` answer each software trigger of both imagers with the frames of the next stripe and
// its processed-image event. Triggers of one imager (raw grabs) are left alone.
void serveStripes(BriselUnit& unit);
// The PellixII unit (one imager): each software launch of imager 1 answers with imager A's frame of the
// next stripe (a valid PellixII processed frame: no identity bit, statistics, all lines useful) and its event.
void servePellixStripes(BriselUnit& unit);

} // namespace briselsim
