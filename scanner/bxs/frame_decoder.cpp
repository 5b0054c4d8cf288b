// The processed frame decoded in one pass: image words to points, trailer statistics, encoders, inputs.
#include "scanner/bxs/frame_decoder.h"

#include "scanner/framework/profile_filter.h"
#include "platform/log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bxs {
namespace {

// Turns the raw frames of two imagers into one record of line and position pairs with per-imager
// statistics. Each frame passes through its image words, its trailer and its encoder words in that
// order, because the trailer needs the counts gathered from the points and the encoder check needs
// the imager named by the trailer. Frame A comes first: it stores the encoder counts that frame B
// is compared with. A failing step may leave points behind in the record, and the record builder
// trims them by resetting the word count.
constexpr int kMostMalformedWords = 2;
constexpr int64_t kEncoderAgreement = 100000;
// Bits 22 and 23 of an encoder count; decodeEncoders compares the two frames' counts further only
// when these bits differ.
constexpr uint32_t kEncoderHighBits = 3u << 22;

// Extends the sign of a 26-bit two's complement count: 0x3FFFFFF gives -1 and 0x2000000 gives
// -33,554,432. Bits above the count, such as the encoder number, are masked off first.
int64_t signed26(uint32_t w)
{
    const int64_t v = w & 0x3FFFFFF;
    return (v & 0x2000000) ? v - 0x4000000 : v;
}

// Expects a DecodeSettings named `s` in the calling scope. The do-while makes it one statement, so
// it can follow an `if` without braces.
#define DECODE_LOG(...)                                                                                                \
    do {                                                                                                               \
        if (s.log)                                                                                                     \
            platform::log(__VA_ARGS__);                                                                                  \
    } while (0)

// The pixel map's byte for a point at image line `l`; false when the map drops it or the index
// the device's position gives lies outside the map.
bool insideMap(const PixelMapView& map, uint32_t intPosition, int l)
{
    if (!map.map)
        return false;
    const int64_t index = (int64_t(intPosition) - map.firstPosition + 1) * map.rowLength - map.firstLine + l;
    return index >= 0 && index < map.size && map.map[index] != 0;
}

// Whether an AQC-counted point's intensity lies within the exposure tolerance around the target.
bool withinTolerance(const DecodeSettings& s, uint32_t intensity)
{
    // Each step of tolerance doubles the factor: 1 accepts just the truncated target, while 3
    // gives a factor of 4, so a target of 100 accepts 25 to 400.
    const double factor = std::ldexp(1.0, int(s.tolerance) - 1);
    const double low = std::trunc(s.aqcTarget / factor), high = std::trunc(s.aqcTarget * factor);
    return double(intensity) >= low && double(intensity) <= high;
}

// Image words 0-1,023; false when more than two are malformed.
bool decodeImageWords(LaserLineProfile& r, const uint32_t* frame, const DecodeSettings& s, DecodeState& st,
                      uint32_t keptHere[2])
{
    // One word can count twice, once for its kind and once for a misplaced start of image. The
    // third error ends the decoding.
    int errors = 0;
    const bool hcCounting = s.autoSettings && s.highContrast;
    for (int i = 0; i < kImageWords; ++i) {
        const uint32_t w = frame[i];
        const bool imageWord = kindOf(w) == kKindImage;
        if (!imageWord) {
            DECODE_LOG("[ConvertBuffer] WARNING : CODE_IMAGE_TRAITEE attendu en %d !\n", i);
            ++errors;
        }
        if (startOfImage(w) && i != 0) {
            DECODE_LOG("[ConvertBuffer] WARNING : Debut image incoherent !\n");
            ++errors;
        }
        if (errors > kMostMalformedWords)
            return false;
        // A word of another kind carries no point, whatever its bits say.
        if (!imageWord || i == 0 || i == kImageWords - 1)
            continue;
        const uint32_t status = pointStatus(w);
        const int imager = imagerOf(w);
        // Rejected points are counted before the map test, so the count includes those outside the
        // map.
        if (status >= 2 || rejectionFlag(w)) {
            ++st.rejected[imager];
            continue;
        }
        if (status == 0)
            continue;
        const int l = i + 1;
        if (!s.production && !insideMap(s.maps[imager], integerPosition(w), l))
            continue;
        const uint32_t intensity = intensityOf(w);
        // A white frame drops points that are too dark, a black one those that are too bright.
        // Both are dropped before the AQC sums, so they do not weigh on the mean intensity.
        if (hcCounting && (s.whiteFrame ? intensity < s.hcLaserAreaThreshold : intensity > s.hcLaserAreaCeiling))
            continue;
        // The AQC sums are taken before the tolerance test: a badly exposed point is left out of
        // the record but still counts in the mean.
        ++st.aqcCount[imager];
        st.aqcSum[imager] += intensity;
        if (s.exposureTolerance && !withinTolerance(s, intensity))
            continue;
        // A point takes two words. When they no longer fit it is dropped, but the loop goes on so
        // that the remaining words are still checked and counted.
        if (r.wordCount + 2 > r.wordCapacity)
            continue;
        r.words[r.wordCount++] = uint16_t(l);
        r.words[r.wordCount++] = uint16_t(position32(w));
        ++ImagerFields::points(r, imager);
        ++st.kept[imager];
        ++keptHere[imager];
        // Positions are stored in 1/32 units; the sum is kept in whole units for the mean
        // position.
        st.positionSum[imager] += position32(w) / 32.0;
    }
    return true;
}

// Trailer words 1,024-1,026; false for the CRC flag or an unknown sub-code. `imager` becomes the last word's.
bool decodeTrailer(LaserLineProfile& r, const uint32_t* frame, const DecodeSettings& s, const DecodeState& st,
                   const uint32_t keptHere[2], int& imager)
{
    for (int i = kTrailerWord; i < kTrailerWord + 3; ++i) {
        const uint32_t w = frame[i];
        if (kindOf(w) != kKindTrailer)
            DECODE_LOG("[ConvertBuffer] WARNING : CODE_FIN_TRAME_IMAGES_TRAITEES attendu\n");
        imager = imagerOf(w);
        switch (subCode(w)) {
        case 1: {
            uint32_t useful = (w >> 14) & 0x3FF;
            // The 10-bit field cannot hold 1,024, which reads as 0. Points kept from this very
            // frame tell a full image from an empty one.
            if (useful == 0 && keptHere[imager] > 0)
                useful = 1024;
            ImagerFields::setUsefulLines(r, imager, useful);
            // A 12-bit value shifted left by a 2-bit exponent: 100 with exponent 3 is 800, and
            // over 400 useful lines the mean is 2.
            const double area = double(((w >> 2) & 0xFFF) << (w & 3));
            ImagerFields::meanLaserIntensity(r, imager) = useful ? area / useful : 0.0;
            break;
        }
        case 2: {
            const uint32_t counted = w & 0x3FF;
            if (counted != 0)
                DECODE_LOG("[ConvertBuffer] WARNING : Compté %d lignes mais seulement %d lignes utiles !\n", 1024, int(counted));
            ImagerFields::rejected(r, imager) = st.rejected[imager];
            // A mean position of -1 means that no point was kept, since 0 could be taken for a
            // real position.
            ImagerFields::meanPosition(r, imager) = st.kept[imager] ? st.positionSum[imager] / st.kept[imager] : -1.0;
            ImagerFields::aqcIntensity(r, imager) = st.aqcCount[imager] ? st.aqcSum[imager] / st.aqcCount[imager] : 0.0;
            break;
        }
        case 3:
            if (w & (1u << 25)) {
                DECODE_LOG("[ConvertBuffer Imageur %c] Erreur CRC ! (%X)\n", imager ? 'B' : 'A', w & 0xFFFFFF);
                return false;
            }
            break;
        default:
            DECODE_LOG("[ConvertBuffer] ERREUR : Code inconnu en %d !\n", i);
            return false;
        }
    }
    return true;
}

// Encoder words: kept from frame A, checked against them in frame B.
bool decodeEncoders(LaserLineProfile& r, const uint32_t* frame, const DecodeSettings& s, int imager)
{
    for (int k = 0; k < 6; ++k) {
        const uint32_t w = frame[kEncoderWord + k];
        if (w > 0x1FFFFFFF)
            DECODE_LOG("[ConvertBuffer] WARNING : CODE_POSITION_CODEUR attendu\n");
        const uint32_t number = (w >> 26) & 7;
        if (number != uint32_t(k))
            DECODE_LOG("[ConvertBuffer] WARNING : Codeur %u mal decode (%u) !\n", unsigned(k), unsigned(number));
        const int64_t count = signed26(w);
        if (imager == 0) {
            r.encoderCounts[k] = count;
            continue;
        }
        const int64_t a = r.encoderCounts[k];
        // Both conditions are needed to refuse the frame. 4,194,303 and 4,194,305 differ in bit 22
        // but are only 2 apart, so they agree; 0 and 200,000 share the same high bits and agree as
        // well.
        if (((a ^ count) & kEncoderHighBits) && std::llabs(a - count) > kEncoderAgreement) {
            DECODE_LOG("Difference Coders Brisel (A:%08X != B:%08X)\n", unsigned(uint32_t(a) & 0x3FFFFFF),
                       unsigned(uint32_t(count) & 0x3FFFFFF));
            return false;
        }
    }
    return true;
}

// Resets the statistics only; the caller must cut the imager's points from the word array by
// setting wordCount.
void clearImager(LaserLineProfile& r, int imager)
{
    ImagerFields::points(r, imager) = 0;
    ImagerFields::setUsefulLines(r, imager, 0);
    ImagerFields::rejected(r, imager) = 0;
    ImagerFields::aqcIntensity(r, imager) = 0;
    ImagerFields::meanLaserIntensity(r, imager) = 0;
}

} // namespace

bool ConvertBuffer(LaserLineProfile& r, const uint32_t* frame, const DecodeSettings& s, DecodeState& st)
{
    // The trigger tick is in milliseconds: half the exposure joins it in the same unit.
    r.triggerId = int32_t(std::floor(double(s.triggerTimeMs) + s.longestIntegrationUs / 2000.0 + 0.5));
    if (frame[kTrailerWord] == kFrameNotRead && frame[0] == kFrameNotRead) {
        DECODE_LOG("[ConvertBuffer] Code erreur Quenda recu.\n");
        return false;
    }
    uint32_t keptHere[2]{};
    int imager = 0;
    if (!decodeImageWords(r, frame, s, st, keptHere) || !decodeTrailer(r, frame, s, st, keptHere, imager)
        || !decodeEncoders(r, frame, s, imager))
        return false;
    const uint32_t inputs = frame[kInputWord];
    if (kindOf(inputs) != kKindInputs)
        DECODE_LOG("[ConvertBuffer] WARNING : CODE_VALEUR_ENTREES attendu\n");
    ImagerFields::inputs(r) = uint8_t(inputs & 0xF);
    const uint32_t end = frame[kEndWord];
    if (kindOf(end) != kKindEnd)
        DECODE_LOG("[ConvertBuffer] WARNING : CODE_FIN_TRAME_ACQUISITION attendu\n");
    ImagerFields::endOfFrame(r) = end & 0xFF;
    r.temperature = s.temperature;
    // Filtering comes last, so a frame refused by an earlier step is never filtered. Imagers are
    // numbered from 1 here.
    if (s.filter)
        s.filter->Filter(r.words, r.wordCount, imager + 1);
    return true;
}

bool BuildTwoImagerRecord(LaserLineProfile& r, const uint32_t* frameA, const uint32_t* frameB, const DecodeSettings& s)
{
    // Three header words come before the points: the format code, then the number of words of
    // imager A and of imager B.
    r.words[0] = line_format::kBrisel.code;
    r.words[1] = r.words[2] = 0;
    r.wordCount = 3;
    r.pointCount = r.pointCount2 = 0;
    ImagerFields::setUsefulLines(r, 0, 0);
    ImagerFields::setUsefulLines(r, 1, 0);
    r.meanPosition = r.reserved200 = -1.0;
    r.triggerId = -1;
    DecodeState state;

    const bool aOk = frameA && ConvertBuffer(r, frameA, s, state);
    if (frameA && !aOk)
        DECODE_LOG("ConvertBuffer(Acq,Buffer1) FAILED\n");
    if (aOk) {
        // Counts words, not points: two points bring wordCount to 7 and this entry to 4.
        r.words[1] = uint16_t(r.wordCount - 3);
    } else {
        clearImager(r, 0);
        r.wordCount = 3;
    }
    const bool bOk = frameB && ConvertBuffer(r, frameB, s, state);
    if (frameB && !bOk)
        DECODE_LOG("ConvertBuffer(Acq,Buffer2) FAILED\n");
    if (aOk && bOk) {
        r.words[2] = uint16_t(r.wordCount - r.words[1] - 3);
        return true;
    }
    // A record is never made of imager B alone.
    clearImager(r, 1);
    r.words[2] = 0;
    // Cuts off whatever frame B appended. When A failed, words[1] is still 0, so only the header
    // remains.
    r.wordCount = uint32_t(r.words[1]) + 3;
    return false;
}

} // namespace bxs
