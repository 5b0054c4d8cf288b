// Test support for the scan files: a byte builder, a temporary folder and a small test calibration.
#pragma once

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/scan_calibration.h"
#include "platform/message_box.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace scantest {

// Little-endian bytes written out by hand from the block tables.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
    // The number's bytes are copied as the machine holds them, so the little-endian layout rests
    // on a little-endian host. The other number methods work the same way.
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // No terminator is added; callers that need one append u8(0).
    Bytes& text(const char* s) { return raw(s, std::strlen(s)); }
    Bytes& zeros(size_t n) { b.resize(b.size() + n, 0); return *this; }
    // `p` must not point into `b` itself, because the insertion may move the storage it reads
    // from.
    Bytes& raw(const void* p, size_t n)
    {
        const auto* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
    Bytes& append(const Bytes& other) { return raw(other.b.data(), other.b.size()); }
    // The length counts the payload alone, without tag or length field. Tag 1 with "ab" and a zero
    // gives 01 00 03 00 00 00 61 62 00.
    Bytes& block(uint16_t tag, const Bytes& payload) { return u16(tag).u32(uint32_t(payload.b.size())).append(payload); }
    Bytes& header(const char* magic, uint16_t version) { return text(magic).u16(0).u16(version); }
    Bytes& identity()
    {
        // Indexes 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this appends 128 bytes.
        for (int i = 0; i < 16; ++i)
            f64(i % 5 == 0 ? 1.0 : 0.0);
        return *this;
    }
    size_t size() const { return b.size(); }
};

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "scandata-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // Removes the folder with whatever the test left in it, so paths from file() and native() are
    // of no use after this object is gone.
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::u16string file(const std::string& name) const
    {
        const std::string full = (std::filesystem::path(path_) / name).string();
        // Each byte becomes one 16-bit character with no decoding, which gives the right path as
        // long as it is ASCII.
        return std::u16string(full.begin(), full.end());
    }
    std::string native(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // Opening for output truncates, so writing a name again replaces the old contents. Binary
        // mode keeps the bytes unchanged.
        std::ofstream out(native(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> read(const std::string& name) const
    {
        // A file that cannot be opened reads as an empty vector and not as an error.
        std::ifstream in(native(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

// Closed-form conversion: image point (line, column) -> sensor point (column, line, 100 + camera).
class TestCalibration : public CQD_ScanCalibration {
public:
    // Imager 1 is there at all times, imager 2 just when a test sets twoImagers.
    bool HasImager(int imager) const override { return imager == 1 || (imager == 2 && twoImagers); }
    std::unique_ptr<CQD_ListPoint> ConvertLaserLine(const CQD_ListLC* a, const CQD_ListLC* b, double temperature,
                                                    bool fuse, bool applyAB) override
    {
        // The arguments are kept so that a test can check what its caller passed; they do not
        // affect the points.
        lastTemperature = temperature;
        lastFlags[0] = fuse;
        lastFlags[1] = applyAB;
        // A null list counts as an empty one. Two empty lists give null, not a list of size zero.
        const size_t na = a ? a->GetSize() : 0, nb = b ? b->GetSize() : 0;
        if (na + nb == 0)
            return nullptr;
        auto list = std::make_unique<CQD_ListPoint>(na + nb, true);
        CQD_CameraPoint* block = list->GetBlock();
        for (size_t i = 0; i < na; ++i)
            block[i] = CQD_CameraPoint(a->GetAt(i).column, a->GetAt(i).line, 101, 1);
        // The second imager's points follow the first's without a gap: with na = 2 and nb = 1, the
        // one point of `b` lands in block[2].
        for (size_t i = 0; i < nb; ++i)
            block[na + i] = CQD_CameraPoint(b->GetAt(i).column, b->GetAt(i).line, 102, 2);
        return list;
    }
    void GetLaserPlaneCorners(CQD_Point corners[4], bool) const override
    {
        // The corners form a trapezoid that widens with distance: 20 across at z = 50 and 40
        // across at z = 150.
        corners[0] = CQD_Point(-10, 0, 50);
        corners[1] = CQD_Point(10, 0, 50);
        corners[2] = CQD_Point(-20, 0, 150);
        corners[3] = CQD_Point(20, 0, 150);
    }
    bool LoadCurrentCalibration() override
    {
        ++currentLoads;
        return true;
    }
    void LoadOldTables(int32_t b1, int32_t b2, int32_t b3, const uint8_t* table, size_t tableSize,
                       const double* records, uint32_t count, bool clear) override
    {
        bounds[0] = b1;
        bounds[1] = b2;
        bounds[2] = b3;
        // Table and records are copied, so the caller's buffers may go away after the call.
        lookup.assign(table, table + tableSize);
        // A record is 12 doubles, so a count of 2 copies 24. The cast makes the product a size_t
        // before it can overflow 32 bits.
        oldRecords.assign(records, records + 12 * size_t(count));
        cleared = clear;
    }
    int32_t GetTableBound0() const override { return bound0; }
    int32_t GetSensorType() const override { return sensorType; }
    CQD_String GetModelName() const override { return model; }
    CQD_String GetSerialNumber() const override { return serial; }
    void GetCalibrationDate(uint32_t& d, uint32_t& m, uint32_t& y) const override
    {
        d = 3;
        m = 4;
        y = 2021;
    }

    // Public on purpose for a test double: some fields are set by a test before the call to shape
    // the answers, others, such as currentLoads and lastTemperature, are filled by the calls and
    // read afterwards.
    bool twoImagers = false;
    int32_t sensorType = 1;
    CQD_String model = u"A";
    CQD_String serial = u"12";
    int32_t bound0 = 0;
    int currentLoads = 0;
    double lastTemperature = 0;
    bool lastFlags[2] = {false, false};
    int32_t bounds[3] = {};
    std::vector<uint8_t> lookup;
    std::vector<double> oldRecords;
    bool cleared = false;
};

} // namespace scantest
