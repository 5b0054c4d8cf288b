// The simulated unit's stripe frames, from the processed-frame word table.
#include "testing/brisel_unit_sim/brisel_stripe.h"

#include <cmath>
#include <memory>

namespace briselsim {
namespace {

// Builds the processed frames of a moving laser stripe and hooks them to a simulated unit's
// triggers. stripe() gives the points for a trigger number, stripeFrame() packs them into the
// frame's words and then bytes, and the two serve functions install an onTrigger callback that
// queues frames and counts an event. Frames depend only on the trigger number and imager, so a
// test can compute the expected points itself.
constexpr int kImageWords = 1024, kFrameWords = 1152;

uint32_t imageWord(int index, int imager, const StripePoint* point)
{
    uint32_t w = 0b101u << 29 | uint32_t(imager) << 24;
    if (index == 0)
        w |= 1u << 28; // start of image
    // Position 462.5 pixels is 14800 (0x39D0) in 1/32 pixel, which gives the word 0xA239D084 for
    // imager 0 away from index 0.
    if (point)
        w |= 1u << 25 | (point->position32 & 0xFFFF) << 8 | 8u << 4 | 4u; // valid, intensity 8 << 4
    return w;
}

} // namespace

std::vector<StripePoint> stripe(uint32_t n)
{
    std::vector<StripePoint> points;
    for (int l = kStripeFirstLine; l <= kStripeLastLine; ++l) {
        // Columns stay between 422.5 and 602.5, at most 19280 in 1/32 pixel, so the 16-bit
        // position field does not cut them.
        const double column = 450 + 0.125 * l + 40 * std::sin(n / 5.0);
        points.push_back({l, uint32_t(std::lround(column * 32))});
    }
    return points;
}

Bytes stripeFrame(uint32_t n, int imager)
{
    std::vector<uint32_t> words(kFrameWords, 0);
    const std::vector<StripePoint> points = stripe(n);
    for (int i = 0; i < kImageWords; ++i) {
        const int line = i + 1;
        const bool lit = imager == 0 && line >= kStripeFirstLine && line <= kStripeLastLine;
        words[size_t(i)] = imageWord(i, imager, lit ? &points[size_t(line - kStripeFirstLine)] : nullptr);
    }
    const uint32_t im = uint32_t(imager) << 24;
    words[1024] = 0b110u << 29 | 1u << 26 | im | 0u << 14 | 100u << 2; // useful lines (0: every line), area
    words[1025] = 0b110u << 29 | 2u << 26 | im; // useful lines modulo 1,024
    words[1026] = 0b110u << 29 | 3u << 26 | im | 0x5A5A; // checked, no CRC error
    // The channel sits above a 26-bit count: for n = 3, word 1027 holds 30 and word 1028 is 1 <<
    // 26 with count 0.
    for (uint32_t k = 0; k < 6; ++k)
        words[1027 + k] = k << 26 | (k == 0 ? (10 * n) & 0x3FFFFFF : 0);
    words[1033] = 0b011u << 29;
    words[1034] = 0b111u << 29 | 0x42;
    Bytes bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + size_t(b)] = uint8_t(words[i] >> (8 * b));
    // Shifting, rather than copying memory, keeps the order little-endian on any host.
    return bytes;
}

void serveStripes(BriselUnit& unit)
{
    unit.head[1][53] = kStripeTemperatureByte;
    // The callback outlives this function and may be copied, so the count is shared; it is raised
    // before use, making the first stripe number 1.
    auto triggers = std::make_shared<uint32_t>(0);
    unit.onTrigger = [triggers](BriselUnit& u, uint8_t, uint8_t imagers, uint8_t) {
        if (imagers != 3)
            return;
        const uint32_t n = ++*triggers;
        u.fifos[0].push_back(stripeFrame(n, 0));
        u.fifos[1].push_back(stripeFrame(n, 1));
        // One event stands for both frames.
        ++u.pendingEvents;
    };
}

void servePellixStripes(BriselUnit& unit)
{
    unit.head[1][53] = kStripeTemperatureByte;
    auto launches = std::make_shared<uint32_t>(0);
    unit.onTrigger = [launches](BriselUnit& u, uint8_t, uint8_t imager, uint8_t) {
        if (imager != 1)
            return;
        u.fifos[0].push_back(stripeFrame(++*launches, 0));
        ++u.pendingEvents;
    };
}

} // namespace briselsim
