// The CAL5 reader: records into the calibration object, every count checked before it is allocated.
#include "framework/calibration/calfile_reader.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calfile_dump.h"
#include "framework/calibration/calfile_format.h"
#include "framework/calibration/calfile_input.h"
#include "framework/calibration/calfile_legacy.h"
#include "framework/calibration/calfile_messages.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/model_ini.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstring>

namespace calfile {
namespace {

// 20.1 - 20.0 is a little above 0.1 in doubles; such a pair is one temperature, not two.
constexpr double kTemperatureTolerance = 1e-9;

// One read of a CAL5 byte sequence into a calibration.
class Cal5Reader {
public:
    Cal5Reader(CQD_Calibration& cal, Input& in, bool showErrors) : cal_(cal), in_(in), showErrors_(showErrors) {}

    // The records up to the end of the data; false on the first record that cannot be read.
    bool ReadRecords()
    {
        for (;;) {
            // Only an end that falls between two records is a normal finish. Once a tag has been
            // read, a missing length or a short record makes the whole read fail.
            if (in_.AtEnd())
                return true;
            uint16_t tag;
            if (!in_.Value(tag))
                return in_.IsFile() && in_.AtEnd();  // a file's stray last byte ends the records
            uint32_t length;
            if (!in_.Value(length))
                return false;
            // From here on `left_` is the byte budget of this record: Field takes from it and Fits
            // compares counts with it.
            left_ = length;
            if (!ReadRecord(tag, length))
                return false;
        }
    }

private:
    // A field of a known record: it must lie within the record's length and within the data.
    bool Field(void* destination, size_t n)
    {
        // Testing against the budget first keeps the unsigned subtraction below from wrapping, and
        // leaves the input untouched when the record is too short.
        if (n > left_)
            return false;
        left_ -= uint32_t(n);
        return in_.Read(destination, n);
    }
    template <class T>
    bool Get(T& v)
    {
        // The bytes are copied straight into the variable, so its type decides how much of the
        // record is used: 2 bytes for a uint16_t, 8 for a double. Changing a member's type
        // therefore changes the format being read.
        return Field(&v, sizeof(T));
    }
    // Whether `count` items of `size` bytes can still follow in this record and in the data.
    bool Fits(int64_t count, uint32_t size) const
    {
        // A negative count has to go before the cast below, which would turn it into a huge
        // unsigned number.
        if (count < 0)
            return false;
        // Callers pass counts of at most 32 bits, so the 64-bit product cannot wrap, whereas a
        // 32-bit product could come out small and pass the test.
        const uint64_t bytes = uint64_t(count) * size;
        return bytes <= left_ && bytes <= in_.Remaining();
    }

    bool ReadRecord(uint16_t tag, uint32_t length)
    {
        // Each case writes directly into the calibration. A failure part way leaves the fields
        // read so far in place, and when a tag occurs twice the later record overwrites the
        // earlier one.
        switch (tag) {
        case kTagSubVersion: {
            uint16_t v;
            if (!Get(v))
                return false;
            cal_.m_FormatSubVersion = int16_t(v);
            return true;
        }
        case kTagModel:
            return ReadModel();
        case kTagImager:
            return ReadImager();
        case kTagDates:
            // The && chain runs from left to right, so the order of these calls is the order of
            // the fields in the record.
            return Get(cal_.m_CalibratedDay) && Get(cal_.m_CalibratedMonth) && Get(cal_.m_CalibratedYear) &&
                   Get(cal_.m_CertifiedDay) && Get(cal_.m_CertifiedMonth) && Get(cal_.m_CertifiedYear);
        case kTagTwoCamera: {
            if (!Get(cal_.m_FieldCentre.x) || !Get(cal_.m_FieldCentre.y) || !Get(cal_.m_FieldCentre.z))
                return false;
            for (double& e : cal_.m_MatrixAB.m) {
                if (!Get(e))
                    return false;
            }
            return true;
        }
        case kTagABDate:
            if (!Get(cal_.m_ABDay) || !Get(cal_.m_ABMonth) || !Get(cal_.m_ABYear))
                return false;
            // A date of 0/0/0 means no date was stored and counts as out of date at once;
            // otherwise the age is compared with the configured number of days.
            cal_.m_ABOutOfDate =
                (cal_.m_ABDay == 0 && cal_.m_ABMonth == 0 && cal_.m_ABYear == 0) ||
                DaysElapsedAtLeast(cal_.m_ABDay, cal_.m_ABMonth, cal_.m_ABYear, QD_GetSensorConfigNbDayShiftUpdate());
            return true;
        case kTagDeadPixels:
            return ReadDeadPixels();
        case kTagByteMap: {
            // The size is checked before the old map is freed, so a record too short for a full
            // map does not cost the calibration the one it had.
            if (!ReadMapParameters() || !Fits(kMapEntries, 1))
                return false;
            CalFree(cal_.m_MapByte);
            cal_.m_MapByte = CalAllocArray<int8_t>(kMapEntries);
            return cal_.m_MapByte && Field(cal_.m_MapByte, kMapEntries);
        }
        case kTagPivot:
            return Get(cal_.m_PivotA) && Get(cal_.m_PivotB);
        case kTagCameraSerial:
            return Get(cal_.m_CameraSerial);
        case kTagThermal1:
            if (!Get(cal_.m_ThermalCentre.x) || !Get(cal_.m_ThermalCentre.y) || !Get(cal_.m_ThermalCentre.z) ||
                !Get(cal_.m_CoefFortal))
                return false;
            // Set only after all four values have arrived. Prepare starts the mode at 0, and if
            // both thermal records occur the last one decides.
            cal_.m_ThermalMode = 1;
            return true;
        case kTagThermal2:
            if (!Get(cal_.m_AU) || !Get(cal_.m_AV) || !Get(cal_.m_AW) || !Get(cal_.m_BV) || !Get(cal_.m_BW))
                return false;
            cal_.m_ThermalMode = 2;
            return true;
        case kTagFloatMap:
            return ReadFloatMap();
        case kTagGain:
            return Get(cal_.m_Gain);
        default:
            return ReadExtra(tag, length);
        }
    }

    bool ReadModel()
    {
        uint32_t code;
        int32_t serial;
        if (!Get(code) || !Get(serial) || serial < 0)
            return false;
        // The serial number is stored before the type is looked up, so it is already set when the
        // code turns out to be unknown.
        cal_.m_SerialNumber = FormatSerial(serial);
        const TypeCode* type = FindTypeCode(code);
        if (!type) {
            // This message names the cause; ReadCalibrationFile, called with the same flag, then
            // adds its own message about the invalid file.
            if (showErrors_)
                ShowUnknownSensorType();
            return false;
        }
        cal_.m_TypeCapteur = CQD_String(type->typeCapteur);
        cal_.m_Family = CQD_String(type->family);
        cal_.m_ModelNumber = type->modelNumber;
        cal_.m_DisplayName = cal_.m_TypeCapteur;
        if (code == 4)
            cal_.m_BiCamera = true;
        // Default centres for these codes. Records apply in file order, so a kTagThermal1 record
        // that follows replaces the value set here.
        if (code == 6 || code == 9 || code == 12 || code == 13)
            cal_.m_ThermalCentre = CQD_Point(0, -217.7, -25);
        else if (code == 8)
            cal_.m_ThermalCentre = CQD_Point(0, -271.7, -68);
        if (serial == 0 && code >= 15 && code <= 17)
            cal_.m_DisplayName = u"Harlen";
        else if (serial == 0 && code >= 18 && code <= 20)
            cal_.m_DisplayName = u"PellixIII";
        // A calibration read from a file keeps the name the caller gave. One read from memory is
        // named after its type and serial number, joined by a hyphen.
        if (!in_.IsFile() || cal_.m_FileName.empty())
            cal_.m_FileName = cal_.m_TypeCapteur + u"-" + cal_.m_SerialNumber;
        return true;
    }

    // Depends on the model and serial number set by ReadModel, so the model record has to precede
    // the first-pass imager records. With a wrong answer ReadImager would take the run count for
    // the node count, or the reverse.
    bool CarriesPixelMap() const
    {
        if (cal_.m_ModelNumber == 14)
            return false;
        return !(cal_.m_ModelNumber >= 15 && cal_.m_ModelNumber <= 20 && cal_.m_SerialNumber == u"000");
    }

    // Reads one pass of one imager: number, pass flag, temperature, bounds, a pixel map for the
    // first pass of models that carry one, then nodes and cells. The first pass fills Nodes1 and
    // Quadri1, the second Nodes2 and Quadri2, while the bounds and the pixel map are shared by
    // both.
    bool ReadImager()
    {
        uint8_t number, firstPass;
        double temperature;
        if (!Get(number) || (number != 1 && number != 2))
            return false;
        Imageur& im = number == 1 ? cal_.m_Imageur1 : cal_.m_Imageur2;
        (number == 1 ? cal_.m_HasImageur1 : cal_.m_HasImageur2) = true;
        if (!Get(firstPass) || !Get(temperature))
            return false;
        const bool first = firstPass != 0;
        // Written as a negated range so that NaN, which fails every comparison, is replaced too.
        // 20.0 is kept; 12.9 and 50.1 become -1000, the mark for no usable temperature.
        if (!(temperature >= 13.0 && temperature <= 50.0))
            temperature = -1000;
        if (first) {
            im.Temperature1 = temperature;
        } else {
            im.Temperature2 = temperature;
            // The mark has to be excluded first, since -1000 against 20.0 would look like a second
            // temperature. For imager 1 with 20.0 stored by the first pass, a second pass at 20.0
            // changes nothing and one at 30.0 sets the flag.
            if (temperature != -1000 &&
                std::abs(cal_.m_Imageur1.Temperature2 - cal_.m_Imageur1.Temperature1) > 0.1 + kTemperatureTolerance)
                cal_.m_BiTemperature = true;
        }

        int32_t bounds[4];
        for (int32_t& b : bounds) {
            if (!Get(b))
                return false;
        }
        const int32_t lMin = bounds[0], lMax = bounds[1], cMin = bounds[2], cMax = bounds[3];
        // Equal bounds are accepted and describe a single line or column. The pixel map size is
        // worked out from these bounds, so they must be valid before they are stored.
        if (lMin < 0 || lMin > lMax || cMin < 0 || cMin > cMax || lMax > kMaxImageCoordinate ||
            cMax > kMaxImageCoordinate)
            return false;
        // A pixel map kept from an earlier record no longer matches other bounds.
        if (lMin != im.LMin || lMax != im.LMax || cMin != im.CMin || cMax != im.CMax)
            CalFree(im.mIndexTr);
        im.LMin = lMin;
        im.LMax = lMax;
        im.CMin = cMin;
        im.CMax = cMax;
        im.NbLines = lMax - lMin + 1;

        // Only a first pass brings a pixel map. The old one is freed even for a model that carries
        // none, so no map from an earlier calibration stays behind.
        if (first) {
            CalFree(im.mIndexTr);
            if (CarriesPixelMap() && !ReadPixelMap(im))
                return false;
        }
        // Nodes must come first, both because the record stores them in that order and because
        // ReadCells links its cells to the block ReadNodes has just allocated.
        if (!ReadNodes(im, first) || !ReadCells(im, first))
            return false;
        cal_.m_QuadsLoaded = true;
        return true;
    }

    bool ReadPixelMap(Imageur& im)
    {
        int32_t runs;
        if (!Get(runs) || runs < 1 || !Fits(runs, kRunSize))
            return false;
        // Computed from the bounds ReadImager has just stored, and capped because runs expand: a
        // record of few bytes can describe a very large map, so Fits alone does not limit this
        // allocation.
        const int64_t size = im.PixelMapSize();
        if (size > kMaxPixelMap)
            return false;
        im.mIndexTr = CalAllocArray<uint8_t>(size);
        if (!im.mIndexTr)
            return false;
        int64_t filled = 0;
        for (int32_t r = 0; r < runs; ++r) {
            uint32_t length;
            uint8_t value;
            if (!Get(length) || !Get(value))
                return false;
            // Runs beyond the full map are read and ignored.
            const int64_t take = std::min<int64_t>(length, size - filled);
            // With a map of 100 bytes, runs of 60 and 50 write 60 and then 40; any further run
            // writes nothing. The 64-bit minimum keeps a large unsigned run length from turning
            // negative.
            std::memset(im.mIndexTr + filled, value, size_t(take));
            filled += take;
        }
        // Runs that add up to less than the map are an error: 60 and 30 for 100 bytes leave the
        // last 10 without a value.
        return filled == size;
    }

    bool ReadNodes(Imageur& im, bool first)
    {
        int32_t count;
        if (!Get(count) || !Fits(count, kNodeSize))
            return false;
        // These are references to the imager's own pointers, so freeing and allocating through
        // them updates the imager itself.
        Noeud*& mine = first ? im.Nodes1 : im.Nodes2;
        Noeud*& other = first ? im.Nodes2 : im.Nodes1;
        Quadri* myCells = first ? im.Quadri1 : im.Quadri2;
        Quadri* otherCells = first ? im.Quadri2 : im.Quadri1;
        CalFree(mine);
        // Both passes share one node count: a block of another size cannot stay.
        if (count != im.NbNodes) {
            CalFree(other);
            CQD_CalibrationLink(otherCells, im.NbQuadri, nullptr, 0);
        }
        im.NbNodes = count;
        // The count may be 0, in which case a null block is no failure; the test further down asks
        // for a block only when there are nodes to store.
        mine = CalAllocArray<Noeud>(count);
        // Cells kept from an earlier record must not point into the freed block.
        CQD_CalibrationLink(myCells, im.NbQuadri, mine, mine ? count : 0);
        if (count > 0 && !mine)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            // Seven doubles per node, in the order ev, Q, the three coordinates of UVW, L and C.
            double v[7];
            if (!Field(v, sizeof v))
                return false;
            Noeud& n = mine[i];
            n.ev = v[0];
            n.Q = v[1];
            n.UVW = CQD_Point(v[2], v[3], v[4]);
            n.L = v[5];
            n.C = v[6];
        }
        return true;
    }

    bool ReadCells(Imageur& im, bool first)
    {
        int32_t count;
        if (!Get(count) || !Fits(count, kCellSize))
            return false;
        Quadri*& mine = first ? im.Quadri1 : im.Quadri2;
        Quadri*& other = first ? im.Quadri2 : im.Quadri1;
        CalFree(mine);
        // Both passes share NbQuadri, so cells of the other pass can stay only if their number is
        // the same; otherwise later loops would run past their block.
        if (count != im.NbQuadri)
            CalFree(other);
        im.NbQuadri = count;
        mine = CalAllocArray<Quadri>(count);
        if (count > 0 && !mine)
            return false;
        // Cells refer to nodes of their own pass, never to those of the other one.
        Noeud* nodes = first ? im.Nodes1 : im.Nodes2;
        for (int32_t q = 0; q < count; ++q) {
            // The cell is fetched as raw bytes and taken apart with memcpy because its fields are
            // packed: the 4-byte index in each corner puts the doubles after it at offsets such as
            // 100, which are not multiples of 8.
            uint8_t bytes[kCellSize];
            if (!Field(bytes, sizeof bytes))
                return false;
            Quadri& cell = mine[q];
            double c[12];
            std::memcpy(c, bytes, sizeof c);
            cell.a1 = c[0], cell.a2 = c[1], cell.a3 = c[2], cell.a4 = c[3];
            cell.a5 = c[4], cell.a6 = c[5], cell.a7 = c[6], cell.a8 = c[7];
            cell.b1 = c[8], cell.b2 = c[9], cell.b3 = c[10], cell.b4 = c[11];
            double s[4], t[4];
            for (int k = 0; k < 4; ++k) {
                // The twelve coefficients fill bytes 0 to 95, then each corner takes 20 bytes.
                // Corner 2 starts at 96 + 40 = 136, with its node index at 136, s at 140 and t at
                // 148.
                const uint8_t* corner = bytes + 96 + 20 * k;
                std::memcpy(&cell.idxNode[k], corner, 4);
                std::memcpy(&s[k], corner + 4, 8);
                std::memcpy(&t[k], corner + 12, 8);
            }
            cell.s1 = s[0], cell.s2 = s[1], cell.s3 = s[2], cell.s4 = s[3];
            cell.t1 = t[0], cell.t2 = t[1], cell.t3 = t[2], cell.t4 = t[3];
        }
        // An index outside this record's nodes names no node.
        CQD_CalibrationLink(mine, count, nodes, nodes ? im.NbNodes : 0);
        return true;
    }

    bool ReadDeadPixels()
    {
        uint8_t number;
        int32_t count;
        if (!Get(number) || !Get(count) || !Fits(count, 8))
            return false;
        Imageur& im = number == 1 ? cal_.m_Imageur1 : cal_.m_Imageur2;
        CalFree(im.DeadPixelFirst);
        CalFree(im.DeadPixelSecond);
        // Cleared together with the lists, so that a count of 0 or a failed allocation does not
        // leave a number without pixels behind it.
        im.NbDeadPixels = 0;
        if (count == 0)
            return true;
        im.DeadPixelFirst = CalAllocArray<int32_t>(count);
        im.DeadPixelSecond = CalAllocArray<int32_t>(count);
        if (!im.DeadPixelFirst || !im.DeadPixelSecond) {
            CalFree(im.DeadPixelFirst);
            CalFree(im.DeadPixelSecond);
            return false;
        }
        // The count is set only once both lists exist, since they are parallel arrays and an index
        // has to be valid in both.
        im.NbDeadPixels = count;
        // The record stores pairs, first value then second, which are split here over the two
        // lists.
        for (int32_t i = 0; i < count; ++i) {
            if (!Get(im.DeadPixelFirst[i]) || !Get(im.DeadPixelSecond[i]))
                return false;
        }
        return true;
    }

    // The byte map and the float map share these four parameters, so the last map record read
    // determines them for both.
    bool ReadMapParameters()
    {
        return Get(cal_.m_MapU0) && Get(cal_.m_MapV0) && Get(cal_.m_MapUScale) && Get(cal_.m_MapVScale);
    }

    bool ReadFloatMap()
    {
        uint32_t compressed;
        if (!ReadMapParameters() || !Get(compressed) || compressed < 1 || compressed > kMaxCompressedMap ||
            !Fits(compressed, 1))
            return false;
        // The compressed block is read completely before the old map is freed, so a record that
        // ends early leaves the old map in place.
        std::vector<uint8_t> packed(compressed);
        if (!Field(packed.data(), compressed))
            return false;
        CalFree(cal_.m_MapFloat);
        cal_.m_MapFloat = CalAllocArray<float>(kMapEntries);
        if (!cal_.m_MapFloat)
            return false;
        const size_t decoded = Inflate(packed.data(), compressed, cal_.m_MapFloat);
        // A damaged stream is logged but does not fail the read. The division rounds down to whole
        // floats: 4,002 decoded bytes keep 1,000 values, and the fill starts at the one that was
        // only half written.
        if (decoded < kFloatMapBytes) {
            // What a damaged stream did not deliver carries no correction rather than an invented one.
            std::fill(cal_.m_MapFloat + decoded / sizeof(float), cal_.m_MapFloat + kMapEntries, FLT_MAX);
            platform::log("<CQD_Calibration> carte de correction endommag\u00e9e : %zu octets sur %u\n", decoded,
                          kFloatMapBytes);
        }
        return true;
    }

    // Inflates into the 4,000,000-byte map, input offered in steps; the bytes produced.
    static size_t Inflate(const uint8_t* input, uint32_t size, float* map)
    {
        // Zeroing the structure matters: zlib looks at its allocator and input fields during
        // inflateInit, and null allocators select its own.
        z_stream stream{};
        // Reporting 0 bytes makes ReadFloatMap fill the entire map with FLT_MAX.
        if (inflateInit(&stream) != Z_OK)
            return 0;
        stream.next_out = reinterpret_cast<Bytef*>(map);
        // Caps the output at the size of the map, so a stream that expands to more stops when the
        // map is full.
        stream.avail_out = kFloatMapBytes;
        uint32_t offered = 0;
        int status = Z_OK;
        // The loop ends at the end of the stream, at a zlib error, with a full map or when the
        // input runs out. In each case the bytes already written count as decoded.
        while (status == Z_OK && stream.avail_out > 0) {
            if (stream.avail_in == 0) {
                if (offered == size)
                    break;
                // ReadFloatMap refuses sizes above kMaxCompressedMap, so with its input the first
                // step already offers everything.
                const uint32_t step = std::min<uint32_t>(size - offered, kMaxCompressedMap);
                stream.next_in = const_cast<Bytef*>(input + offered);
                stream.avail_in = step;
                offered += step;
            }
            status = inflate(&stream, Z_NO_FLUSH);
        }
        const size_t produced = kFloatMapBytes - stream.avail_out;
        inflateEnd(&stream);
        return produced;
    }

    bool ReadExtra(uint16_t tag, uint32_t length)
    {
        // An oversized or cut-off record still leaves its tag in the list, with length 0 and no
        // data, before the read fails.
        if (length > kMaxExtraRecord || length > in_.Remaining()) {
            cal_.AddExtraRecord(tag, 0, nullptr);
            return false;
        }
        // A record of length 0 is valid and is stored with a null block.
        uint8_t* block = nullptr;
        if (length > 0) {
            block = CalAllocArray<uint8_t>(length);
            if (!block)
                return false;
            if (!in_.Read(block, length)) {
                CalFree(block);
                cal_.AddExtraRecord(tag, 0, nullptr);
                return false;
            }
        }
        // After this call the block is reached through the calibration's record list and must not
        // be freed here; only the failed read above releases it.
        cal_.AddExtraRecord(tag, int32_t(length), block);
        return true;
    }

    static void CQD_CalibrationLink(Quadri* cells, int32_t n, Noeud* nodes, int32_t nodeCount)
    {
        // NbQuadri can be non-zero while a pass has no cells yet, so a null array is passed on
        // with a count of 0.
        CQD_Calibration::LinkCellNodes(cells, cells ? n : 0, nodes, nodeCount);
    }

    CQD_Calibration& cal_;
    Input& in_;
    bool showErrors_;
    uint32_t left_ = 0;  // bytes of the current record not yet read
};

// Clears what optional records would set, since a calibration object can be read into again and a
// record absent from the new data would leave the old value standing. Node and cell blocks are
// left alone: ReadNodes and ReadCells compare their counts with the new ones, then free and relink
// them.
void Prepare(CQD_Calibration& cal, bool fromMemory)
{
    cal.m_Production = QD_GetConfigProduction();
    cal.m_FromMemory = fromMemory;
    cal.m_ThermalMode = 0;
    cal.m_ThermalCentre = CQD_Point(0, 0, 0);
    for (Imageur* im : {&cal.m_Imageur1, &cal.m_Imageur2}) {
        im->NbDeadPixels = 0;
        CalFree(im->DeadPixelFirst);
        CalFree(im->DeadPixelSecond);
        im->Temperature1 = im->Temperature2 = -1000;
    }
    cal.m_ExtraRecords.reset();
    CalFree(cal.m_MapByte);
    CalFree(cal.m_MapFloat);
    cal.m_PivotA = cal.m_PivotB = 0;
    cal.m_CameraSerial = 0;
    cal.m_QuadsLoaded = false;
    cal.m_BiCamera = false;
    cal.m_HasImageur1 = cal.m_HasImageur2 = false;
    cal.m_BiTemperature = false;
    // The used area of a previous calibration says nothing about this one.
    cal.m_UsedAreaComputed = false;
}

// Limits Q from above only: with a cap of 5, a Q of 7.5 becomes 5 and a Q of 2 stays. Second-pass
// nodes are included only when `second` is set, and a missing block is skipped.
void CapNodeWeights(Imageur& im, bool second, double cap)
{
    for (Noeud* nodes : {im.Nodes1, second ? im.Nodes2 : nullptr}) {
        if (!nodes)
            continue;
        for (int32_t i = 0; i < im.NbNodes; ++i)
            nodes[i].Q = std::min(nodes[i].Q, cap);
    }
}

} // namespace
} // namespace calfile

using namespace calfile;

bool ReadCalibrationBytes(void* destination, uint32_t count, const uint8_t* image, uint32_t imageSize,
                          uint32_t& offset)
{
    // The sum is formed in 64 bits because a 32-bit one could wrap: offset 0xFFFFFFF0 plus 0x20
    // would become 0x10 and pass. Reading exactly up to the end is allowed.
    if (uint64_t(offset) + count > imageSize)
        return false;
    std::memcpy(destination, image + offset, count);
    offset += count;
    return true;
}

// Derives the values that need the complete set of records, such as the cap on both imagers' nodes
// and the means over two cameras, so it must not run before ReadRecords has succeeded. The
// hand-over to the legacy reader returns without coming here.
static void CompleteCalibration(CQD_Calibration& cal)
{
    for (int n = 1; n <= 2; ++n) {
        if (cal.HasImager(n))
            CapNodeWeights(n == 1 ? cal.m_Imageur1 : cal.m_Imageur2, cal.m_BiTemperature, cal.m_QFactorMax);
    }
    if (cal.m_BiCamera) {
        // Averages the two imagers pass by pass: first temperatures of 20.0 and 21.0 give 20.5.
        cal.m_MeanTemperature1 = (cal.m_Imageur1.Temperature1 + cal.m_Imageur2.Temperature1) / 2;
        cal.m_MeanTemperature2 = (cal.m_Imageur1.Temperature2 + cal.m_Imageur2.Temperature2) / 2;
    }
    VideoSetupDefaults(cal);
    cal.ComputeUsedArea();
    cal.ComputeLaserPlaneCorners();
}

bool ReadCalibrationFile(CQD_Calibration& cal, const CQD_String& fileName, bool showErrors, const uint8_t* image,
                         uint32_t imageSize)
{
    // Runs before anything can fail, so even a file that cannot be opened leaves the calibration
    // cleared of its earlier state.
    Prepare(cal, image != nullptr);
    const CQD_String path = ResolveCalibrationPath(fileName);
    // Has to be set before `fail` is used, as the message chooses its text by this name.
    cal.m_FileName = fileName;
    auto fail = [&] {
        if (showErrors)
            ShowInvalidFile(cal.m_FileName, path);
        return false;
    };

    platform::File file;
    // Declared after `file` so that it is destroyed first on every early return; a FileInput is
    // built on that file.
    std::unique_ptr<Input> input;
    if (image) {
        input = std::make_unique<MemoryInput>(image, imageSize);
    } else {
        if (!file.open(path, platform::File::modeRead | platform::File::typeBinary))
            return fail();
        input = std::make_unique<FileInput>(file);
    }
    char magic[4];
    const bool magicRead = input->Read(magic, 4);
    // A memory image that is not CAL5 is refused without a word.
    if (image && (!magicRead || std::memcmp(magic, kMagic5, 4) != 0))
        return false;
    if (!magicRead)
        return fail();
    if (std::memcmp(magic, kMagic5, 4) != 0) {
        // The input goes before the file it reads from, and the file is closed because the legacy
        // reader receives only the name and not this open file.
        input.reset();
        file.close();
        return ReadLegacyCalibration(cal, fileName, showErrors);
    }
    cal.m_FormatVersion = 5;
    // Stays 0 unless a kTagSubVersion record supplies another value.
    cal.m_FormatSubVersion = 0;

    Cal5Reader reader(cal, *input, showErrors);
    // The result is kept rather than acted on at once, so that the file is already closed while a
    // message box waits for the user.
    const bool ok = reader.ReadRecords();
    input.reset();
    file.close();
    if (!ok)
        return fail();

    CompleteCalibration(cal);
    // Any non-zero debug level logs where the matrix sends the origin and writes a dump. None of
    // this affects the result.
    if (const int32_t level = QD_GetConfigDebugMode()) {
        const CQD_Point offset = cal.m_MatrixAB * CQD_Point(0, 0, 0);
        platform::log("D\u00e9calage au centre champ : %f %f %f\n", offset.x, offset.y, offset.z);
        std::string dump = platform::nativePath(platform::joinPath(QD_GetHardwarePath(2), u"calib.txt"));
        // A longer path skips the dump silently, and the calibration still counts as read.
        if (dump.size() <= 260)
            DumpCalibration(cal, dump, level);
    }
    return true;
}
