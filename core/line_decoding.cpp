// The image-word formats: run-length lines (1), two imagers (2), point pairs (3 to 5, 7), sensor XYZ (6).
#include "core/line_decoding.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace core {
namespace {

static_assert(sizeof(_S_point_lc) == 8, "image points are packed line, column pairs");

// Replaces the contents of `out`. Sized, not cleared first: a line no longer than the one before it
// writes each point once, with no zeroing and no capacity test per point. Every 16-bit word and its
// 32nd are floats exactly, so the four-point blocks give the bits of the one-point loop.
void pairsLow10(const uint16_t* words, size_t pointWords, std::vector<_S_point_lc>& out)
{
    const size_t n = pointWords / 2;
    out.resize(n);
    _S_point_lc* points = out.data();
    size_t k = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_setr_epi32(0x3ff, 0xffff, 0x3ff, 0xffff);
    const __m128 scale = _mm_setr_ps(1.0f, 1.0f / 32.0f, 1.0f, 1.0f / 32.0f);
    const __m128i zero = _mm_setzero_si128();
    for (; k + 4 <= n; k += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2 * k));
        const __m128i first = _mm_and_si128(_mm_unpacklo_epi16(w, zero), mask);
        const __m128i second = _mm_and_si128(_mm_unpackhi_epi16(w, zero), mask);
        _mm_storeu_ps(&points[k].line, _mm_mul_ps(_mm_cvtepi32_ps(first), scale));
        _mm_storeu_ps(&points[k + 2].line, _mm_mul_ps(_mm_cvtepi32_ps(second), scale));
    }
#endif
    for (; k < n; ++k) {
        points[k].line = static_cast<float>(words[2 * k] & 0x3ff);
        points[k].column = static_cast<float>(words[2 * k + 1]) * (1.0f / 32.0f);
    }
}

// Format 7: each pair is one 32-bit number, low word first, 13 bits of line and 19 of column in 64ths.
// Both parts and the 64th of the column are floats exactly, whichever way they are computed.
void pairs32(const uint16_t* words, size_t pointWords, std::vector<_S_point_lc>& out)
{
    const size_t n = pointWords / 2;
    out.resize(n);
    _S_point_lc* points = out.data();
    size_t k = 0;
#ifdef __SSE2__
    const __m128i columnMask = _mm_set1_epi32(0x7ffff);
    const __m128 scale = _mm_set1_ps(1.0f / 64.0f);
    for (; k + 4 <= n; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2 * k));
        const __m128 line = _mm_cvtepi32_ps(_mm_srli_epi32(v, 19));
        const __m128 column = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(v, columnMask)), scale);
        _mm_storeu_ps(&points[k].line, _mm_unpacklo_ps(line, column));
        _mm_storeu_ps(&points[k + 2].line, _mm_unpackhi_ps(line, column));
    }
#endif
    for (; k < n; ++k) {
        const uint32_t v = words[2 * k] + 65536u * words[2 * k + 1];
        points[k].line = static_cast<float>(v >> 19);
        points[k].column = static_cast<float>(v & 0x7ffff) / 64.0f;
    }
}

float floatOf(uint16_t low, uint16_t high)
{
    const uint32_t bits = low | (uint32_t(high) << 16);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace

bool imageWordCountsFit(const uint16_t* words, size_t count)
{
    if (!words || count == 0)
        return true;
    switch (words[0]) {
    case 1:
        for (size_t k = 1; k < count && words[k] != 0;) {
            if (words[k] & 0x8000) {
                k += 1;
            } else {
                if (k + 1 >= count)
                    return false;
                k += 2;
            }
        }
        return true;
    case 2:
        return count >= 3 && 3 + size_t(words[1]) + words[2] <= count;
    case 3:
    case 4:
    case 5:
    case 7:
        return count >= 2 && 2 + size_t(words[1]) <= count;
    case 6:
        return count >= 3 && ((size_t(words[1]) << 16) | words[2]) <= count - 3;
    default:
        return true;
    }
}

bool decodeImageWords(const uint16_t* words, size_t count, bool hasImager1, bool hasImager2, DecodedLine& out)
{
    if (!imageWordCountsFit(words, count)) {
        out = DecodedLine();
        return false;
    }
    // Cleared, not replaced: a reused line keeps its capacity. The point pairs of formats 2 to 5 and 7
    // size their lists themselves.
    out.format = 0;
    out.knownFormat = true;
    out.sensorPoints.clear();
    const uint16_t format = words && count > 0 ? words[0] : 0;
    const bool pairs = (format >= 2 && format <= 5) || format == 7;
    if (!pairs) {
        out.imager1.clear();
        out.imager2.clear();
    }
    if (!words || count == 0)
        return true;
    out.format = format;
    switch (out.format) {
    case 1: {
        float line = 0;
        for (size_t k = 1; k < count && words[k] != 0;) {
            const uint16_t c = words[k];
            if (c & 0x8000) {
                line += 1;
                k += 1;
            } else {
                if (k + 1 >= count)
                    return false; // a two-word entry cut by the record's end
                line = static_cast<float>(words[k + 1]);
                k += 2;
            }
            out.imager1.push_back({line, static_cast<float>(c & 0x7fff) / 32.0f});
        }
        return true;
    }
    case 2: {
        if (count < 3)
            return false;
        const size_t n1 = words[1], n2 = words[2];
        if (3 + n1 + n2 > count)
            return false;
        if (hasImager1)
            pairsLow10(words + 3, n1, out.imager1);
        else
            out.imager1.clear();
        if (hasImager2)
            pairsLow10(words + 3 + (hasImager1 ? n1 : 0), n2, out.imager2);
        else
            out.imager2.clear();
        return true;
    }
    case 3:
    case 4:
    case 5:
    case 7: {
        if (count < 2)
            return false;
        const size_t n = words[1];
        if (2 + n > count)
            return false;
        if (out.format == 7)
            pairs32(words + 2, n, out.imager1);
        else
            pairsLow10(words + 2, n, out.imager1);
        out.imager2.clear();
        return true;
    }
    case 6: {
        if (count < 3)
            return false;
        const size_t n = (size_t(words[1]) << 16) | words[2];
        if (n > count - 3)
            return false;
        out.sensorPoints.reserve(n / 8);
        for (size_t g = 3; g + 8 <= 3 + n; g += 8)
            out.sensorPoints.emplace_back(floatOf(words[g + 2], words[g + 3]), floatOf(words[g + 4], words[g + 5]),
                                          floatOf(words[g + 6], words[g + 7]));
        return true;
    }
    default:
        out.knownFormat = false;
        return true;
    }
}

} // namespace core
