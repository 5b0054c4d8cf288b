// The PellixII processed frame decoded in one pass: line words to points and colours, trailer statistics, encoders, inputs.
#include "scanner/pxii/pxii_frame_decoder.h"

#include "scanner/framework/profile_filter.h"
#include "platform/log.h"

#include <cmath>
#include <cstdio>

namespace pxii {
namespace {

// A frame has 1035 words: 0 to 1023 for the lines, 1024 to 1026 for the trailer, 1027 to 1032 for
// six encoders, then one word for the inputs and one for the end.
constexpr int kLineWords = 1024, kTrailerWord = 1024, kEncoderWord = 1027, kInputWord = 1033, kEndWord = 1034;
constexpr uint32_t kCodeLine = 0b101, kCodeTrailer = 0b110, kCodeEncoder = 0b000, kCodeInputs = 0b011, kCodeEnd = 0b111;

// The top three bits tell the kind of word: 0xA0000000 gives 5, the code of a line word.
uint32_t codeOf(uint32_t w) { return w >> 29; }

struct Colour {
    uint8_t c[3];
};

Colour colourOf(Model model, uint32_t area)
{
    if (area >= 850)
        return {{255, 255, 255}};
    if (area >= 120)
        return model == Model::P2_120 ? Colour{{255, 0, 0}} : Colour{{0, 128, 255}};
    return model == Model::P2_120 ? Colour{{150, 0, 0}} : Colour{{0, 32, 255}};
}

// The decoding of one frame: the tolerated irregularity and the sums of the line words.
class FrameDecoding {
public:
    // Keeps references, so record and settings must outlive the object. The calls must run in the
    // order lines, trailer, tail, because the trailer uses the sums gathered from the lines.
    FrameDecoding(LaserLineProfile& r, const DecodeSettings& s) : r_(r), s_(s) { }

    // Logs an irregularity; false when it is the second of the frame.
    bool warn(const char* text, long a = 0, long b = 0)
    {
        if (s_.log)
            platform::log(text, a, b);
        // Counted whether or not logging is on, so the log setting does not change which frames
        // pass. The count runs across all three parts of the frame.
        return ++warnings_ < 2;
    }

    bool lines(const uint32_t* frame)
    {
        for (int i = 0; i < kLineWords; ++i) {
            const uint32_t w = frame[i];
            if (codeOf(w) != kCodeLine && !warn("[ConvertBuffer] WARNING : CODE_IMAGE_TRAITEE attendu en %ld !\n", i))
                return false;
            if ((w & (1u << 24)) && !warn("[ConvertBuffer] WARNING : ID Capteur incoherent !\n"))
                return false;
            if ((w & (1u << 28)) && i != 0 && !warn("[ConvertBuffer] WARNING : Debut image incoherent !\n"))
                return false;
            if (i == 0 || i == kLineWords - 1)
                continue; // lines 1 and 1,024 give neither points nor rejections
            // Line numbers start at 1, so with the two ends skipped, points carry the numbers 2 to
            // 1023. The checks above still apply to the end words.
            line(w, i + 1);
        }
        return true;
    }

    bool trailer(const uint32_t* frame)
    {
        for (int i = kTrailerWord; i < kTrailerWord + 3; ++i) {
            const uint32_t w = frame[i];
            if (codeOf(w) != kCodeTrailer &&
                !warn("[ConvertBuffer] WARNING : CODE_FIN_TRAME_IMAGES_TRAITEES attendu\n"))
                return false;
            switch ((w >> 26) & 3) {
            case 1: {
                // Ten bits cannot hold 1024, so a full count arrives as 0. Stored points tell that
                // case from an empty frame.
                uint32_t n = (w >> 14) & 0x3FF;
                if (n == 0 && stored_ > 0)
                    n = 1024;
                RecordFields::pointCount(r_) = n;
                // Twelve bits of value shifted by a two-bit exponent: 1000 with exponent 2 is
                // 4000, which over 500 points gives a mean of 8.
                const double sum = double(((w >> 2) & 0xFFF) << (w & 3));
                RecordFields::trailerMean(r_) = n ? sum / n : 0.0;
                break;
            }
            case 2: {
                const uint32_t useful = w & 0x3FF; // 0 stands for all 1,024
                if (useful != 0) {
                    // Relies on the count set by case 1, so that trailer word has to come first.
                    // Fewer than 1024 lines fail the frame outright, while a full count uses up
                    // the one tolerated irregularity.
                    const long lines = RecordFields::pointCount(r_);
                    if (lines != 1024) {
                        if (s_.log)
                            platform::log("[ConvertBuffer] ERREUR : Seulement %ld lignes (%ld utiles) !\n", lines,
                                        long(useful));
                        return false;
                    }
                    if (!warn("[ConvertBuffer] WARNING : Compté %ld lignes mais seulement %ld lignes utiles !\n", lines,
                              long(useful)))
                        return false;
                }
                RecordFields::rejected(r_) = rejected_ & 0xFFFF;
                // A mean position of -1 marks a frame without stored points. The mean area divides
                // by the accepted points, which can outnumber the stored ones.
                r_.meanPosition = stored_ ? positionSum_ / stored_ : -1.0;
                RecordFields::meanArea(r_) = accepted_ ? areaSum_ / accepted_ : 0.0;
                break;
            }
            case 3: break;
            default:
                if (s_.log)
                    platform::log("[ConvertBuffer] ERREUR : Code inconnu en %d !\n", i);
                return false;
            }
        }
        return true;
    }

    bool tail(const uint32_t* frame)
    {
        for (int k = 0; k < 6; ++k) {
            const uint32_t w = frame[kEncoderWord + k];
            if (codeOf(w) != kCodeEncoder && !warn("[ConvertBuffer] WARNING : CODE_POSITION_CODEUR attendu\n"))
                return false;
            const uint32_t number = (w >> 26) & 7;
            if (number != uint32_t(k) &&
                !warn("[ConvertBuffer] WARNING : Codeur %lu mal decode (%lu) !\n", k, long(number)))
                return false;
            const int64_t count = w & 0x3FFFFFF;
            // Sign extension of a 26-bit count: 0x3FFFFFF becomes -1, while 0x1FFFFFF stays
            // 33554431.
            r_.encoderCounts[k] = (count & 0x2000000) ? count - 0x4000000 : count;
        }
        if (codeOf(frame[kInputWord]) != kCodeInputs &&
            !warn("[ConvertBuffer] WARNING : CODE_VALEUR_ENTREES attendu\n"))
            return false;
        RecordFields::inputs(r_) = uint8_t(frame[kInputWord] & 0xF);
        if (codeOf(frame[kEndWord]) != kCodeEnd &&
            !warn("[ConvertBuffer] WARNING : CODE_FIN_TRAME_ACQUISITION attendu\n"))
            return false;
        RecordFields::endOfFrame(r_) = frame[kEndWord] & 0xFF;
        return true;
    }

private:
    // Kind 0 is a line without a point and is not counted; kinds 2 and 3, or the flag in bit 27,
    // count as rejected. Only kind 1 goes on to the filters below.
    void line(uint32_t w, int n)
    {
        const uint32_t kind = (w >> 25) & 3;
        const bool rejectedFlag = w & (1u << 27);
        if (kind >= 2 || rejectedFlag) {
            ++rejected_;
            return;
        }
        if (kind == 0)
            return;
        const uint32_t column = (w >> 13) & 0x7FF;
        if (!s_.production && !insideMap(column, n))
            return;
        // Four bits of value shifted by a four-bit exponent, so 13 with exponent 6 is 832.
        const uint32_t area = ((w >> 4) & 0xF) << (w & 0xF);
        if (s_.autoSettings && s_.highContrast &&
            (s_.hcBlackOrWhite == 0 ? area > s_.hcLaserAreaCeiling : area < s_.hcLaserAreaThreshold))
            return;
        // Summed before the exposure tolerance is applied, so the mean area that AutoExposure
        // works from also covers points too dark or too bright to be stored.
        areaSum_ += area;
        ++accepted_;
        if (s_.exposureTolerance) {
            // Each tolerance step doubles the factor: tolerance 2 gives 2, and a reference of 600
            // then admits areas from 300 to 1200.
            const double factor = std::ldexp(1.0, int(s_.tolerance) - 1);
            if (area < std::trunc(s_.referenceArea / factor) || area > std::trunc(s_.referenceArea * factor))
                return;
        }
        // A point takes two words and three colour bytes; once either buffer is full, further
        // points are dropped without failing the frame.
        if (r_.wordCount + 2 > r_.wordCapacity || !r_.colours || stored_ >= r_.colourCapacity)
            return;
        // The position is in 1/32 of a column, and its upper bits are the column read above: 3216
        // is column 100, and 100.5 in the mean.
        const uint32_t position = (w >> 8) & 0xFFFF;
        r_.words[r_.wordCount++] = uint16_t(n);
        r_.words[r_.wordCount++] = uint16_t(position);
        const Colour c = colourOf(s_.model, area);
        for (int j = 0; j < 3; ++j)
            r_.colours[3 * stored_ + j] = c.c[j];
        ++stored_;
        RecordFields::storedPoints(r_) = stored_;
        positionSum_ += position / 32.0;
    }

    // The column within the sensor and its map byte non-zero; an index the device's column gives
    // outside the map drops the point rather than read past it.
    bool insideMap(uint32_t column, int n) const
    {
        if (column < 1 || column > kLastColumn || !s_.map.map)
            return false;
        const int64_t index = (int64_t(column) - s_.map.firstPosition + 1) * s_.map.rowLength - s_.map.firstLine + n;
        return index >= 0 && index < s_.map.size && s_.map.map[index] != 0;
    }

    LaserLineProfile& r_;
    const DecodeSettings& s_;
    int warnings_ = 0;
    uint32_t rejected_ = 0, accepted_ = 0, stored_ = 0;
    double areaSum_ = 0, positionSum_ = 0;
};

} // namespace

// Leaves a valid record without points: two header words, the format code and the count of words
// that follow. The words buffer must hold at least these two.
void EmptyRecord(LaserLineProfile& r)
{
    r.words[0] = line_format::kPellixII.code;
    r.words[1] = 0;
    r.wordCount = 2;
    RecordFields::storedPoints(r) = 0;
    RecordFields::pointCount(r) = 0;
    RecordFields::trailerMean(r) = 0;
    RecordFields::meanArea(r) = 0;
    RecordFields::rejected(r) = 0;
}

// On false the record may be partly filled, and the caller has to empty it. The trigger time is
// set even for an unread frame: 10000 ms with an exposure of 3000 us gives 10001.5, rounded to
// 10002.
bool ConvertBuffer(LaserLineProfile& r, const uint32_t* frame, const DecodeSettings& s)
{
    // The trigger's tick is in milliseconds: half the exposure joins it in the same unit.
    r.triggerId = int32_t(std::floor(double(s.triggerTimeMs) + s.integrationTimeUs / 2000.0 + 0.5));
    if (frame[0] == kFrameNotRead && frame[kTrailerWord] == kFrameNotRead) {
        if (s.log)
            platform::log("[ConvertBuffer] Code erreur Quenda recu.\n");
        return false;
    }
    EmptyRecord(r);
    FrameDecoding d(r, s);
    if (!d.lines(frame) || !d.trailer(frame) || !d.tail(frame))
        return false;
    // Counts words, not points: three points give 6. It is filled in before the filter runs, which
    // receives the header along with the points.
    r.words[1] = uint16_t(r.wordCount - 2);
    r.temperature = s.temperature;
    if (s.filter)
        s.filter->Filter(r.words, r.wordCount);
    return true;
}

} // namespace pxii
