// CQD_CBQFile: CWQ blocks 2, 3, 53, 54 and 4, the writers, the lazy stripe reads and the ".cw~" revert.
#include "framework/scandata/cbq_file.h"

#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_reference.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Copies the bytes instead of casting the pointer, because fields lie at unaligned offsets: in
// 13-byte records the second one starts at an odd address if the first starts at an even one. The
// value is taken in the machine's own byte order.
template <class T> T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Returns the position just after the value, so that successive fields can be written by chaining
// the calls.
template <class T> uint8_t* store(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
}

// The float buffer shared by all CBQ stripes (one thread); back to its static storage when a file dies.
struct FloatBuffer {
    // Serves stripes of up to 255 points without an allocation; a larger stripe moves the buffer
    // to the grown array.
    _S_fPoint fixed[255];
    std::unique_ptr<_S_fPoint[]> grown;
    size_t capacity = 255;
    _S_fPoint* data() { return grown ? grown.get() : fixed; }
    // Both members have to change together: a larger capacity left over the fixed array would let
    // ReadStripeFloatPoints write past its 255 entries.
    void reset()
    {
        grown.reset();
        capacity = 255;
    }
};
FloatBuffer& floatBuffer()
{
    static FloatBuffer buffer;
    return buffer;
}

// Hands out a reference so that SetStripeNotifier can assign through it. The function is null
// until one is set, and is shared by all files of the process.
CQD_StripeNotifier& notifier()
{
    static CQD_StripeNotifier function = nullptr;
    return function;
}

// Points from a list's block are taken to be camera points, which spares a dynamic_cast for each
// point. Other points are tested, and one that is not a camera point gets tag 1.
uint8_t tagOf(const CQD_Point* point, bool fromBlock)
{
    if (fromBlock)
        return static_cast<const CQD_CameraPoint*>(point)->tag;
    const auto* camera = dynamic_cast<const CQD_CameraPoint*>(point);
    return camera ? camera->tag : 1;
}

// Looks at the owner's write bit of a regular file. A missing file or a failing status query
// counts as not writable.
bool writable(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::is_regular_file(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

} // namespace

const platform::RuntimeClass CQD_CBQFile::runtimeClass("CQD_CBQFile", 2, true, &CQD_CBQFile::CreateObject,
                                                       &CQD_File::runtimeClass);

CQD_CBQFile::CQD_CBQFile() = default;
CQD_CBQFile::CQD_CBQFile(const CQD_String& path, void* owner) : CQD_File(owner) { m_path = path; }
// The buffer is shared, so the death of one file also ends the life of a grown array that a stripe
// of another file handed out. Callers must not keep float pointers beyond that.
CQD_CBQFile::~CQD_CBQFile() { floatBuffer().reset(); }

std::unique_ptr<platform::Object> CQD_CBQFile::CreateObject() { return std::make_unique<CQD_CBQFile>(); }
const platform::RuntimeClass* CQD_CBQFile::GetRuntimeClass() const { return &runtimeClass; }
void CQD_CBQFile::SetStripeNotifier(CQD_StripeNotifier function) { notifier() = function; }
size_t CQD_CBQFile::FloatBufferCapacity() { return floatBuffer().capacity; }

// Does nothing unless there is both an owner and a registered function. The block position tells
// the owner which stripe was read.
void CQD_CBQFile::NotifyOwner(int32_t blockPosition) const
{
    if (m_owner && notifier())
        notifier()(m_owner, QD_STRIPE_READ_MESSAGE, 0, blockPosition);
}

// Creating writes the file header and stops there; the caller goes on with WriteHeaderBlock, the
// stripes and UpdateHeader. Otherwise the blocks are read, which builds the stripe list without
// loading the points.
bool CQD_CBQFile::Open(unsigned flags, platform::FileError* error)
{
    if (!CQD_File::Open(flags, error))
        return false;
    if (flags & platform::File::modeCreate) {
        uint8_t header[headerSize] = {};
        std::memcpy(header, "CWQ_____________", 16);
        header[18] = 1;
        return WriteHeader(header);
    }
    // A block in the wrong order fails the opening even if ReadBlocks reports success. Stripes
    // accepted before that point stay in the list.
    const bool ok = ReadBlocks() && !m_outOfOrder;
    // Entries left for stripes the header announced but the file does not hold would be null.
    if (m_stripes)
        m_stripes->SetSize(size_t(m_stripesRead));
    return ok;
}

// The payload is six floats for the box, the point total at 24, the stripe count at 28 and a float
// at 32, 36 bytes in all. A header arriving after the first stripe is refused, because the list
// has already been sized by the earlier one.
bool CQD_CBQFile::OnCBQHeaderBlock(uint32_t length, const uint8_t* p)
{
    if (m_version != 1 || length < 36 || m_stripes)
        return false;
    // WriteHeaderBlock leaves both numbers at zero, so a file whose header was never completed by
    // UpdateHeader is refused here. Writing the comparison as !(marker > 0) also turns away a NaN.
    const int32_t total = load<int32_t>(p + 24), count = load<int32_t>(p + 28);
    const float marker = load<float>(p + 32);
    // A negative count would size the stripe list from a wrapped value.
    if (total <= 0 || count <= 0 || !(marker > 0))
        return false;
    float f[6];
    std::memcpy(f, p, sizeof f);
    m_box = std::make_unique<CQD_Box>(CQD_Point(f[0], f[1], f[2]), CQD_Point(f[3], f[4], f[5]));
    // This is the announced count for now; each accepted stripe block replaces it with the number
    // read so far.
    m_PointTotal = total;
    m_StripeCount = count;
    m_headerRead = true;
    return true;
}

// The payload is a matrix of 128 bytes, a 16-bit point count and 13 bytes per point. Just the
// position, count and matrix are kept; the points are read from the file when a stripe is asked
// for them.
bool CQD_CBQFile::OnCBQStripeBlock(uint32_t length, const uint8_t* p)
{
    if (m_version != 1 || length < 130)
        return false;
    // The header's count sizes the stripe list, so a stripe cannot be placed before the header has
    // been read.
    if (!m_headerRead) {
        m_outOfOrder = true;
        return false;
    }
    // For example, 2,000 points need 130 + 26,000 = 26,130 bytes. A longer block is accepted, a
    // shorter or empty one is not.
    const uint16_t n = load<uint16_t>(p + 128);
    if (n == 0 || 130ull + 13ull * n > length)
        return false;
    if (!m_stripes) {
        // The count is the file's word: no more entries than stripe blocks the rest of the file can hold.
        const uint64_t smallest = blockHeaderSize + 130 + 13;
        // The cursor stands at the payload, so adding the block header's size counts from this
        // block's start. With 6 bytes of block header the smallest block has 149 bytes: 1,490
        // bytes left give 10 + 1 = 11 entries, even if the header announces millions.
        const uint64_t room = (uint64_t(m_fileSize) - m_cursor + blockHeaderSize) / smallest + 1;
        m_stripes = std::make_unique<CQD_ListStripe>(size_t(std::min<uint64_t>(uint64_t(m_StripeCount), room)));
        m_stripesRead = 0;
    }
    if (size_t(m_stripesRead) >= m_stripes->GetSize()) {
        m_outOfOrder = true; // more stripe blocks than the header announced
        return false;
    }
    // The cursor is the payload's position and becomes the stripe's key for all later reads: the
    // matrix at +0, the count at +128, the records at +130. The file index counts from 1.
    auto stripe = std::make_unique<CQD_CBQStripe>(this, int32_t(m_cursor), n, m_stripesRead + 1);
    double matrix[16];
    std::memcpy(matrix, p, sizeof matrix);
    stripe->SetMatrix(matrix);
    m_stripes->GetAt(size_t(m_stripesRead)) = std::move(stripe);
    ++m_stripesRead;
    // The list was sized above, so lowering the count to the stripes actually read does not affect
    // how many more fit.
    m_StripeCount = m_stripesRead;
    return true;
}

// Holds one vector of three floats per point for the stripe read last, which is why WriteRun puts
// this block straight after its stripe block. Without a stripe before it the order is wrong and
// the opening fails.
bool CQD_CBQFile::OnPointsBlock(uint32_t length, const uint8_t* p)
{
    if (m_version != 1 || length < 2)
        return false;
    if (!m_stripes || m_stripesRead == 0) {
        m_outOfOrder = true;
        return false;
    }
    const uint16_t n = load<uint16_t>(p);
    if (n == 0 || 2ull + 12ull * n > length)
        return false;
    // With no view the block is still checked, but its vectors are not kept.
    if (!m_view)
        return true;
    auto vectors = std::make_unique<CQD_ListPoint>(n, true);
    CQD_CameraPoint* block = vectors->GetBlock();
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t* v = p + 2 + 12 * size_t(i);
        block[i].x = load<float>(v);
        block[i].y = load<float>(v + 4);
        block[i].z = load<float>(v + 8);
    }
    m_stripes->GetStripe<CQD_CBQStripe>(size_t(m_stripesRead - 1))->SetVectors(std::move(vectors));
    return true;
}

bool CQD_CBQFile::OnFlagBlock(uint32_t, const uint8_t* p)
{
    if (m_version != 1)
        return false;
    m_flagByte = p[0];
    return true;
}

// Turns the binary block back into the text lines that WriteCalibrationText parses. Seven bytes
// hold a leading byte and three 16-bit numbers; 23 bytes add two doubles and so a second line. A
// leading 0 means there is nothing to add.
bool CQD_CBQFile::OnCalibrationTextBlock(uint32_t length, const uint8_t* p)
{
    if (m_version != 1 || length < 7)
        return false;
    if (p[0] == 0)
        return true;
    char line[160];
    std::snprintf(line, sizeof line, "%s%d %d %d\n", "CRT_CALIB:", load<int16_t>(p + 1), load<int16_t>(p + 3),
                  load<int16_t>(p + 5));
    m_CalibrationText += platform::fromUtf8(line);
    if (length >= 23) {
        std::snprintf(line, sizeof line, "%s%f %f\n", "CRT_MAP:", load<double>(p + 7), load<double>(p + 15));
        m_CalibrationText += platform::fromUtf8(line);
    }
    return true;
}

// Reserves the block with a zero box and zero counts, which are not known until the stripes are
// written. The payload's position is remembered so that UpdateHeader can fill them in.
bool CQD_CBQFile::WriteHeaderBlock()
{
    if (!WriteBlockHeader(2, 36))
        return false;
    m_headerPayload = m_file->position();
    m_cursor = uint32_t(m_headerPayload);
    uint8_t payload[36] = {};
    store<float>(payload + 32, 45.0f);
    return WriteBytes(payload, sizeof payload);
}

// The count stored is the number of stripe blocks this object wrote when it wrote any: a reader
// sizes its stripe list by it, and a line of more than 32000 points spans several blocks.
bool CQD_CBQFile::UpdateHeader(const CQD_Box& box, int32_t pointTotal, int32_t stripeCount)
{
    // Needs an earlier WriteHeaderBlock on this object; until then there is no payload position to
    // write to.
    if (!m_file || !m_file->isOpen() || m_headerPayload < 0)
        return false;
    // Covers the first 32 of the payload's 36 bytes, so the float that WriteHeaderBlock stored at
    // 32 stays as it is.
    uint8_t payload[32];
    uint8_t* q = payload;
    for (double v : {box.p1.x, box.p1.y, box.p1.z, box.p2.x, box.p2.y, box.p2.z})
        q = store<float>(q, float(v));
    q = store<int32_t>(q, pointTotal);
    store<int32_t>(q, m_blocksWritten > 0 ? m_blocksWritten : stripeCount);
    if (m_file->seek(m_headerPayload, platform::File::begin) < 0)
        return false;
    const bool ok = WriteBytes(payload, sizeof payload);
    // Goes back to the end so that a block written after this is appended and does not overwrite
    // the first stripe.
    m_file->seek(0, platform::File::end);
    return ok;
}

// Writes one stripe block from points[first] to points[first + n - 1] and, on request, their
// vector block. The caller keeps n within maxPointsPerBlock, since the count field has 16 bits.
// fromBlock promises that the entries are camera points, as tagOf relies on.
bool CQD_CBQFile::WriteRun(const std::vector<CQD_Point*>& points, size_t first, size_t n, const CQD_Matrix& matrix,
                           bool withVectors, bool fromBlock)
{
    // The block's head and payload in one buffer kept between runs: one write a block, no clearing.
    const size_t length = 130 + 13 * n;
    std::vector<uint8_t>& buffer = m_writeBuffer;
    buffer.resize(blockHeaderSize + length);
    uint8_t* q = buffer.data();
    q = store<uint16_t>(q, uint16_t(3));
    q = store<uint32_t>(q, uint32_t(length));
    std::memcpy(q, matrix.m, 128);
    q = store<uint16_t>(q + 128, uint16_t(n));
    for (size_t i = first; i < first + n; ++i) {
        const CQD_Point* p = points[i];
        const float xyz[3] = {float(p->x), float(p->y), float(p->z)};
        std::memcpy(q, xyz, 12);
        q[12] = tagOf(p, fromBlock);
        q += 13;
    }
    if (!WriteBytes(buffer.data(), buffer.size()))
        return false;
    // Counts stripe blocks alone, and only once written: UpdateHeader stores this number and a
    // reader checks its stripes against it, so vector blocks must stay out of it.
    ++m_blocksWritten;
    if (!withVectors)
        return true;
    const size_t vectorLength = 2 + 12 * n;
    // The stripe block has already gone out, so its buffer can be used again for the vectors.
    buffer.resize(blockHeaderSize + vectorLength);
    q = buffer.data();
    q = store<uint16_t>(q, uint16_t(53));
    q = store<uint32_t>(q, uint32_t(vectorLength));
    q = store<uint16_t>(q, uint16_t(n));
    for (size_t i = first; i < first + n; ++i) {
        // A point without a normal gets a zero vector, so that entry i still belongs to record i
        // of the stripe block.
        const auto* shaded = dynamic_cast<const CQD_ShadedCameraPoint*>(points[i]);
        const _S_fPoint v = shaded ? shaded->normal : _S_fPoint{};
        q = store<float>(q, v.x);
        q = store<float>(q, v.y);
        q = store<float>(q, v.z);
    }
    return WriteBytes(buffer.data(), buffer.size());
}

// Applies the file's reference to the caller's own points, so the list is changed when this
// returns. Passing the same list twice would transform it twice.
bool CQD_CBQFile::WriteStripe(CQD_ListPoint& points, const CQD_Matrix& matrix, bool withVectors)
{
    const size_t total = points.GetSize();
    std::vector<CQD_Point*> entries(total);
    for (size_t i = 0; i < total; ++i) {
        entries[i] = points.GetAt(i);
        if (m_reference)
            m_reference->Apply(*entries[i]);
    }
    size_t first = 0, remaining = total;
    bool ok = true;
    do {
        // With 32,000 points a block, a line of 70,000 is written as 32,000, 32,000 and 6,000,
        // each block repeating the same matrix.
        const size_t n = std::min<size_t>(remaining, maxPointsPerBlock);
        ok = WriteRun(entries, first, n, matrix, withVectors, points.HasBlock());
        remaining -= n;
        first += n;
    } while (ok && remaining > 0);
    return ok;
}

// Copies the source's stripes with their matrices and then completes the header, so
// WriteHeaderBlock must have been called on this file. Missing and empty stripes are skipped. A
// source without a list counts as success and leaves the header alone; a list that yields no
// points is a failure.
bool CQD_CBQFile::WriteStripesOf(CQD_File& source)
{
    CQD_ListStripe* list = source.GetStripeList();
    if (!list)
        return true;
    std::unique_ptr<CQD_Box> box;
    int64_t pointsWritten = 0;
    // The difference from this number shows whether this call wrote a block.
    const int32_t blocksBefore = m_blocksWritten;
    bool ok = true;
    for (size_t s = 0; s < list->GetSize() && ok; ++s) {
        CQD_Stripe* stripe = list->GetStripe(s);
        if (!stripe)
            continue;
        std::unique_ptr<CQD_ListPoint> points = stripe->GetPoints();
        if (!points || points->GetSize() == 0)
            continue;
        CQD_Matrix matrix;
        stripe->GetMatrix(matrix);
        // These pointers refer into points, which therefore has to live until the stripe's last
        // run is written.
        std::vector<CQD_Point*> entries(points->GetSize());
        for (size_t i = 0; i < entries.size(); ++i) {
            CQD_Point* p = points->GetAt(i);
            entries[i] = p;
            // The first point starts the box, so the origin is not drawn into it. Coordinates are
            // narrowed to float first, because that is how the records store them.
            if (!box)
                box = std::make_unique<CQD_Box>(CQD_Point(float(p->x), float(p->y), float(p->z)),
                                                CQD_Point(float(p->x), float(p->y), float(p->z)));
            else
                box->AddFloatPoint(float(p->x), float(p->y), float(p->z));
        }
        for (size_t first = 0; first < entries.size() && ok; first += maxPointsPerBlock) {
            const size_t n = std::min<size_t>(entries.size() - first, maxPointsPerBlock);
            ok = WriteRun(entries, first, n, matrix, false, points->HasBlock());
            if (ok)
                pointsWritten += int64_t(n);
        }
    }
    const int32_t blocks = m_blocksWritten - blocksBefore;
    if (!ok || pointsWritten == 0 || blocks == 0 || !box)
        return false;
    // The header's total is a signed 32-bit field, so a larger sum is held at INT32_MAX instead of
    // wrapping to a negative number that a reader would refuse.
    return UpdateHeader(*box, int32_t(std::min<int64_t>(pointsWritten, INT32_MAX)), blocks);
}

// Moves the caller's points in place by the matrix, if there is one, and keeps those with z >= 0
// afterwards; a NaN fails that test and is dropped too. If nothing is left, no block is written
// and the call succeeds.
bool CQD_CBQFile::WriteStripeFromPoints(CQD_CBQFile& file, CQD_ListPoint& points, const CQD_Matrix* matrix)
{
    std::vector<CQD_Point*> kept;
    for (size_t i = 0; i < points.GetSize(); ++i) {
        CQD_Point* p = points.GetAt(i);
        if (matrix)
            matrix->Apply(*p);
        if (p->z >= 0)
            kept.push_back(p);
    }
    if (kept.empty())
        return true;
    // The block's count is 16 bits wide: more points go into further blocks.
    const CQD_Matrix identity;
    bool ok = true;
    for (size_t first = 0; first < kept.size() && ok; first += maxPointsPerBlock) {
        const size_t n = std::min<size_t>(kept.size() - first, maxPointsPerBlock);
        std::vector<uint8_t> buffer(130 + 13 * n);
        // The points have already been moved, so the block carries the identity; storing the given
        // matrix would describe the same move again.
        std::memcpy(buffer.data(), identity.m, 128);
        uint8_t* q = store<uint16_t>(buffer.data() + 128, uint16_t(n));
        for (size_t i = first; i < first + n; ++i) {
            q = store<float>(q, float(kept[i]->x));
            q = store<float>(q, float(kept[i]->y));
            q = store<float>(q, float(kept[i]->z));
            *q++ = 0;
        }
        if (file.WriteBlockHeader(3, uint32_t(buffer.size()))) {
            ok = file.WriteBytes(buffer.data(), buffer.size());
            if (ok)
                ++file.m_blocksWritten;
        }
    }
    return ok;
}

int CQD_CBQFile::WriteFlagBlock()
{
    if (!WriteBlockHeader(54, 1))
        return 0;
    m_cursor = uint32_t(m_file->position());
    WriteBytes(&m_flagByte, 1);
    return 1;
}

// When both doubles are zero the 7-byte form is written, and reading it back gives no CRT_MAP
// line. Otherwise the block has 7 + 16 = 23 bytes.
bool CQD_CBQFile::WriteCalibrationBlock(int16_t a, int16_t b, int16_t c, double x, double y)
{
    const bool shortForm = x == 0.0 && y == 0.0;
    uint8_t payload[23];
    // The reader ignores a block whose first byte is 0.
    payload[0] = 1;
    uint8_t* q = store<int16_t>(payload + 1, a);
    q = store<int16_t>(q, b);
    q = store<int16_t>(q, c);
    if (!shortForm) {
        q = store<double>(q, x);
        store<double>(q, y);
    }
    const uint32_t length = shortForm ? 7 : 23;
    return WriteBlockHeader(4, length) && WriteBytes(payload, length);
}

// Takes the numbers from lines ended by a line feed, a later line replacing the values of an
// earlier one of its kind. Without a CRT_CALIB line no block is written, even if there is a
// CRT_MAP line, and the call still succeeds.
bool CQD_CBQFile::WriteCalibrationText(const CQD_String& text)
{
    if (text.empty())
        return true;
    const std::string all = platform::toUtf8(text);
    int a = 0, b = 0, c = 0;
    double x = 0, y = 0;
    bool calib = false, map = false;
    size_t start = 0;
    for (size_t lf; (lf = all.find('\n', start)) != std::string::npos; start = lf + 1) {
        const std::string line = all.substr(start, lf - start);
        if (line.find("CRT_CALIB:") != std::string::npos) {
            calib = true;
            if (line.size() > 10)
                std::sscanf(line.c_str() + 10, "%d %d %d", &a, &b, &c);
        } else if (line.find("CRT_MAP:") != std::string::npos) {
            map = true;
            if (line.size() > 8)
                std::sscanf(line.c_str() + 8, "%lf %lf", &x, &y);
        }
    }
    if (!calib)
        return true;
    return WriteCalibrationBlock(int16_t(a), int16_t(b), int16_t(c), map ? x : 0.0, map ? y : 0.0);
}

// p is the position of a stripe block's payload; the count follows the 128 bytes of the matrix. On
// failure n is left unset.
bool CQD_CBQFile::ReadCount(int32_t p, uint16_t& n)
{
    uint8_t bytes[2];
    if (p < 0 || !ReadAt(uint64_t(p) + 128, bytes, 2))
        return false;
    n = load<uint16_t>(bytes);
    return true;
}

// Returns exactly as many points as the block's count says, even if the file ends earlier, or null
// if the count or the records cannot be read. The caller owns the list.
std::unique_ptr<CQD_ListPoint> CQD_CBQFile::ReadStripePoints(int32_t p, bool applyReference)
{
    uint16_t n;
    if (!ReadCount(p, n))
        return nullptr;
    const CQD_Reference* reference = applyReference ? m_reference.get() : nullptr;
    const uint64_t base = uint64_t(p) + 130;
    // The records wholly inside the file, read in one go without a view.
    const uint32_t whole = base + 13 > m_fileSize ? 0 : uint32_t(std::min<uint64_t>(n, (m_fileSize - base) / 13));
    // With a view the records are used where they lie; otherwise the whole ones are copied first.
    // If the count is 100 but 1,000 bytes remain, 76 records are whole and the other 24 points
    // repeat the last of them.
    const uint8_t* records = m_view ? m_view + base : nullptr;
    std::vector<uint8_t> copy;
    if (!records && whole) {
        copy.resize(13 * size_t(whole));
        if (!ReadAt(base, copy.data(), copy.size()))
            return nullptr;
        records = copy.data();
    }
    // Each point made once from its record, the coordinates read straight from it (a copy of the record
    // first would stall on it). Records past the end keep the previous point's values (zero for the
    // first): those of the last whole record.
    const uint8_t* last = whole ? records + 13 * size_t(whole - 1) : nullptr;
    auto list = CQD_ListPoint::MadeBy(n, [&](size_t i) {
        const uint8_t* record = i < whole ? records + 13 * i : last;
        if (!record)
            return CQD_CameraPoint(0, 0, 0, 0);
        return CQD_CameraPoint(load<float>(record), load<float>(record + 4), load<float>(record + 8), record[12]);
    });
    // Runs after all points are made, so the repeated ones are transformed like the rest.
    if (reference)
        for (uint32_t i = 0; i < n; ++i)
            reference->Apply(list->GetBlock()[i]);
    // Leaves the cursor behind the stripe's records, but not beyond the end of a file that was cut
    // short.
    m_cursor = uint32_t(std::min<uint64_t>(base + 13ull * n, m_fileSize));
    return list;
}

// Null means a negative position or a failed read; CQD_CBQStripe::GetMatrix answers that with the
// identity.
std::unique_ptr<CQD_Matrix> CQD_CBQFile::ReadStripeMatrix(int32_t p)
{
    double values[16];
    if (p < 0 || !ReadAt(uint64_t(p), values, sizeof values))
        return nullptr;
    m_cursor = uint32_t(p) + 128;
    return std::make_unique<CQD_Matrix>(values);
}

// Gives pointers straight into the view, valid only while it stays open. With a reference set the
// list is empty, because the raw bytes would lack its transformation. Unlike ReadStripePoints this
// stops at the first incomplete record, so there may be fewer entries than the count.
std::vector<const uint8_t*> CQD_CBQFile::GetRecords(int32_t p)
{
    std::vector<const uint8_t*> records;
    uint16_t n;
    if (m_reference || !m_view || !ReadCount(p, n))
        return records;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t at = uint64_t(p) + 130 + 13ull * i;
        if (at + 13 > m_fileSize)
            break;
        records.push_back(m_view + at);
    }
    return records;
}

// The backup sits beside the file: scan.cwq gives scan.cw~ in the same directory.
CQD_String CQD_CBQFile::GetBackupPath() const
{
    CQD_String directory, name, extension;
    m_path.SplitPath(directory, name, extension);
    return directory + name + u".cw~";
}

// The file as it stood before the first edit of this opening, so that a revert can undo the edits.
bool CQD_CBQFile::MakeBackup()
{
    // A second copy in the same opening would already contain the first edits and replace the
    // state a revert needs.
    if (m_backupMade)
        return true;
    platform::File backup;
    platform::FileError error;
    if (!backup.open(GetBackupPath(), platform::File::modeCreate | platform::File::modeWrite, &error)) {
        platform::reportFileError(error);
        return false;
    }
    if (!backup.write(m_view, m_fileSize) || !backup.flush()) {
        platform::reportFileError(backup.lastError());
        return false;
    }
    // Set after the copy has been written and flushed, so a failed attempt is repeated at the next
    // edit and that edit does not go ahead without a backup.
    m_backupMade = true;
    return true;
}

// With no points or no view there is nothing to change and the call succeeds. A read-only view or
// a failed backup refuses the edit before a byte is touched.
bool CQD_CBQFile::UpdateStripePoints(int32_t p, const CQD_ListPoint* points)
{
    uint16_t n;
    if (!ReadCount(p, n))
        return false;
    if (!points || !m_view)
        return true;
    // Editing needs a file opened for writing; a read opening never changes the file.
    if (IsReadOnlyView() || !MakeBackup())
        return false;
    // Marks the file for RevertToBackup, which does nothing without it.
    m_modified = 1;
    m_cursor = uint32_t(p) + 130;
    return WritePointsInPlace(*points, n);
}

// Expects the cursor at the first record and overwrites 12 of each record's 13 bytes, so the tags,
// the count and the file's size stay as they were. Surplus points are ignored, and with fewer
// points the remaining records keep their values.
bool CQD_CBQFile::WritePointsInPlace(const CQD_ListPoint& points, uint32_t recordCount)
{
    uint8_t* view = WritableView();
    if (!view)
        return true;
    const size_t count = std::min<size_t>(points.GetSize(), recordCount);
    for (size_t i = 0; i < count && uint64_t(m_cursor) + 13 <= m_fileSize; ++i) {
        const CQD_Point* point = points.GetAt(i);
        uint8_t* q = view + m_cursor;
        q = store<float>(q, float(point->x));
        q = store<float>(q, float(point->y));
        store<float>(q, float(point->z));
        m_cursor += 13;
    }
    return true;
}

// Fills the shared buffer with the stripe's whole records and returns how many there were. The
// pointer is good until the next call for any stripe, which overwrites the contents, or until a
// file is destroyed.
uint32_t CQD_CBQFile::ReadStripeFloatPoints(int32_t p, const _S_fPoint** buffer)
{
    FloatBuffer& shared = floatBuffer();
    uint16_t n = 0;
    uint32_t count = 0;
    if (m_view && ReadCount(p, n)) {
        // The old contents are dropped, not copied, since they are about to be overwritten. The 50
        // spare entries save allocations among stripes of similar size: after 2,000 points the
        // buffer holds 2,050.
        if (n > shared.capacity) {
            shared.grown = std::make_unique<_S_fPoint[]>(size_t(n) + 50);
            shared.capacity = size_t(n) + 50;
        }
        _S_fPoint* out = shared.data();
        const uint64_t base = uint64_t(p) + 130;
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t at = base + 13ull * i;
            if (at + 13 > m_fileSize)
                break;
            // Twelve bytes are the three coordinates; the tag in the thirteenth is left out.
            std::memcpy(&out[count], m_view + at, 12);
            if (m_reference)
                m_reference->TransformFloatPoint(out[count]);
            ++count;
        }
        NotifyOwner(p);
    }
    // A caller that wants just the count may pass null. Otherwise the pointer is set even if
    // nothing was read, so the count has to be checked before using it.
    if (buffer)
        *buffer = shared.data();
    return count;
}

// Uses the header's box if one was read, otherwise joins the boxes of the stripes and keeps the
// result for later calls. The file owns the box; null means there was nothing to build it from.
CQD_Box* CQD_CBQFile::GetBoundingBox()
{
    if (m_box)
        return m_box.get();
    if (!m_stripes)
        return nullptr;
    for (size_t i = 0; i < m_stripes->GetSize(); ++i) {
        CQD_Stripe* stripe = m_stripes->GetStripe(i);
        const CQD_Box* box = stripe ? stripe->GetBoundingBox() : nullptr;
        if (!box)
            continue;
        if (!m_box)
            m_box = std::make_unique<CQD_Box>(*box);
        else
            m_box->AddBox(*box);
    }
    return m_box.get();
}

bool CQD_CBQFile::RevertToBackup()
{
    if (!m_modified)
        return true;
    // The view has to be given up before the file beneath it is removed and replaced.
    CloseView();
    const std::filesystem::path file(platform::nativePath(m_path));
    const std::filesystem::path backup(platform::nativePath(GetBackupPath()));
    if (writable(file) && writable(backup)) {
        std::error_code ec;
        if (!std::filesystem::remove(file, ec) || ec)
            return false;
        std::filesystem::rename(backup, file, ec);
        if (ec)
            return false;
        // Cleared only once the backup is in place. The backup file has been used up by the
        // rename, so the next edit must make a new one.
        m_modified = 0;
        m_backupMade = false;
    }
    return true;
}

// Storing writes the version, a flag and, if the flag is 1, the linked file's name; loading has to
// take them in the same order. On loading, the file is looked for at its stored path and then by
// its bare name.
void CQD_CBQFile::Serialize(platform::Archive& archive)
{
    CQD_File::Serialize(archive);
    if (archive.IsStoring()) {
        archive.WriteU16(2);
        archive.WriteU32(m_LinkedFile ? 1 : 0);
        if (m_LinkedFile) {
            m_LinkedFileName = m_LinkedFile->GetFileName();
            archive.WriteString(m_LinkedFileName);
        }
        return;
    }
    // Version 1 has no linked file. An unknown version is left at once, with nothing opened and
    // the rest unread.
    const uint16_t version = archive.ReadU16();
    if (version != 1 && version != 2)
        return;
    // Every opening here is a read opening: a path from an archive is never written to.
    CQD_String directory, name, extension;
    m_path.SplitPath(directory, name, extension);
    const CQD_String bare = name + extension;
    if (platform::fileExists(m_path)) {
        if (version == 2)
            m_BackupFound = platform::fileExists(GetBackupPath()) ? 1 : 0;
        Open(0);
    } else if (version == 1) {
        // The bare name is relative to the current directory. On success version 1 turns it into a
        // full path, while version 2 below keeps the bare name; on failure both clear the path.
        m_path = bare;
        if (platform::fileExists(bare) && Open(0))
            m_path = platform::joinPath(platform::currentDirectory(), bare);
        else
            m_path.clear();
    } else {
        m_path = bare;
        if (!platform::fileExists(bare) || !Open(0))
            m_path.clear();
    }
    // Read after the opening whether or not that succeeded, because these values come next in the
    // archive.
    if (version == 2 && archive.ReadU32() != 0)
        m_LinkedFileName = archive.ReadString();
}

// Keeps a plain pointer to the file and a position in it, so a stripe is usable only as long as
// its file lives.
CQD_CBQStripe::CQD_CBQStripe(CQD_CBQFile* owner, int32_t block, int32_t pointCount, int32_t fileIndex)
{
    m_ownerFile = owner;
    m_block = block;
    m_pointCount = pointCount;
    m_fileIndex = fileIndex;
}

std::unique_ptr<CQD_ListPoint> CQD_CBQStripe::GetPoints() { return GetPoints(true); }

// The owner is notified after the read, even when it failed and null is returned.
std::unique_ptr<CQD_ListPoint> CQD_CBQStripe::GetPoints(bool applyReference)
{
    std::unique_ptr<CQD_ListPoint> points = cbqOwner()->ReadStripePoints(m_block, applyReference);
    cbqOwner()->NotifyOwner(m_block);
    return points;
}

std::vector<const uint8_t*> CQD_CBQStripe::GetRecords() { return cbqOwner()->GetRecords(m_block); }

// Sends no notice itself, because ReadStripeFloatPoints already does.
uint32_t CQD_CBQStripe::GetFloatPoints(const _S_fPoint** buffer)
{
    return cbqOwner()->ReadStripeFloatPoints(m_block, buffer);
}

bool CQD_CBQStripe::UpdatePoints(const CQD_ListPoint* points)
{
    const bool ok = cbqOwner()->UpdateStripePoints(m_block, points);
    cbqOwner()->NotifyOwner(m_block);
    return ok;
}

// Always leaves a usable matrix in out: an unreadable one becomes the identity.
void CQD_CBQStripe::GetMatrix(CQD_Matrix& out)
{
    std::unique_ptr<CQD_Matrix> matrix = cbqOwner()->ReadStripeMatrix(m_block);
    if (matrix)
        out = *matrix;
    else
        out.SetIdentity();
}

// Reads the points with the file's reference applied and moves each through the inverse of the
// stripe's matrix. If the matrix cannot be read, GetMatrix supplies the identity and the points
// stay where they are. Null when the points cannot be read.
std::unique_ptr<CQD_ListPoint> CQD_CBQStripe::GetRawPoints()
{
    std::unique_ptr<CQD_ListPoint> points = GetPoints(true);
    if (!points)
        return nullptr;
    CQD_Matrix matrix;
    GetMatrix(matrix);
    CQD_Matrix inverse;
    inverse.RigidInverse(matrix);
    for (size_t i = 0; i < points->GetSize(); ++i)
        inverse.Apply(*points->GetAt(i));
    return points;
}

// Takes over the list and releases one set earlier. OnPointsBlock calls this for the stripe that
// precedes the vector block.
void CQD_CBQStripe::SetVectors(std::unique_ptr<CQD_ListPoint> vectors) { m_ownedList = std::move(vectors); }
