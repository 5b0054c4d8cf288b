// CQD_RWQStripe: lazy reads from the RWQ block, image decoding, conversion and the estimated box.
#include "framework/scandata/rwq_stripe.h"

#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_reference.h"
#include "framework/scandata/image_words.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/scan_calibration.h"

#include <algorithm>
#include <cstring>

namespace {

// The float buffer shared by all RWQ stripes of the module (one thread, as the drawing runs).
struct FloatBuffer {
    // data() uses this array until grown is set. capacity must match whichever array data()
    // returns, since GetFloatPoints relies on it to decide whether the points fit.
    _S_fPoint fixed[255];
    std::unique_ptr<_S_fPoint[]> grown;
    size_t capacity = 255;
    _S_fPoint* data() { return grown ? grown.get() : fixed; }
};
FloatBuffer& floatBuffer()
{
    static FloatBuffer buffer;
    return buffer;
}

} // namespace

CQD_RWQStripe::CQD_RWQStripe() = default;

// Only the offset is kept here. The read flags stay false and m_matrix stays null, so each getter
// goes to the block the first time it is asked.
CQD_RWQStripe::CQD_RWQStripe(CQD_RWQFile* owner, int32_t block, int32_t fileIndex)
{
    m_ownerFile = owner;
    m_block = block;
    m_fileIndex = fileIndex;
}

CQD_RWQStripe::CQD_RWQStripe(CQD_RWQFile* owner, size_t wordCount, const uint16_t* words, double temperature)
{
    m_ownerFile = owner;
    // Offset 0 counts as no block, so the getters do not go to the file; the read flags below say
    // the same for temperature and position.
    m_block = 0;
    if (words)
        m_words.assign(words, words + wordCount);
    m_temperature = temperature;
    m_temperatureRead = true;
    m_positionRead = true;
    // Must come last: the conversion uses the owner's calibration, the words and the temperature
    // set above.
    ComputeXYZ();
}

CQD_RWQStripe::CQD_RWQStripe(CQD_RWQFile* owner, size_t wordCount, const uint16_t* words, const double matrix[16],
                             const double* position, double temperature)
{
    m_ownerFile = owner;
    // The offset the stripe's block would get if it were appended next; 0 without an owner or an
    // open file.
    m_block = owner ? owner->GetEndOffset() : 0;
    if (words)
        m_words.assign(words, words + wordCount);
    m_temperature = temperature;
    m_temperatureRead = true;
    if (matrix)
        m_matrix = std::make_unique<CQD_Matrix>(matrix);
    m_positionRead = true;
    // The owner's axis count decides how many values are read, so position must hold at least that
    // many doubles. Without an owner the length is unknown and the position is dropped.
    if (position && owner) {
        const size_t a = owner->GetAxisCount();
        m_position = std::make_unique<float[]>(std::max<size_t>(a, 1));
        m_positionCount = a;
        for (size_t i = 0; i < a; ++i)
            m_position[i] = float(position[i]);
    }
    // The matrix plays no part in this conversion. Sensor points stay in the sensor frame, and
    // GetPoints applies the matrix later.
    ComputeXYZ();
}

CQD_RWQStripe::CQD_RWQStripe(size_t wordCount, const uint16_t* words, const double matrix[16], const double*,
                             double temperature, const uint8_t* colours, uint16_t count1, uint16_t count2)
{
    m_block = 0;
    if (words)
        m_words.assign(words, words + wordCount);
    m_temperature = temperature;
    m_temperatureRead = true;
    m_positionRead = true;
    if (matrix)
        m_matrix = std::make_unique<CQD_Matrix>(matrix);
    if (colours && (count1 || count2)) {
        // Layout: two 16-bit counts, low byte first, then three bytes per entry, camera 1 before
        // camera 2. Counts 300 and 20 give header bytes 44, 1, 20, 0 and a size of 4 + 3 * 320 =
        // 964. GetListLC takes the array apart the same way.
        m_colours.resize(4 + 3 * (size_t(count1) + count2));
        m_colours[0] = uint8_t(count1);
        m_colours[1] = uint8_t(count1 >> 8);
        m_colours[2] = uint8_t(count2);
        m_colours[3] = uint8_t(count2 >> 8);
        std::memcpy(m_colours.data() + 4, colours, m_colours.size() - 4);
    }
}

CQD_RWQStripe::~CQD_RWQStripe() = default;

// The cast is unchecked. It holds because the constructors accept only a CQD_RWQFile as owner; a
// null owner stays null, and callers test for it.
CQD_RWQFile* CQD_RWQStripe::rwqOwner() const { return static_cast<CQD_RWQFile*>(m_ownerFile); }

// Words in memory win over the block. True guarantees at least one word, so callers may read the
// format in words[0]. Words read from the file are not kept in m_words, so every call on such a
// stripe reads the block again.
bool CQD_RWQStripe::loadWords(std::vector<uint16_t>& words)
{
    if (!m_words.empty()) {
        words = m_words;
        return true;
    }
    if (!rwqOwner() || m_block <= 0)
        return false;
    return rwqOwner()->ReadStripeWords(m_block, words) && !words.empty();
}

// Decodes one camera's image points from the words and, as a side effect, widens that camera's
// record to enclose them. Cameras are numbered 1 and 2; any other number, or a stripe without
// words, gives null.
std::unique_ptr<CQD_ListLC> CQD_RWQStripe::GetListLC(int camera)
{
    if (camera != 1 && camera != 2)
        return nullptr;
    std::vector<uint16_t> read;
    const std::vector<uint16_t>* words = &m_words;
    if (m_words.empty()) {
        if (!loadWords(read))
            return nullptr;
        words = &read;
    }
    // An upper bound, since the decoder needs room before the count is known. The second SetSize
    // cuts the list to the n points really decoded.
    const size_t capacity = ImageWordCapacityFor(*words);
    auto list = std::make_unique<CQD_ListLC>();
    list->SetSize(capacity);
    const size_t n = scandata::DecodeImageWords(words->data(), words->size(), camera, list->GetData(), capacity);
    list->SetSize(n);
    if (!m_colours.empty()) {
        const size_t c1 = m_colours[0] | (m_colours[1] << 8), c2 = m_colours[2] | (m_colours[3] << 8);
        // Camera 2's bytes follow camera 1's. With counts 300 and 20, camera 2 starts at 4 + 900 =
        // 904 and takes 60 bytes, ending exactly at 964.
        const size_t first = 4 + (camera == 1 ? 0 : 3 * c1);
        const size_t count = 3 * (camera == 1 ? c1 : c2);
        if (first + count <= m_colours.size())
            list->colors.assign(m_colours.begin() + std::ptrdiff_t(first),
                                m_colours.begin() + std::ptrdiff_t(first + count));
    }
    CQD_CameraRecord& record = m_cameraRecords[camera - 1];
    const bool format6 = (*words)[0] == 6;
    for (size_t i = 0; i < n; ++i) {
        const _S_point_lc& p = list->GetData()[i];
        // v holds the lowest column, lowest line, highest column and highest line, in that order.
        if (p.line < record.v[1]) record.v[1] = p.line; else if (p.line > record.v[3]) record.v[3] = p.line;
        if (p.column < record.v[0]) record.v[0] = p.column; else if (p.column > record.v[2]) record.v[2] = p.column;
    }
    // For format 6 the lower bounds are forced to 0 whatever the points say, so this must follow
    // the loop.
    if (format6) {
        record.v[0] = 0;
        record.v[1] = 0;
    }
    m_cameraFlags[camera - 1] = 1;
    return list;
}

// The empty test comes first because words[0] selects the format's capacity.
size_t CQD_RWQStripe::ImageWordCapacityFor(const std::vector<uint16_t>& words)
{
    // Every point takes at least one word: a short line never reserves the format's whole capacity.
    return words.empty() ? 0 : std::min(scandata::ImageWordCapacity(words[0]), words.size());
}

// Turns the image points of both cameras into one list through the owner's calibration. A camera
// without an imager is skipped and passed on as null; the result is null only if there is no
// calibration, neither camera gives a list, or the conversion itself returns null.
std::unique_ptr<CQD_ListPoint> CQD_RWQStripe::convert(bool fuse, bool applyAB)
{
    CQD_ScanCalibration* calibration = rwqOwner() ? rwqOwner()->GetCalibration() : nullptr;
    if (!calibration)
        return nullptr;
    std::unique_ptr<CQD_ListLC> lists[2];
    for (int camera = 1; camera <= 2; ++camera)
        if (calibration->HasImager(camera))
            lists[camera - 1] = GetListLC(camera);
    if (!lists[0] && !lists[1])
        return nullptr;
    return calibration->ConvertLaserLine(lists[0].get(), lists[1].get(), GetTemperature(), fuse, applyAB);
}

// A failed conversion stores an empty list instead of null and still sets the flag, so
// GetSensorPoints does not turn to the block afterwards. When a constructor calls this, the
// virtual GetListLC resolves to this class's version.
void CQD_RWQStripe::ComputeXYZ()
{
    std::unique_ptr<CQD_ListPoint> converted = convert(true, true);
    m_sensorPoints = converted ? std::make_unique<CQD_ListFloatPoint>(converted.get())
                               : std::make_unique<CQD_ListFloatPoint>();
    m_sensorPointsRead = true;
}

const CQD_ListFloatPoint* CQD_RWQStripe::GetSensorPoints()
{
    if (!m_sensorPointsRead) {
        // Set before the read, so a read that yields nothing is not tried again. The stripe owns
        // the returned list.
        m_sensorPointsRead = true;
        if (rwqOwner() && m_block > 0)
            m_sensorPoints = rwqOwner()->ReadStripePoints(m_block);
    }
    return m_sensorPoints.get();
}

// For a stripe read from a file, m_positionCount is 0 until this has run, so call it before
// GetPositionCount.
const float* CQD_RWQStripe::GetPosition()
{
    if (!m_positionRead) {
        m_positionRead = true;
        if (rwqOwner() && m_block > 0)
            m_position = rwqOwner()->ReadStripePosition(m_block);
        m_positionCount = m_position ? rwqOwner()->GetAxisCount() : 0;
    }
    return m_position.get();
}

// Only with both flags set are the stored sensor points copied. Any other combination converts the
// image words again, the flags becoming fuse and applyAB.
std::unique_ptr<CQD_ListPoint> CQD_RWQStripe::GetRawPoints(bool stored, bool second)
{
    if (stored && second) {
        const CQD_ListFloatPoint* points = GetSensorPoints();
        if (!points)
            return nullptr;
        return std::make_unique<CQD_ListPoint>(*points);
    }
    return convert(stored, second);
}

void CQD_RWQStripe::GetMatrix(CQD_Matrix& out)
{
    if (!m_matrix)
        m_matrix = (rwqOwner() && m_block > 0) ? rwqOwner()->ReadStripeMatrix(m_block)
                                              : std::make_unique<CQD_Matrix>();
    // Callers get a copy, so machineMatrix can multiply the reference into it without changing the
    // stripe's own matrix.
    out = *m_matrix;
}

CQD_Matrix CQD_RWQStripe::machineMatrix()
{
    CQD_Matrix product;
    GetMatrix(product);
    if (m_ownerFile && m_ownerFile->GetReference())
        product *= *m_ownerFile->GetReference();
    return product;
}

std::unique_ptr<CQD_ListPoint> CQD_RWQStripe::GetPoints()
{
    std::unique_ptr<CQD_ListPoint> points = GetRawPoints(true, true);
    if (!points)
        return nullptr;
    const CQD_Matrix product = machineMatrix();
    // GetRawPoints returned a fresh list, so transforming in place leaves the cached sensor points
    // in the sensor frame.
    if (!product.IsIdentity())
        for (size_t i = 0; i < points->GetSize(); ++i)
            product.Apply(*points->GetAt(i));
    return points;
}

std::unique_ptr<CQD_ListPoint> CQD_RWQStripe::GetPoints(bool) { return GetPoints(); }

std::unique_ptr<CQD_ListPoint> CQD_RWQStripe::ToMachineFrame(const CQD_ListPoint* points)
{
    if (!points)
        return nullptr;
    const CQD_Matrix product = machineMatrix();
    auto out = std::make_unique<CQD_ListPoint>(points->GetSize(), true);
    for (size_t i = 0; i < points->GetSize(); ++i) {
        CQD_Point* target = out->GetAt(i);
        const CQD_Point* source = points->GetAt(i);
        // Only the coordinates are carried over, and the caller's list is left unchanged.
        target->x = source->x;
        target->y = source->y;
        target->z = source->z;
        product.Apply(*target);
    }
    return out;
}

// The result lies in the buffer shared by all stripes: it holds until the next call on any stripe
// or until ReleaseFloatBuffer, so copy what must last longer. With no points it returns 0 but
// still sets the pointer.
uint32_t CQD_RWQStripe::GetFloatPoints(const _S_fPoint** buffer)
{
    FloatBuffer& shared = floatBuffer();
    std::unique_ptr<CQD_ListPoint> points = GetPoints();
    const size_t n = points ? points->GetSize() : 0;
    if (n > shared.capacity) {
        // Old contents are not copied because the loop below rewrites everything. 300 points
        // allocate 350 places, so a following line of 340 fits without a new allocation.
        shared.grown = std::make_unique<_S_fPoint[]>(n + 50);
        shared.capacity = n + 50;
    }
    _S_fPoint* data = shared.data();
    for (size_t i = 0; i < n; ++i) {
        const CQD_Point* p = points->GetAt(i);
        data[i] = _S_fPoint{float(p->x), float(p->y), float(p->z)};
    }
    if (buffer)
        *buffer = data;
    return uint32_t(n);
}

size_t CQD_RWQStripe::FloatBufferCapacity() { return floatBuffer().capacity; }

void CQD_RWQStripe::ReleaseFloatBuffer()
{
    floatBuffer().grown.reset();
    // Must go with the reset: data() is back to the fixed array, and a larger capacity would let
    // the next call write past its end.
    floatBuffer().capacity = 255;
}

// The box is built once, kept, and owned by the stripe. It is an estimate from at most seven
// points, so points between the samples may lie outside it.
CQD_Box* CQD_RWQStripe::GetBoundingBox()
{
    if (m_box)
        return m_box.get();
    std::unique_ptr<CQD_ListPoint> points = GetPoints();
    const size_t n = points ? points->GetSize() : 0;
    if (n > 0) {
        m_box = std::make_unique<CQD_Box>(*points->GetAt(0), *points->GetAt(0));
        m_box->Include(*points->GetAt(n - 1));
        const size_t k = std::min<size_t>(n, 5);
        // For 100 points k is 5 and the step 100 / 7 = 14, so points 14, 28, 42, 56 and 70 join
        // the first and last. Below seven points the step is 0 and only the two end points count.
        const size_t step = n / (k + 2);
        for (size_t i = 1; i <= k; ++i)
            m_box->Include(*points->GetAt(std::min(i * step, n - 1)));
    }
    CQD_ScanCalibration* calibration = rwqOwner() ? rwqOwner()->GetCalibration() : nullptr;
    // Without points the box encloses the laser plane's four corners, moved by the same matrix as
    // points would be. Without a calibration too, the result is null.
    if (!m_box && calibration) {
        CQD_Point corners[4];
        calibration->GetLaserPlaneCorners(corners, false);
        const CQD_Matrix product = machineMatrix();
        for (CQD_Point& c : corners)
            product.Apply(c);
        m_box = std::make_unique<CQD_Box>(corners[0], corners[0]);
        for (int i = 1; i < 4; ++i)
            m_box->Include(corners[i]);
    }
    return m_box.get();
}

// Once a matrix is set here, GetMatrix no longer reads the one in the block. Null leaves the
// present matrix as it is.
void CQD_RWQStripe::SetMatrix(const double matrix[16])
{
    if (!matrix)
        return;
    if (!m_matrix)
        m_matrix = std::make_unique<CQD_Matrix>(matrix);
    else
        std::memcpy(m_matrix->m, matrix, sizeof m_matrix->m);
}

void CQD_RWQStripe::SetPosition(const double* six)
{
    // Set for null too: clearing the position must not make GetPosition fetch the block's values
    // again.
    m_positionRead = true;
    if (!six) {
        m_position.reset();
        m_positionCount = 0;
        return;
    }
    // Six values are always read and stored, whatever the owner's axis count.
    m_position = std::make_unique<float[]>(6);
    m_positionCount = 6;
    for (int i = 0; i < 6; ++i)
        m_position[i] = float(six[i]);
}

double CQD_RWQStripe::ReadTemperature()
{
    if (!m_temperatureRead) {
        // The block is asked at most once; a stripe without a block keeps the value it has, 30.0
        // by default.
        m_temperatureRead = true;
        if (rwqOwner() && m_block > 0)
            m_temperature = rwqOwner()->ReadStripeTemperature(m_block);
    }
    return m_temperature;
}

// Looks at the image words alone, so it needs no calibration, whereas ContainsPoints asks for
// sensor points and may trigger their first read.
bool CQD_RWQStripe::HasImagePoints()
{
    std::vector<uint16_t> words;
    if (!loadWords(words))
        return false;
    return scandata::HasImageWordPoints(words.data(), words.size());
}

bool CQD_RWQStripe::ContainsPoints()
{
    const CQD_ListFloatPoint* points = GetSensorPoints();
    return points && points->GetSize() > 0;
}

const CQD_CameraRecord* CQD_RWQStripe::GetCameraRecord(int camera) const
{
    return &m_cameraRecords[camera == 1 ? 1 : 0];
}
