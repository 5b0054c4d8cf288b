// The first-generation sensor: profile decoding into format-1 line records, the LUT.
#include "scanner/pxs/ecu_sensor.h"

#include "scanner/pxs/ecu_link.h"

#include "scanner/framework/laser_line_profile_allocation.h"

#include "platform/log.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace pxs {

// Turns the unit's profile messages into line records and manages the brightness table that goes
// with the sensor. A profile message is read through the link as a header followed by 16-bit
// words. ReadProfileMessage collects the words in a reused buffer, DecodeProfile converts them to
// a record, and the software filter then runs over it. SkipProfileMessage consumes the same body
// without decoding, so the stream stays at a message boundary. The current table is derived from a
// base table by BuildLut, and LutThreshold works the threshold back out of it.
std::array<uint8_t, 256> LoadBaseLut(const std::string& folder)
{
    std::array<uint8_t, 256> lut{};
    for (int i = 0; i < 256; ++i)
        lut[i] = static_cast<uint8_t>(i);
    // Never the process's current folder: without a folder of its own the LUT sits beside the host program.
    const std::string base = folder.empty() ? platform::nativePath(platform::executableFolder()) : folder;
    std::ifstream in(base + "/Lut.txt");
    std::array<uint8_t, 256> read{};
    int got = 0;
    long value = 0;
    std::string line;
    while (in && got < 256 && std::getline(in, line)) {
        char* end = nullptr;
        const long v = std::strtol(line.c_str(), &end, 10);
        // No digits were found, so blank and text lines are passed over without using up a table
        // entry.
        if (end == line.c_str())
            continue;
        value = v;
        // Numbers beyond a byte wrap: 300 is stored as 44. `value` outlives the loop because the
        // last number fills the entries a short file leaves.
        read[got++] = static_cast<uint8_t>(value & 0xFF);
    }
    if (got == 0) {
        platform::log("QDPXS - Erreur : impossible d'ouvrir Lut.txt, utilisation de la LUT habituelle\n");
    } else {
        for (int i = 0; i < 256; ++i)
            lut[i] = i < got ? read[i] : static_cast<uint8_t>(value & 0xFF);
    }
    for (int i = 0; i < 256; i += 4)
        platform::log("LUT[%d] = %u      LUT[%d] = %u      LUT[%d] = %u      LUT[%d] = %u\n", i, lut[i], i + 1,
                      lut[i + 1], i + 2, lut[i + 2], i + 3, lut[i + 3]);
    return lut;
}

CQD_EcuSensor::CQD_EcuSensor(CQD_EcuLink& link, const std::array<uint8_t, 256>& baseLut)
    : link_(link), baseLut_(baseLut), lut_(baseLut), words_(kMaxWords)
{
}

void CQD_EcuSensor::BuildLut(uint8_t t)
{
    for (int i = 0; i < 256; ++i) {
        // Entries below the threshold are 0 and the rest are shifted down by the base value at
        // `t`, never below 0. With an identity base and t = 50, entry 50 becomes 0, entry 51
        // becomes 1 and entry 255 becomes 205.
        if (i < t)
            lut_[i] = 0;
        else
            lut_[i] = baseLut_[i] >= baseLut_[t] ? static_cast<uint8_t>(baseLut_[i] - baseLut_[t]) : 0;
    }
}

uint8_t CQD_EcuSensor::LutThreshold() const
{
    // The first nonzero entry lies just above the threshold, provided the base table rises there:
    // with the example of t = 50 it is entry 51, giving 50. A table of zeros gives 255.
    for (int i = 1; i < 256; ++i)
        if (lut_[i] != 0)
            return static_cast<uint8_t>(i - 1);
    return 255;
}

void CQD_EcuSensor::SetSoftwareFilter(double strength)
{
    softwareFilter = strength;
    // The filter has its own setting, so writing the public field directly would not change the
    // filtering.
    profileFilter_.SetApodisation(strength);
}

namespace {

struct ProfileHeader {
    double values[6] = {};
    uint8_t trigger = 0;
    uint16_t wordCount = 0;
};

bool readHeader(CQD_EcuLink& link, ProfileHeader& h)
{
    // The fields must be read in stream order: 48 bytes of doubles, the trigger byte, then the
    // two-byte word count. The first failed read ends it.
    for (double& v : h.values)
        if (!link.Read(&v, value_type::kDouble))
            return false;
    return link.Read(&h.trigger, value_type::kByte) && link.Read(&h.wordCount, value_type::kWord);
}

// Drops `bytes` of a body, piece by piece.
void dropBytes(CQD_EcuLink& link, size_t bytes)
{
    uint8_t sink[512];
    // The body need not fit in memory: 1000 bytes go as 512 and 488. A short read means the link
    // broke.
    while (bytes > 0 && !link.IsBroken()) {
        const size_t take = std::min(bytes, sizeof sink);
        if (link.ReadBlock(sink, take) < take)
            return;
        bytes -= take;
    }
}

} // namespace

void CQD_EcuSensor::SkipProfileMessage()
{
    ProfileHeader h;
    if (!readHeader(link_, h))
        return;
    dropBytes(link_, 2u * h.wordCount);
}

LaserLineProfile* CQD_EcuSensor::ReadProfileMessage()
{
    ProfileHeader h;
    if (!readHeader(link_, h))
        return nullptr;
    if (h.wordCount > kMaxWords) {
        // More words than the unit's lines can hold: read and dropped, the stream stays in step.
        platform::log("Profil de %u mots refuse (au plus %zu)\n", h.wordCount, kMaxWords);
        dropBytes(link_, 2u * h.wordCount);
        return nullptr;
    }
    const size_t bytes = 2u * h.wordCount;
    // The bytes are received straight into the word buffer and converted in place. This works
    // because word i is built from bytes 2i and 2i + 1, the very ones it overwrites.
    uint8_t* raw = reinterpret_cast<uint8_t*>(words_.data());
    if (link_.ReadBlock(raw, bytes) < bytes || link_.IsBroken())
        return nullptr;
    for (size_t i = 0; i < h.wordCount; ++i)
        words_[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    // The whole body is consumed by now, so a refused line does not disturb the next message.
    LaserLineProfile* record = DecodeProfile(words_.data(), h.wordCount);
    if (!record)
        return nullptr;
    // The unit's six counter values are kept as doubles, in its order.
    static_assert(sizeof(record->encoderCounts[0]) == sizeof(double));
    std::memcpy(record->encoderCounts, h.values, sizeof h.values);
    record->positionFlag = h.trigger;
    return record;
}

LaserLineProfile* CQD_EcuSensor::DecodeProfile(const uint16_t* words, size_t count)
{
    // The points go to a local list first: a line is only kept when it has exactly 480 columns,
    // so a longer one never writes past the record.
    uint16_t out[kRecordWords];
    // The 963 words leave room for the format word, two words for each of 480 columns and two
    // closing zeros.
    size_t outCount = 1;
    out[0] = line_format::kFirstPellix.code;
    uint32_t points = 0;
    uint32_t extraWords = 0;
    int column = 0;
    // Starting at -1 rather than 0 makes a point in column 1 carry its column number, since it
    // continues no run.
    int lastPointColumn = -1;
    uint32_t sum = 0;
    uint32_t endCount = 0;
    bool ended = false;
    for (size_t i = 0; i < count && !ended; ++i) {
        const uint16_t w = words[i];
        // Words from 0x6000 to 0x7FFF carry totals, not columns. The sum comes in two ten-bit
        // halves, high half first because it overwrites: 0x6803 gives 3072, 0x6C05 makes it 3077.
        // 0x700A then sets the count to 10 and ends the line.
        if ((w & 0xE000) == 0x6000) {
            if (w >= 0x6800 && w <= 0x6BFF)
                sum = (w & 0x3FFu) * 1024u;
            else if (w >= 0x6C00 && w <= 0x6FFF)
                sum += w & 0x3FFu;
            else if (w >= 0x7000 && w <= 0x71FF) {
                endCount = w & 0x1FFu;
                ended = true;
            }
            continue;
        }
        if (!(w & 0x8000)) {
            ++extraWords;
            continue;
        }
        // Columns are numbered from 1, and one without a point still counts.
        ++column;
        if (w == 0xFFE0 || ((w >> 5) & 0x3FF) == 0)
            continue;
        const bool last = i + 1 == count;
        // A column gives a point only if another column word follows or the data ends here. The
        // test of `last` comes first so that nothing past the end is read.
        if (!last && !(words[i + 1] & 0x8000))
            continue;
        // Surplus columns are counted but not stored, so the check after the loop can refuse the
        // line.
        if (column > kColumns)
            continue;
        const uint16_t value = w & 0x7FFF;
        // A point right after the previous one takes a single word with the top bit set; any other
        // takes its value and then its column. Points a, b, c in columns 5, 6 and 9 become a, 5, b
        // | 0x8000, c, 9.
        if (column == lastPointColumn + 1) {
            out[outCount++] = static_cast<uint16_t>(value | 0x8000);
        } else {
            out[outCount++] = value;
            out[outCount++] = static_cast<uint16_t>(column);
        }
        lastPointColumn = column;
        ++points;
    }
    if (column != kColumns) {
        platform::log("NoLine (%d) devrait être égal à 480\n", column);
        return nullptr;
    }
    out[outCount++] = 0;
    out[outCount++] = 0;
    LaserLineProfile* record = AllocateLaserLineProfile(kRecordWords, 0);
    if (!record)
        return nullptr;
    std::memcpy(record->words, out, outCount * sizeof(uint16_t));
    // Format word, point words and the two closing zeros.
    record->wordCount = points > 0 ? static_cast<uint32_t>(outCount) : 0;
    record->pointCount = points;
    record->pointCount2 = points;
    // The video set-up shows a line by its valid points: every decoded point is one.
    record->validPointCount = points;
    record->pluginValue = extraWords;
    // Without an end word or with a count of 0 the mean is 0, which avoids a division by zero. The
    // totals above give 3077 / 10 = 307.7.
    record->meanWidth = ended && endCount != 0 ? static_cast<double>(sum) / endCount : 0.0;
    profileFilter_.Filter(record->words, record->wordCount);
    return record;
}

} // namespace pxs
