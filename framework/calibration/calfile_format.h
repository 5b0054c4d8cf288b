// The CAL calibration file: record tags, sizes and limits, the sensor type codes, and the byte codec shared by readers and writers.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace calfile {

// Record tags of CAL5.
enum Tag : uint16_t {
    kTagSubVersion = 0,
    kTagModel = 1,
    kTagImager = 2,
    kTagDates = 3,
    kTagTwoCamera = 5,
    kTagABDate = 6,
    kTagDeadPixels = 7,
    kTagByteMap = 8,
    kTagPivot = 9,
    kTagCameraSerial = 10,
    kTagThermal1 = 11,
    kTagThermal2 = 12,
    kTagFloatMap = 13,
    kTagGain = 14,
};

constexpr char kMagic5[4] = {'C', 'A', 'L', '5'};
constexpr uint32_t kRecordHeaderSize = 6;      // u16 tag, u32 length
constexpr uint32_t kImagerFixedSize = 34;      // number, flag, temperature, four bounds, two counts
constexpr uint32_t kNodeSize = 56;
constexpr uint32_t kCellSize = 176;
constexpr uint32_t kRunSize = 5;
constexpr size_t kMapSide = 1000;
constexpr size_t kMapEntries = kMapSide * kMapSide;
constexpr uint32_t kByteMapRecordSize = 32 + kMapEntries;
constexpr uint32_t kFloatMapBytes = 4 * kMapEntries;
constexpr uint32_t kMaxCompressedMap = kFloatMapBytes;
constexpr uint32_t kMaxExtraRecord = 100000000;
// A pixel map larger than any imager the system drives is refused before it is allocated.
constexpr int64_t kMaxPixelMap = int64_t(1) << 24;
constexpr int32_t kMaxImageCoordinate = 65535;

// What a sensor type code of a CAL file stands for.
struct TypeCode {
    uint32_t code;
    const char16_t* typeCapteur;
    const char16_t* family;
    int32_t modelNumber;
};

// The row of a CAL5 type code (1 to 20); null for any other code.
const TypeCode* FindTypeCode(uint32_t code);
// The type code written for a full model name; 0 when the name is none of the 20.
uint32_t TypeCodeForName(const CQD_String& typeCapteur);

// "%03d": at least three digits, zero-padded.
CQD_String FormatSerial(int32_t serial);
// The decimal value of a serial number text; false when it is not a whole number of 0 or more.
bool ParseSerial(const CQD_String& text, int32_t& serial);

// True when the whole days since day/month/year at 04:00 local time are at least `days`.
bool DaysElapsedAtLeast(uint8_t day, uint8_t month, int32_t year, int32_t days);

// Where a calibration name lives: a name with a folder is used as it is, a bare name in the calibration folder.
CQD_String ResolveCalibrationPath(const CQD_String& name);

// Little-endian bytes appended to a growing buffer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    template <class T>
    void Value(T v)
    {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the platform is little-endian, as the format
        Bytes(b, sizeof(T));
    }
    void U8(uint8_t v) { Value(v); }
    void U16(uint16_t v) { Value(v); }
    void U32(uint32_t v) { Value(v); }
    void I32(int32_t v) { Value(v); }
    void F64(double v) { Value(v); }
    void Record(uint16_t tag, uint32_t length)
    {
        U16(tag);
        U32(length);
    }
    size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

// Run-length coding of a pixel map: maximal runs of equal bytes.
struct PixelRun {
    uint32_t length;
    uint8_t value;
};
std::vector<PixelRun> EncodeRuns(const uint8_t* pixels, size_t count);

}  // namespace calfile
