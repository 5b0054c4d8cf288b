// CAL1 to CAL4 and the text calibration format: reading, and writing CAL4.
#include "framework/calibration/calfile_legacy.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calfile_format.h"
#include "framework/calibration/calfile_input.h"
#include "framework/calibration/calfile_messages.h"
#include "framework/calibration/calfile_safe_write.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/model_ini.h"
#include "framework/calibration/sensor_models.h"
#include "platform/file.h"

#include <cstring>

namespace calfile {
namespace {

// Reads and writes the older single-imager calibrations. Reading resets the calibration, opens the
// file and takes the binary branch when it starts with "CAL", otherwise the text branch. Both
// branches check the model, bounds and size before they allocate, then fill the pixel map and the
// cells of imager 1; the derived data is computed only after a successful read. Writing builds the
// CAL4 bytes in memory first and then replaces the file. The writer must keep the field order the
// binary branch expects.
constexpr int32_t kMaxLegacyDeadPixels = 512;
// The text form holds one line per pixel: a file beyond this cannot be a calibration.
constexpr int64_t kMaxTextFile = int64_t(512) << 20;

// Model number of the old type codes 1 to 3, and back.
int32_t ModelOfLegacyCode(int32_t code)
{
    // 0 marks a code without a model, which ReadBinary takes as an unknown sensor.
    // LegacyCodeOfModel is the inverse: code 1 gives model 2, and model 2 gives code 1 again.
    return code == 1 ? 2 : code == 2 ? 3 : code == 3 ? 1 : 0;
}
int32_t LegacyCodeOfModel(int32_t model)
{
    return model == 2 ? 1 : model == 3 ? 2 : model == 1 ? 3 : 0;
}

// Clears what an earlier calibration left and these formats may not supply. The pixel map and
// cells of imager 1 are not touched here; AllocateModel replaces them once the header has been
// accepted.
void Prepare(CQD_Calibration& cal)
{
    cal.m_FormatVersion = cal.m_FormatSubVersion = 0;
    for (Imageur* im : {&cal.m_Imageur1, &cal.m_Imageur2}) {
        CalFree(im->DeadPixelFirst);
        CalFree(im->DeadPixelSecond);
        im->NbDeadPixels = 0;
        // -1000 stands for "no temperature"; the merge code tests for the same value.
        im->Temperature1 = im->Temperature2 = -1000;
    }
    cal.m_ExtraRecords.reset();
    CalFree(cal.m_MapByte);
    CalFree(cal.m_MapFloat);
    cal.m_PivotA = cal.m_PivotB = 0;
    cal.m_FromMemory = false;
    cal.m_CameraSerial = 0;
    cal.m_QuadsLoaded = false;
    cal.m_HasImageur1 = cal.m_HasImageur2 = false;
    cal.m_BiTemperature = false;
    cal.m_UsedAreaComputed = false;
}

// The model must have a row in the sensor table, because `row` is used without a test. Both
// callers pass 1, 2 or 3, and those models share one family.
void SetModel(CQD_Calibration& cal, int32_t model)
{
    const SensorModel* row = FindSensorModel(model);
    cal.m_TypeCapteur = CQD_String(row->fullName);
    cal.m_DisplayName = cal.m_TypeCapteur;
    cal.m_ModelNumber = model;
    cal.m_Family = u"PXS";
}

// The cell blocks of both calibrations of both imagers give way to a fresh one.
bool AllocateModel(CQD_Calibration& cal, int32_t cells)
{
    for (Imageur* im : {&cal.m_Imageur1, &cal.m_Imageur2}) {
        CalFree(im->Quadri1);
        CalFree(im->Quadri2);
    }
    Imageur& im = cal.m_Imageur1;
    // Nodes do not exist in these formats; cells then name none.
    CalFree(im.Nodes1);
    CalFree(im.Nodes2);
    im.NbNodes = 0;
    CalFree(im.mIndexTr);
    im.NbQuadri = cells;
    im.mIndexTr = CalAllocArray<uint8_t>(im.PixelMapSize());
    im.Quadri1 = CalAllocArray<Quadri>(cells);
    // With no cells a null cell block is no failure.
    return im.mIndexTr && (cells == 0 || im.Quadri1);
}

bool BoundsValid(int32_t lMin, int32_t lMax, int32_t cMin, int32_t cMax, int32_t cells)
{
    return lMin >= 0 && lMin <= lMax && cMin >= 0 && cMin <= cMax && cells >= 0 && lMax <= kMaxImageCoordinate &&
           cMax <= kMaxImageCoordinate && int64_t(lMax - lMin + 1) * (cMax - cMin + 1) <= kMaxPixelMap;
}

void SetBounds(Imageur& im, int32_t lMin, int32_t lMax, int32_t cMin, int32_t cMax)
{
    im.LMin = lMin;
    im.LMax = lMax;
    im.CMin = cMin;
    im.CMax = cMax;
    im.NbLines = lMax - lMin + 1;
}

// Runs only after a read succeeded. After a failed one m_HasImageur1 keeps the false set by
// Prepare.
void Complete(CQD_Calibration& cal)
{
    cal.m_HasImageur1 = true;
    VideoSetupDefaults(cal);
    cal.ComputeUsedArea();
    cal.ComputeLaserPlaneCorners();
}

// The binary branch after "CAL": false with `message` set when a box is due.
bool ReadBinary(CQD_Calibration& cal, FileInput& in, bool showErrors, bool& invalid)
{
    char version;
    if (!in.Value(version))
        return false;
    cal.m_FormatVersion = int16_t(version - '0');
    if (version < '1')
        return true;
    // A failed read only clears `ok` and later reads carry on, so `ok` must be tested before the
    // values are relied on.
    bool ok = true;
    auto get = [&](auto& v) {
        if (!in.Value(v))
            ok = false;
    };
    int32_t code = 0, serial = 0, lMin = 0, lMax = 0, cMin = 0, cMax = 0, cells = 0;
    get(code);
    if (ModelOfLegacyCode(code) == 0) {
        if (showErrors)
            ShowUnknownSensorType();
        return false;
    }
    SetModel(cal, ModelOfLegacyCode(code));
    get(serial);
    get(lMin);
    get(lMax);
    get(cMin);
    get(cMax);
    get(cells);
    if (!ok)
        return false;
    // These values were read but make no sense, so `invalid` asks the caller for the invalid-file
    // box. A file that merely ends too early returns false without it.
    if (serial < 0 || !BoundsValid(lMin, lMax, cMin, cMax, cells)) {
        invalid = true;
        return false;
    }
    cal.m_SerialNumber = FormatSerial(serial);
    Imageur& im = cal.m_Imageur1;
    SetBounds(im, lMin, lMax, cMin, cMax);
    // The map takes one byte per pixel and each cell at least 64 bytes, its eight doubles a1 to
    // a8. The sum is unsigned 64-bit, so a huge cell count cannot wrap it. Dates, b coefficients
    // and dead pixels are not counted; if they are cut short, their own reads fail.
    const int64_t pixels = im.PixelMapSize();
    // The map and the cells must be in the file before they are allocated.
    if (uint64_t(pixels) + uint64_t(cells) * 64 > in.Remaining())
        return false;
    if (!AllocateModel(cal, cells))
        return false;

    // Stored line after line; held column after column.
    const int32_t lines = im.NbLines, columns = cMax - cMin + 1;
    std::vector<uint8_t> row(static_cast<size_t>(columns));
    for (int32_t l = 0; l < lines && ok; ++l) {
        if (!in.Read(row.data(), row.size())) {
            ok = false;
            break;
        }
        for (int32_t c = 0; c < columns; ++c) {
            // Values from 0 up to and including the cell count are accepted.
            if (row[size_t(c)] > cells) {
                invalid = true;
                return false;
            }
            im.mIndexTr[int64_t(c) * lines + l] = row[size_t(c)];
        }
    }
    // The a coefficients of all cells come first; the b coefficients form a block of their own
    // after the dates, so the two loops cannot be joined.
    for (int32_t q = 0; q < cells; ++q) {
        Quadri& cell = im.Quadri1[q];
        for (double* a : {&cell.a1, &cell.a2, &cell.a3, &cell.a4, &cell.a5, &cell.a6, &cell.a7, &cell.a8})
            get(*a);
    }
    if (version >= '2') {
        get(cal.m_CalibratedDay);
        get(cal.m_CalibratedMonth);
        get(cal.m_CalibratedYear);
        get(cal.m_CertifiedDay);
        get(cal.m_CertifiedMonth);
        get(cal.m_CertifiedYear);
    }
    // Each version adds its block after those of the one before, so the tests use >= and must stay
    // in this order.
    if (version >= '3') {
        for (int32_t q = 0; q < cells; ++q) {
            Quadri& cell = im.Quadri1[q];
            for (double* b : {&cell.b1, &cell.b2, &cell.b3, &cell.b4})
                get(*b);
        }
        cal.m_QuadsLoaded = true;
    } else {
        // Version 1 and 2 files hold no b coefficients, so zeros are set and m_QuadsLoaded stays
        // false.
        for (int32_t q = 0; q < cells; ++q)
            im.Quadri1[q].b1 = im.Quadri1[q].b2 = im.Quadri1[q].b3 = im.Quadri1[q].b4 = 0;
    }
    if (version >= '4') {
        int32_t count = 0;
        get(count);
        // The count is checked before it sizes the two arrays. A count of 0 is valid and leaves
        // them unallocated.
        if (ok && (count < 0 || count > kMaxLegacyDeadPixels)) {
            ok = false;
        } else if (ok && count > 0) {
            im.DeadPixelFirst = CalAllocArray<int32_t>(count);
            im.DeadPixelSecond = CalAllocArray<int32_t>(count);
            if (!im.DeadPixelFirst || !im.DeadPixelSecond)
                return false;
            // Set only once both arrays exist, so the count does not promise entries that were
            // never allocated.
            im.NbDeadPixels = count;
            for (int32_t i = 0; i < count; ++i) {
                get(im.DeadPixelFirst[i]);
                get(im.DeadPixelSecond[i]);
                // The first number is held against the last column and the second against the last
                // line. Both are image coordinates from 0, not offsets from the minimum bounds.
                if (im.DeadPixelFirst[i] < 0 || im.DeadPixelFirst[i] > cMax || im.DeadPixelSecond[i] < 0 ||
                    im.DeadPixelSecond[i] > lMax)
                    ok = false;
            }
        }
    }
    return ok;
}

// UTF-16LE text split into lines without their line ends.
std::vector<std::u16string> TextLines(const std::vector<uint8_t>& bytes)
{
    // Starting with one empty line means that a final line feed leaves an empty last line: "a",
    // line feed, "b", line feed gives three lines. ReadText's line count includes it.
    std::vector<std::u16string> lines(1);
    // Two bytes make a character, low byte first; an odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (c == u'\n')
            lines.emplace_back();
        else if (c != u'\r' && !(i == 0 && c == 0xFEFF))
            lines.back() += c;
    }
    return lines;
}

// Whole decimal integers of a text, in order (each a run of digits with an optional sign).
std::vector<int64_t> Integers(std::u16string_view text, size_t wanted)
{
    // Reading stops at the first thing that is not a number, so "12 -3 x 4" gives 12 and -3. A
    // short result is how callers notice a malformed line.
    std::vector<int64_t> values;
    size_t i = 0;
    while (i < text.size() && values.size() < wanted) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            negative = text[i++] == u'-';
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
            break;
        int64_t v = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            // Capping at INT32_MAX on each digit keeps the next multiplication within 64 bits and
            // lets callers narrow the result to int32.
            v = std::min<int64_t>(v * 10 + (text[i] - u'0'), INT32_MAX);
            ++i;
        }
        values.push_back(negative ? -v : v);
    }
    return values;
}

// The number after a label such as "Lmin "; 0 when there is none, as a decimal conversion gives.
int32_t LabelledNumber(const std::u16string& line)
{
    // "Lmin 12" gives 12. A minus sign ends the search too, so one inside the label, with no digit
    // after it, gives 0. With no digit at all the remainder is empty, which also gives 0.
    size_t i = 0;
    while (i < line.size() && !(line[i] >= u'0' && line[i] <= u'9') && line[i] != u'-')
        ++i;
    const std::vector<int64_t> v = Integers(std::u16string_view(line).substr(i), 1);
    return v.empty() ? 0 : int32_t(v[0]);
}

bool ReadText(CQD_Calibration& cal, FileInput& in, bool showErrors, bool& invalid)
{
    if (in.Remaining() > uint64_t(kMaxTextFile))
        return false;
    std::vector<uint8_t> bytes(size_t(in.Remaining()));
    if (!bytes.empty() && !in.Read(bytes.data(), bytes.size()))
        return false;
    const std::vector<std::u16string> lines = TextLines(bytes);
    // Seven header lines come before the data: model, serial number, four bounds and the cell
    // count.
    if (lines.size() < 7)
        return false;
    // The value starts three characters on, behind the separator. Without a separator the name is
    // empty.
    const size_t eq = lines[0].find(u" = ");
    cal.m_TypeCapteur = CQD_String(eq == std::u16string::npos ? std::u16string() : lines[0].substr(eq + 3));
    // The name alone says which model this is.
    const SensorModel* model = FindSensorModelByName(cal.m_TypeCapteur.c_str());
    if (!model || model->type < 1 || model->type > 3) {
        if (showErrors)
            ShowUnknownSensorType();
        return false;
    }
    SetModel(cal, model->type);
    const size_t serialAt = lines[1].find(u" = ");
    // The serial number is kept as text, at most 255 characters, without checking for digits.
    // EncodeCalibrationCAL4 later refuses one that ParseSerial cannot read.
    cal.m_SerialNumber = CQD_String(serialAt == std::u16string::npos ? std::u16string()
                                                                       : lines[1].substr(serialAt + 3, 255));
    const int32_t lMin = LabelledNumber(lines[2]), lMax = LabelledNumber(lines[3]);
    const int32_t cMin = LabelledNumber(lines[4]), cMax = LabelledNumber(lines[5]);
    const int32_t cells = LabelledNumber(lines[6]);
    if (!BoundsValid(lMin, lMax, cMin, cMax, cells)) {
        invalid = true;
        return false;
    }
    Imageur& im = cal.m_Imageur1;
    SetBounds(im, lMin, lMax, cMin, cMax);
    // One line is needed per pixel and per cell. At least seven lines are known to exist, so the
    // subtraction cannot wrap below 0.
    const int64_t pixels = im.PixelMapSize();
    if (uint64_t(pixels) + uint64_t(cells) > lines.size() - 7)
        return false;
    if (!AllocateModel(cal, cells))
        return false;
    bool ok = true;
    size_t at = 7;
    const int32_t columns = cMax - cMin + 1;
    for (int32_t l = 0; l < im.NbLines; ++l) {
        for (int32_t c = 0; c < columns; ++c, ++at) {
            const std::vector<int64_t> v = Integers(lines[at], 3);
            // The first two integers must be present but are not used; the third is the map value.
            // A bad line fails the read, yet the loop goes on and `at` still advances.
            if (v.size() < 3 || v[2] < 0 || v[2] > cells) {
                ok = false;
                continue;
            }
            im.mIndexTr[int64_t(c) * im.NbLines + l] = uint8_t(v[2]);
        }
    }
    for (int32_t q = 0; q < cells; ++q, ++at) {
        Quadri& cell = im.Quadri1[q];
        const std::u16string& line = lines[at];
        // An integer, then the eight coefficients.
        CQD_String rest;
        // Skips leading blanks and the first word, which is neither checked nor kept.
        size_t i = 0;
        while (i < line.size() && line[i] == u' ')
            ++i;
        while (i < line.size() && line[i] != u' ')
            ++i;
        double a[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        size_t k = 0;
        while (k < 8 && i < line.size()) {
            while (i < line.size() && line[i] == u' ')
                ++i;
            const size_t start = i;
            while (i < line.size() && line[i] != u' ')
                ++i;
            // An empty word means the line ended early. Then k stays below 8 and the read fails.
            if (start == i || !CQD_String(line.substr(start, i - start)).ToDouble(a[k]))
                break;
            ++k;
        }
        if (k < 8)
            ok = false;
        cell.a1 = a[0], cell.a2 = a[1], cell.a3 = a[2], cell.a4 = a[3];
        cell.a5 = a[4], cell.a6 = a[5], cell.a7 = a[6], cell.a8 = a[7];
        // The text form has no b coefficients, and m_QuadsLoaded keeps the false from Prepare.
        cell.b1 = cell.b2 = cell.b3 = cell.b4 = 0;
    }
    return ok;
}

} // namespace
} // namespace calfile

using namespace calfile;

bool ReadLegacyCalibration(CQD_Calibration& cal, const CQD_String& fileName, bool showErrors)
{
    // The reset comes before the file is opened, so even a missing file leaves the calibration
    // cleared.
    Prepare(cal);
    const CQD_String path = ResolveCalibrationPath(fileName);
    cal.m_FileName = fileName;
    platform::File file;
    platform::FileError error;
    if (!file.open(path, platform::File::modeRead | platform::File::typeBinary, &error)) {
        if (showErrors)
            platform::reportFileError(error);
        return false;
    }
    FileInput in(file);
    char start[3];
    bool invalid = false;
    bool ok;
    if (in.Read(start, 3) && std::memcmp(start, "CAL", 3) == 0) {
        ok = ReadBinary(cal, in, showErrors, invalid);
    } else {
        // The three bytes already read belong to the text. Rewinding also clears the end flag that
        // a file shorter than three bytes has set.
        in.Rewind();
        ok = ReadText(cal, in, showErrors, invalid);
    }
    file.close();
    // Only contradictory contents lead to this box. An unknown sensor has shown its own by now,
    // and a file cut short shows none.
    if (invalid && showErrors)
        ShowInvalidFile(fileName, path);
    if (!ok)
        return false;
    Complete(cal);
    return true;
}

// The checks come before `out` is cleared, so a refused calibration leaves the caller's bytes as
// they were. For 10 lines, 20 columns, 2 cells and no dead pixels the result is 32 + 200 + 128 +
// 12 + 64 + 4 = 440 bytes.
bool EncodeCalibrationCAL4(const CQD_Calibration& cal, std::vector<uint8_t>& out)
{
    const int32_t code = LegacyCodeOfModel(cal.m_ModelNumber);
    int32_t serial = 0;
    const Imageur& im = cal.m_Imageur1;
    if (code == 0 || !ParseSerial(cal.m_SerialNumber, serial) || !im.mIndexTr || im.NbQuadri < 0 ||
        (im.NbQuadri > 0 && !im.Quadri1) || im.PixelMapSize() == 0)
        return false;
    out.clear();
    ByteWriter w(out);
    w.Bytes("CAL4", 4);
    w.I32(code);
    w.I32(serial);
    w.I32(im.LMin);
    w.I32(im.LMax);
    w.I32(im.CMin);
    w.I32(im.CMax);
    w.I32(im.NbQuadri);
    const int32_t lines = im.LMax - im.LMin + 1, columns = im.CMax - im.CMin + 1;
    // Undoes the reordering of ReadBinary: held column after column, written line after line.
    for (int32_t l = 0; l < lines; ++l) {
        for (int32_t c = 0; c < columns; ++c)
            w.U8(im.mIndexTr[int64_t(c) * lines + l]);
    }
    for (int32_t q = 0; q < im.NbQuadri; ++q) {
        const Quadri& c = im.Quadri1[q];
        for (double v : {c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, c.a7, c.a8})
            w.F64(v);
    }
    w.U8(cal.m_CalibratedDay);
    w.U8(cal.m_CalibratedMonth);
    w.I32(cal.m_CalibratedYear);
    w.U8(cal.m_CertifiedDay);
    w.U8(cal.m_CertifiedMonth);
    w.I32(cal.m_CertifiedYear);
    for (int32_t q = 0; q < im.NbQuadri; ++q) {
        const Quadri& c = im.Quadri1[q];
        for (double v : {c.b1, c.b2, c.b3, c.b4})
            w.F64(v);
    }
    // When either array is missing the count is written as 0 and no pairs follow, so count and
    // contents agree.
    const bool dead = im.NbDeadPixels > 0 && im.DeadPixelFirst && im.DeadPixelSecond;
    w.I32(dead ? im.NbDeadPixels : 0);
    for (int32_t i = 0; dead && i < im.NbDeadPixels; ++i) {
        w.I32(im.DeadPixelFirst[i]);
        w.I32(im.DeadPixelSecond[i]);
    }
    return true;
}

bool WriteCalibrationFileCAL4(CQD_Calibration& cal, const CQD_String& fileName, bool showErrors)
{
    const CQD_String path = ResolveCalibrationPath(fileName);
    cal.m_FileName = fileName;
    std::vector<uint8_t> bytes;
    // Encoding comes first, so a calibration this format cannot hold never reaches the file. Both
    // kinds of failure show the same box.
    if (!EncodeCalibrationCAL4(cal, bytes) || !ReplaceFileContents(path, bytes.data(), bytes.size())) {
        if (showErrors)
            ShowInvalidFile(fileName.empty() ? CQD_String(path) : fileName, path);
        return false;
    }
    return true;
}
