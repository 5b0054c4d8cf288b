// CQD_RWQFile: blocks 50, 51 and 52, lazy stripe reads, the recording writer and the export to CWQ.
#include "framework/scandata/rwq_file.h"

#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/rwq_stripe.h"
#include "framework/scandata/scan_calibration.h"
#include "platform/paths.h"

#include <cstring>

namespace {

// Reads and writes RWQ recordings: a file header, then blocks made of a 16-bit id, a 32-bit length
// and a payload. On opening, a stripe block only yields a stripe object that knows its offset; the
// ReadStripe methods fetch matrix, position, points or words on demand. Those offsets depend on
// m_version and m_axisCount, so both must be known before a stripe is read. When recording, the
// header block goes out first with provisional counts, stripes are appended, and UpdateHeader
// overwrites the header in place.
template <class T> T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Appends the value's bytes in the machine's own order; load reads them back the same way.
template <class T> void put(std::vector<uint8_t>& out, T v)
{
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}
// Writes the length in bytes, not characters, and no terminator: "AB" becomes 4 followed by two
// 16-bit units.
void putWide(std::vector<uint8_t>& out, const CQD_String& text)
{
    put<uint32_t>(out, uint32_t(2 * text.size()));
    for (char16_t c : text)
        put<uint16_t>(out, uint16_t(c));
}
} // namespace

const platform::RuntimeClass CQD_RWFile::runtimeClass("CQD_RWFile", 1, true, &CQD_RWFile::CreateObject,
                                                      &CQD_File::runtimeClass);
const platform::RuntimeClass CQD_RWQFile::runtimeClass("CQD_RWQFile", 2, true, &CQD_RWQFile::CreateObject,
                                                       &CQD_RWFile::runtimeClass);

std::unique_ptr<platform::Object> CQD_RWFile::CreateObject() { return std::make_unique<CQD_RWFile>(); }
const platform::RuntimeClass* CQD_RWFile::GetRuntimeClass() const { return &runtimeClass; }
std::unique_ptr<platform::Object> CQD_RWQFile::CreateObject() { return std::make_unique<CQD_RWQFile>(); }
const platform::RuntimeClass* CQD_RWQFile::GetRuntimeClass() const { return &runtimeClass; }

CQD_RWQFile::CQD_RWQFile() = default;

CQD_RWQFile::CQD_RWQFile(const CQD_String& path, void* owner) : CQD_RWFile(owner) { m_path = path; }

CQD_RWQFile::~CQD_RWQFile()
{
    m_stripes.reset(); // stripes observe the calibration
}

// The caller keeps ownership. A calibration owned so far is destroyed first, so never pass the
// pointer this object already owns.
void CQD_RWQFile::SetCalibration(CQD_ScanCalibration* calibration)
{
    m_ownedCalibration.reset();
    m_calibration = calibration;
}

void CQD_RWQFile::TakeCalibration(std::unique_ptr<CQD_ScanCalibration> calibration)
{
    // The raw pointer must be taken before the move empties the argument.
    m_calibration = calibration.get();
    m_ownedCalibration = std::move(calibration);
}

int32_t CQD_RWQFile::GetEndOffset() const
{
    if (!m_file || !m_file->isOpen())
        return 0;
    // Capped because offsets in this class are 32-bit.
    return int32_t(std::min<int64_t>(m_file->length(), INT32_MAX));
}

// Reading opens read-only: a raw scan is never changed by looking at it.
bool CQD_RWQFile::Open(unsigned flags, platform::FileError* error)
{
    using F = platform::File;
    // Creating implies write access even if the caller didn't ask for it, since the file header is
    // written straight away.
    const bool create = flags & F::modeCreate;
    unsigned open = F::shareExclusive | (flags & (F::modeCreate | F::modeNoTruncate));
    if (create || (flags & (F::modeWrite | F::modeReadWrite)))
        open |= F::modeReadWrite;
    if (!OpenPlatformFile(open, error, "strReason = '%s'\n"))
        return false;
    m_file->seek(0, F::begin);
    if (create) {
        uint8_t header[headerSize] = {};
        std::memcpy(header, "RWQ_____________", 16);
        header[18] = uint8_t(currentVersion);
        return WriteHeader(header);
    }
    // Without truncation the file is opened as it is: neither header nor blocks are parsed, so no
    // version, counts or stripes are taken from it.
    if (flags & F::modeNoTruncate)
        return true;
    uint8_t header[headerSize];
    bool ok = ReadHeader(header);
    if (ok) {
        // The version is stored low byte first and must be set before ReadBlocks, because the
        // block handlers choose their layout by it.
        m_version = uint16_t(header[18] | (header[19] << 8));
        ok = ReadBlocks();
    }
    return ok;
}

// The payload is 3 bytes, 16 per camera record, two 32-bit counts and six floats for the box: 35 +
// 16 * 2 = 67 bytes for two cameras. Reserved bytes may follow.
bool CQD_RWQFile::OnRWQHeaderBlock(uint32_t length, const uint8_t* p)
{
    if (m_version > currentVersion || length < 3)
        return false;
    const uint8_t declared = p[0];
    // A declared count of 0 still comes with two records; m_cameraCount keeps the 0, so
    // HeaderPayload writes the same form again.
    const size_t c = declared == 0 ? 2 : declared;
    // The file object holds two camera records: a header announcing more is refused.
    if (c > 2 || length < 35 + 16 * c)
        return false;
    m_headerPosition = int32_t(m_cursor);
    m_cameraCount = declared;
    m_axisCount = p[1];
    m_modeByte = p[2];
    for (size_t i = 0; i < c; ++i)
        std::memcpy(m_cameraRecords[i].v, p + 3 + 16 * i, 16);
    const uint8_t* q = p + 3 + 16 * c;
    const uint32_t stripes = load<uint32_t>(q), points = load<uint32_t>(q + 4);
    // Zero counts are what WriteHeaderBlocks leaves before UpdateHeader has run; the box is then
    // meaningless and is not taken.
    if (stripes == 0 || points == 0)
        return true;
    m_stripeCount = stripes;
    m_pointTotal = points;
    const float* f = nullptr;
    float corners[6];
    std::memcpy(corners, q + 8, sizeof corners);
    f = corners;
    m_box = std::make_unique<CQD_Box>(CQD_Point(f[0], f[1], f[2]), CQD_Point(f[3], f[4], f[5]));
    return true;
}

bool CQD_RWQFile::OnCalibrationBlock(uint32_t length, const uint8_t* p)
{
    if (m_version > currentVersion)
        return false;
    // Reading a scan without a calibration object is allowed; the block is simply passed over.
    if (!m_calibration)
        return true;
    if (m_version <= 4) {
        if (length < 20)
            return false;
        const int32_t b1 = load<int32_t>(p + 4), b2 = load<int32_t>(p + 8), b3 = load<int32_t>(p + 12);
        const uint32_t r = load<uint32_t>(p + 16);
        // Widened to 64 bits before subtracting, so extreme bounds can't overflow. Bounds 0..9 and
        // 0..19 give 10 * 20 = 200 table bytes.
        const int64_t rows = int64_t(b3) - b2 + 1, cols = int64_t(b1) - m_calibration->GetTableBound0() + 1;
        if (rows <= 0 || cols <= 0)
            return false;
        const uint64_t t = uint64_t(rows) * uint64_t(cols);
        // Fixed part, table and 128-byte records must all fit: with 200 table bytes and 2 records,
        // 20 + 200 + 256 = 476 bytes.
        if (20 + t + 128ull * r > length)
            return false;
        std::vector<double> records(size_t(r) * 12);
        // Only the first 12 doubles, 96 bytes, of each 128-byte record are used; the stride stays
        // 128.
        for (uint32_t i = 0; i < r; ++i)
            std::memcpy(records.data() + 12 * i, p + 20 + t + 128ull * i, 12 * sizeof(double));
        m_calibration->LoadOldTables(b1, b2, b3, p + 20, size_t(t), records.data(), r, m_version <= 3);
        return true;
    }
    // Identity form: checked for shape, then the toolkit's current calibration is loaded.
    if (length < 20)
        return false;
    // Mirrors WriteCalibrationBlock: three 32-bit date fields, then model and serial, each
    // preceded by its length in bytes.
    const uint32_t m = load<uint32_t>(p + 12);
    if (uint64_t(16) + m + 4 > length)
        return false;
    const uint32_t s = load<uint32_t>(p + 16 + m);
    if (uint64_t(20) + m + s > length)
        return false;
    m_calibration->LoadCurrentCalibration();
    return true;
}

bool CQD_RWQFile::OnRWQStripeBlock(uint32_t, const uint8_t*)
{
    // 129 bytes is the smallest stripe payload, a 128-byte matrix and one byte, so this bounds how
    // many stripes the file can hold.
    if (!m_stripes) {
        // The header's count is a hint only: never reserve more than the file's blocks could fill.
        const uint64_t room = m_fileSize / (blockHeaderSize + 129) + 1;
        const uint64_t step = m_stripeCount ? std::min<uint64_t>(m_stripeCount, room) : 1000;
        m_stripes = std::make_unique<CQD_ListStripe>(CQD_ListStripe::GrowBy{size_t(step)});
    }
    const int32_t index = int32_t(m_stripes->GetSize());
    // The stored offset is that of the block header, not the payload, as ReadBlockLength expects.
    m_stripes->Add(std::make_unique<CQD_RWQStripe>(this, int32_t(m_cursor - blockHeaderSize), index));
    return true;
}

// Takes ownership and adds the stripe to the list before writing. A false result after that means
// it wasn't written, though it stays in the list.
bool CQD_RWQFile::AddStripe(std::unique_ptr<CQD_Stripe> stripe, bool keepInMemoryOnly)
{
    if (!stripe)
        return false;
    if (!m_stripes)
        m_stripes = std::make_unique<CQD_ListStripe>(CQD_ListStripe::GrowBy{1000});
    CQD_Stripe* added = stripe.get();
    m_stripes->Add(std::move(stripe));
    if (keepInMemoryOnly)
        return true;
    auto* rwq = dynamic_cast<CQD_RWQStripe*>(added);
    return rwq && WriteStripeBlock(*rwq);
}

// Only memory is released; the file keeps its blocks, and the next stripe added starts a new list.
void CQD_RWQFile::DeleteStripes() { m_stripes.reset(); }

// The size must not depend on withBox, because UpdateHeader writes this payload over the one
// WriteHeaderBlocks left. Without a box the six floats are zero.
std::vector<uint8_t> CQD_RWQFile::HeaderPayload(bool withBox) const
{
    const size_t c = m_cameraCount == 0 ? 2 : std::min<size_t>(m_cameraCount, 2);
    std::vector<uint8_t> out;
    out.push_back(m_cameraCount);
    out.push_back(m_axisCount);
    out.push_back(m_modeByte);
    for (size_t i = 0; i < c; ++i)
        for (float v : m_cameraRecords[i].v)
            put<float>(out, v);
    put<uint32_t>(out, m_stripeCount);
    put<uint32_t>(out, m_pointTotal);
    float corners[6] = {};
    if (withBox && m_box) {
        const CQD_Point& a = m_box->p1;
        const CQD_Point& b = m_box->p2;
        const float values[6] = {float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z)};
        std::memcpy(corners, values, sizeof corners);
    }
    for (float v : corners)
        put<float>(out, v);
    // Three axes and two cameras give 3 zero bytes; no axis and one camera would give -1, hence
    // the clamp.
    const int reserved = int(m_axisCount) + int(c) - 2;
    out.resize(out.size() + size_t(std::max(reserved, 0)), 0);
    return out;
}

bool CQD_RWQFile::WriteHeaderBlocks()
{
    const std::vector<uint8_t> payload = HeaderPayload(false);
    if (!WriteBlockHeader(50, uint32_t(payload.size())))
        return false;
    // Remembered so that UpdateHeader can return to the payload without touching the block header
    // before it.
    m_headerPosition = int32_t(m_file->position());
    if (!WriteBytes(payload.data(), payload.size()))
        return false;
    // Must come before the name block: WriteCalibrationBlock extends m_name, and the name block
    // stores the result.
    const bool calibration = WriteCalibrationBlock();
    const bool names = WriteNameBlock(m_name);
    return calibration && names;
}

bool CQD_RWQFile::WriteCalibrationBlock()
{
    // Without a calibration there is no identity to record.
    if (!m_calibration)
        return true;
    const CQD_String model = m_calibration->GetModelName(), serial = m_calibration->GetSerialNumber();
    // The sensor identity is added to the name: "Part" with model "M" and serial "12" becomes
    // "Part (M-12)". A second call would add it again.
    if (m_calibration->GetSensorType() != 0) {
        if (!m_name.empty())
            m_name += u" (" + model + u"-" + serial + u")";
        else
            m_name = model + u"-" + serial;
    }
    uint32_t day = 0, month = 0, year = 0;
    m_calibration->GetCalibrationDate(day, month, year);
    std::vector<uint8_t> payload;
    put<uint32_t>(payload, day);
    put<uint32_t>(payload, month);
    put<uint32_t>(payload, year);
    putWide(payload, model);
    putWide(payload, serial);
    if (!WriteBlockHeader(51, uint32_t(payload.size())))
        return false;
    return WriteBytes(payload.data(), payload.size());
}

bool CQD_RWQFile::WriteStripeBlock(CQD_RWQStripe& stripe)
{
    CQD_Matrix matrix;
    stripe.GetMatrix(matrix);
    std::vector<uint8_t> payload;
    payload.reserve(160 + stripe.GetWords().size() * 2);
    for (double v : matrix.m)
        put<double>(payload, v);
    const float* position = stripe.GetPosition();
    // Missing axis values are written as 0, because readers locate everything after them by
    // m_axisCount.
    for (size_t i = 0; i < m_axisCount; ++i)
        put<float>(payload, position && i < stripe.GetPositionCount() ? position[i] : 0.0f);
    // Readers step over this byte; it accounts for the 129 rather than 128 in their offsets.
    payload.push_back(1);
    put<double>(payload, stripe.GetTemperature());
    const CQD_ListFloatPoint* points = stripe.GetSensorPoints();
    const uint32_t n = points ? uint32_t(points->GetSize()) : 0;
    put<uint32_t>(payload, n);
    for (uint32_t i = 0; i < n; ++i) {
        const CQD_FloatPoint& p = points->GetAt(i);
        put<float>(payload, p.x);
        put<float>(payload, p.y);
        put<float>(payload, p.z);
        payload.push_back(p.flag);
    }
    for (uint16_t w : stripe.GetWords())
        put<uint16_t>(payload, w);
    // The length precedes the data in the file, which is why the payload is assembled in memory
    // first.
    if (!WriteBlockHeader(52, uint32_t(payload.size())))
        return false;
    return WriteBytes(payload.data(), payload.size());
}

// The counts are recomputed from the list, not added to, so a second call writes the same header.
bool CQD_RWQFile::UpdateHeader()
{
    if (m_stripes && m_stripes->GetSize() > 0) {
        uint64_t points = 0;
        std::unique_ptr<CQD_Box> box;
        for (size_t i = 0; i < m_stripes->GetSize(); ++i) {
            auto* stripe = m_stripes->GetStripe<CQD_RWQStripe>(i);
            if (!stripe)
                continue;
            if (const CQD_Box* b = stripe->GetBoundingBox()) {
                if (!box)
                    box = std::make_unique<CQD_Box>(*b);
                else
                    box->AddBox(*b);
            }
            const size_t cameras = std::min<size_t>(m_cameraCount, 2);
            for (size_t c = 0; c < cameras; ++c) {
                const float* s = stripe->GetCameraRecord(int(c))->v;
                float* f = m_cameraRecords[c].v;
                // A camera record holds two minima, then two maxima, so merging can only widen the
                // window.
                f[0] = std::min(f[0], s[0]);
                f[1] = std::min(f[1], s[1]);
                f[2] = std::max(f[2], s[2]);
                f[3] = std::max(f[3], s[3]);
            }
            const CQD_ListFloatPoint* sensor = stripe->GetSensorPoints();
            points += sensor ? sensor->GetSize() : 0;
        }
        m_stripeCount = uint32_t(m_stripes->GetSize());
        m_pointTotal = uint32_t(std::min<uint64_t>(points, UINT32_MAX));
        if (box)
            m_box = std::move(box);
    }
    // With nothing to record, the provisional header stays and the call still succeeds.
    if (m_stripeCount == 0 || m_pointTotal == 0 || !m_box)
        return true;
    if (!m_file || !m_file->isOpen() || m_headerPosition < 0)
        return false;
    const std::vector<uint8_t> payload = HeaderPayload(true);
    // The end is noted so that writing resumes there; otherwise the next stripe would overwrite
    // the blocks after the header.
    const int64_t end = m_file->length();
    if (m_file->seek(m_headerPosition, platform::File::begin) < 0)
        return false;
    const bool ok = WriteBytes(payload.data(), payload.size());
    m_file->seek(end, platform::File::begin);
    return ok;
}

bool CQD_RWQFile::SaveAsCWQ(const CQD_String& path)
{
    std::unique_ptr<CQD_File> target = CQD_File::CreateFromFile(path, nullptr, kindCBQ);
    auto* cbq = dynamic_cast<CQD_CBQFile*>(target.get());
    if (!cbq)
        return false;
    if (!cbq->Open(platform::File::modeCreate))
        return false;
    // Name and matrix are both attempted, but header and stripes only follow if all before them
    // succeeded. The view is closed either way.
    const bool names = cbq->WriteNameBlock(m_name);
    const bool matrix = cbq->WriteMatrixBlock(m_matrix);
    const bool header = names && matrix && cbq->WriteHeaderBlock();
    const bool stripes = header && cbq->WriteStripesOf(*this);
    cbq->CloseView();
    return names && matrix && header && stripes;
}

// Checks that a stripe block starts at b and ends within the file, so callers can test their
// offsets against length alone. length is only meaningful when the result is true.
bool CQD_RWQFile::ReadBlockLength(int32_t b, uint32_t& length)
{
    uint8_t head[blockHeaderSize];
    if (b < 0 || !ReadAt(uint64_t(b), head, blockHeaderSize) || load<uint16_t>(head) != 52)
        return false;
    length = load<uint32_t>(head + 2);
    return uint64_t(b) + blockHeaderSize + length <= m_fileSize;
}

// Never returns null: on failure the caller gets a default-constructed matrix. The values pass
// through a local array so a failed read can't leave it half filled.
std::unique_ptr<CQD_Matrix> CQD_RWQFile::ReadStripeMatrix(int32_t b)
{
    auto matrix = std::make_unique<CQD_Matrix>();
    uint32_t length;
    if (ReadBlockLength(b, length) && length >= 128) {
        double values[16];
        if (ReadAt(uint64_t(b) + 6, values, sizeof values))
            std::memcpy(matrix->m, values, sizeof values);
    }
    return matrix;
}

// Positions start at 134, after the 6-byte block header and 128-byte matrix. Null means none are
// available, as in version 1 files.
std::unique_ptr<float[]> CQD_RWQFile::ReadStripePosition(int32_t b)
{
    const size_t a = m_axisCount;
    uint32_t length;
    if (m_version == 1 || a == 0 || !ReadBlockLength(b, length) || length < 128 + 4 * a)
        return nullptr;
    auto position = std::make_unique<float[]>(a);
    if (!ReadAt(uint64_t(b) + 134, position.get(), 4 * a))
        return nullptr;
    return position;
}

// The value follows the matrix, the positions and one byte: with 3 axes, 6 + 128 + 12 + 1 = 147
// from the block start. Versions before 6 store none and get 30.0.
double CQD_RWQFile::ReadStripeTemperature(int32_t b)
{
    const size_t a = m_axisCount;
    uint32_t length;
    double t;
    if (m_version < 6 || !ReadBlockLength(b, length) || length < 137 + 4 * a ||
        !ReadAt(uint64_t(b) + 135 + 4 * a, &t, sizeof t))
        return 30.0;
    return t;
}

// Null means no points are recorded or the count couldn't be read; an empty list means a count was
// given but its records don't fit or couldn't be read.
std::unique_ptr<CQD_ListFloatPoint> CQD_RWQFile::ReadStripePoints(int32_t b)
{
    const size_t a = m_axisCount;
    uint32_t length, n;
    if (m_version < 6 || !ReadBlockLength(b, length) || length < 141 + 4 * a ||
        !ReadAt(uint64_t(b) + 143 + 4 * a, &n, sizeof n) || n == 0)
        return nullptr;
    auto list = std::make_unique<CQD_ListFloatPoint>();
    if (141 + 4 * a + 13ull * n > length)
        return list;
    std::vector<uint8_t> records(13ull * n);
    if (!ReadAt(uint64_t(b) + 147 + 4 * a, records.data(), records.size()))
        return list;
    list->SetSize(n);
    CQD_FloatPoint* out = list->GetData();
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = records.data() + 13ull * i;
        out[i] = CQD_FloatPoint(load<float>(r), load<float>(r + 4), load<float>(r + 8), r[12]);
    }
    return list;
}

bool CQD_RWQFile::ReadStripeWords(int32_t b, std::vector<uint16_t>& words)
{
    words.clear();
    uint32_t length;
    if (!ReadBlockLength(b, length))
        return false;
    // d is where the words start within the payload. In version 6 with 3 axes and 100 points it is
    // 129 + 12, then + 12 for temperature and count, + 1300, so 1453.
    uint64_t d = m_version == 1 ? 129 : 129 + 4ull * m_axisCount;
    if (m_version > 5) {
        uint32_t n;
        if (d + 12 > length || !ReadAt(uint64_t(b) + 6 + d + 8, &n, sizeof n))
            return false;
        d += 12 + 13ull * n;
    }
    if (d > length)
        return false;
    // The words fill the rest of the block: a length of 1853 leaves 400 bytes, 200 words. An odd
    // last byte is ignored.
    const size_t count = size_t((length - d) / 2);
    words.resize(count);
    return count == 0 || ReadAt(uint64_t(b) + 6 + d, words.data(), 2 * count);
}

void CQD_RWQFile::Serialize(platform::Archive& archive)
{
    CQD_File::Serialize(archive);
    if (archive.IsStoring()) {
        // After the base class data only a version number is stored; the scan itself stays in its
        // own file.
        archive.WriteU16(2);
        return;
    }
    const uint16_t version = archive.ReadU16();
    if (version != 1 && version != 2)
        return;
    // Opening for reading only: a path from an archive is never written to.
    if (platform::fileExists(m_path)) {
        Open(0);
        return;
    }
    const CQD_String stored = m_path;
    CQD_String directory, name, extension;
    stored.SplitPath(directory, name, extension);
    // If the stored path is gone, the bare file name is tried in the current directory:
    // "C:/scans/a.rwq" becomes "a.rwq". Should that fail too, the stored path is restored.
    m_path = name + extension;
    if (!(platform::fileExists(m_path) && Open(0)))
        m_path = stored;
}
