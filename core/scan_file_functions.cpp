// The scan-file functions of the application object: a client's chain of stripes to a CWQ file and back.
#include "core/toolkit_app.h"

#include "core/include/quenda_core.h"
#include "core/toolkit_error.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/scandata/cbq_file.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

// Converts between a client's linked chain of stripe records and a CWQ file. SaveCWQ checks the
// chain, has WriteChain build a temporary file, then replaces the target with its bytes. LoadCWQ
// opens the file and turns its stripes into records through LoadedStripe, linked in file order.
// The two directions mirror each other: saving multiplies each pose by the positioning matrix and
// tags points by kind, loading multiplies by the inverse and groups points by tag. Loaded records
// are client buffers, released through ClearScan.
constexpr size_t kNameChars = 1024; // the client's name buffer, terminator included
constexpr uint8_t kFirstKind = 1, kSecondKind = 2;

// A private temporary file, removed when this goes out of scope.
class ScratchFile {
public:
    ScratchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenda-cwq-XXXXXX").string();
        // mkstemp creates the file and overwrites the six X's in place, hence the writable string.
        // Only the path is needed, so the descriptor is closed at once; on failure m_path stays
        // empty, which SaveCWQ tests.
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            m_path = pattern;
        }
    }
    ~ScratchFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::u16string wideText(const uint16_t* text)
{
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// The chain's stripes as the file's camera points, tag 1 for the first-kind points and 2 for the rest.
std::unique_ptr<CQD_ListPoint> StripePoints(const QD_ScanStripe& record)
{
    auto list = std::make_unique<CQD_ListPoint>(record.count, false);
    for (uint32_t i = 0; i < record.count; ++i) {
        const double* p = record.points + 3 * size_t(i);
        // With count 5 and firstCount 3, points 0 to 2 get tag 1 and points 3 and 4 get tag 2;
        // secondCount is not read.
        const uint8_t tag = i < record.firstCount ? kFirstKind : kSecondKind;
        if (record.shading) {
            const double* s = record.shading + 3 * size_t(i);
            list->Add(std::make_unique<CQD_ShadedCameraPoint>(p[0], p[1], p[2], tag,
                                                              _S_fPoint{float(s[0]), float(s[1]), float(s[2])}));
        } else {
            list->Add(std::make_unique<CQD_CameraPoint>(p[0], p[1], p[2], tag));
        }
    }
    return list;
}

// Writes the whole chain into a new CWQ file at `path`; false when any block failed.
bool WriteChain(const std::u16string& path, const QD_ScanStripe* first, const CQD_Matrix& positioning,
                const std::u16string& name)
{
    CQD_CBQFile file(path, nullptr);
    if (!file.Open(platform::File::modeCreate | platform::File::modeWrite))
        return false;
    bool ok = file.WriteNameBlock(name) && file.WriteMatrixBlock(positioning.m) && file.WriteHeaderBlock();
    std::unique_ptr<CQD_Box> box;
    int64_t total = 0;
    int32_t stripes = 0;
    for (const QD_ScanStripe* record = first; record && ok; record = record->next) {
        if (record->count == 0)
            continue;
        std::unique_ptr<CQD_ListPoint> points = StripePoints(*record);
        for (uint32_t i = 0; i < record->count; ++i) {
            const double* p = record->points + 3 * size_t(i);
            const CQD_Point corner{float(p[0]), float(p[1]), float(p[2])};
            // The box starts at the first point; starting it at the origin would stretch the
            // extent of a scan lying away from it.
            if (!box)
                box = std::make_unique<CQD_Box>(corner, corner);
            else
                box->AddFloatPoint(float(p[0]), float(p[1]), float(p[2]));
        }
        // LoadedStripe multiplies by the inverse on the right to get the pose back, so the order
        // of the factors must stay matched in both places.
        const CQD_Matrix stripeMatrix = CQD_Matrix(record->pose) * positioning;
        ok = file.WriteStripe(*points, stripeMatrix, record->shading != nullptr);
        total += record->count;
        ++stripes;
    }
    // The header counts the stripe blocks written: a record above 32,000 points spans several. Records
    // without points leave the header empty.
    if (ok && box && total > 0 && stripes > 0)
        ok = file.UpdateHeader(*box, int32_t(total), stripes);
    return ok;
}

bool SaveFailure(const std::u16string& path, const char* why)
{
    platform::log("CQDToolkitApp::SaveCWQ : Impossible to save file %s (%s)\n", platform::toUtf8(path).c_str(), why);
    core::setLastError(QD_ERR_WRITE_ERROR);
    return false;
}

} // namespace

bool CQDToolkitApp::SaveCWQ(const uint16_t* fileName, const QD_ScanStripe* first, const double* positioning,
                            const uint16_t* name)
{
    if (!fileName || !fileName[0] || !positioning) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    const std::u16string path = wideText(fileName);
    uint64_t total = 0;
    size_t records = 0;
    // The chain is checked to its end before any file is touched, so a bad record leaves the
    // existing file as it was. A record without points may have a null pointer, yet it still
    // counts as a record and so does not lead to the deletion below.
    for (const QD_ScanStripe* record = first; record; record = record->next, ++records) {
        if (record->count > 0 && !record->points) {
            core::setLastError(QD_ERR_BAD_PARAMETER);
            return false;
        }
        total += record->count;
    }
    // The header takes the total as int32_t. Summing in 64 bits matters: two records of
    // 3,000,000,000 points make 6,000,000,000, refused here, while a 32-bit sum would wrap to
    // 1,705,032,704 and pass.
    if (total > uint64_t(INT32_MAX)) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    // No record: the scan of that name is no more.
    if (records == 0) {
        std::error_code error;
        const std::filesystem::path file(platform::toUtf8(path));
        // symlink_status looks at the link itself, so a link whose target is gone is also found
        // and removed. Having no file there at all counts as success.
        if (std::filesystem::exists(std::filesystem::symlink_status(file, error)) &&
            !std::filesystem::remove(file, error)) {
            platform::log("CQDToolkitApp::SaveCWQ : Le fichier %s ne peut pas être effacé\n",
                          platform::toUtf8(path).c_str());
            core::setLastError(QD_ERR_WRITE_ERROR);
            return false;
        }
        return true;
    }
    // Only a missing file or a CWQ file of the toolkit's is replaced.
    if (platform::fileExists(path)) {
        std::unique_ptr<CQD_File> existing = CQD_File::CreateFromFile(path, nullptr, CQD_File::kindCBQ);
        if (!existing || existing->GetRuntimeClass() != &CQD_CBQFile::runtimeClass)
            return SaveFailure(path, "not a CWQ file");
    }
    // The target is not written before replaceFile, so a failure in WriteChain leaves the earlier
    // scan in place; the destructor removes the scratch file on every return.
    ScratchFile scratch;
    if (scratch.path().empty())
        return SaveFailure(path, "no temporary file");
    if (!WriteChain(platform::fromUtf8(scratch.path()), first, CQD_Matrix(positioning), wideText(name)))
        return SaveFailure(path, "write failed");
    std::ifstream in(scratch.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One replacement: a reader or a crash sees the old file or the new one whole.
    if (!in.good() && !in.eof())
        return SaveFailure(path, "temporary file unreadable");
    if (!platform::replaceFile(platform::toUtf8(path), bytes))
        return SaveFailure(path, "replace failed");
    return true;
}

namespace {

// One record of the client's chain for a stripe of the file; null when memory is short.
QD_ScanStripe* LoadedStripe(CQD_Stripe& stripe, const CQD_Matrix& inverse)
{
    std::unique_ptr<CQD_ListPoint> points = stripe.GetPoints(false);
    const size_t n = points ? points->GetSize() : 0;
    const CQD_ListPoint* vectors = stripe.GetOwnedList();
    // Shading is taken only when there is one vector per point, because the loop below reads both
    // lists with the same index.
    const bool shaded = vectors && vectors->GetSize() == n && n > 0;
    auto* record = static_cast<QD_ScanStripe*>(CQDToolkitApp::AllocateClientBuffer(sizeof(QD_ScanStripe)));
    if (!record)
        return nullptr;
    // Zeroing makes next and the buffer pointers null, so ClearScan can take a half-built record,
    // and lets the loop below count up from 0.
    std::memset(record, 0, sizeof *record);
    CQD_Matrix matrix;
    stripe.GetMatrix(matrix);
    const CQD_Matrix pose = matrix * inverse;
    std::memcpy(record->pose, pose.m, sizeof record->pose);
    record->pose[15] = 1.0;
    record->count = uint32_t(n);
    if (n == 0)
        return record;
    record->points = static_cast<double*>(CQDToolkitApp::AllocateClientBuffer(3 * n * sizeof(double)));
    if (shaded)
        record->shading = static_cast<double*>(CQDToolkitApp::AllocateClientBuffer(3 * n * sizeof(double)));
    if (!record->points || (shaded && !record->shading)) {
        QD_ScanStripe* head = record;
        CQDToolkitApp::ClearScan(&head);
        return nullptr;
    }
    // Every point not of the second kind first, then those of the second kind.
    size_t out = 0;
    // Two passes keep the file's order within each kind. Tags 2, 1, 2, 0 come out as points 1, 3,
    // 0, 2 with firstCount 2 and secondCount 2, since a tag other than 2 counts as first kind.
    for (const bool second : {false, true}) {
        for (size_t i = 0; i < n; ++i) {
            const auto* p = static_cast<const CQD_CameraPoint*>(points->GetAt(i));
            if ((p->tag == kSecondKind) != second)
                continue;
            double* q = record->points + 3 * out;
            q[0] = p->x, q[1] = p->y, q[2] = p->z;
            if (shaded) {
                const CQD_Point* v = vectors->GetAt(i);
                double* s = record->shading + 3 * out;
                s[0] = v->x, s[1] = v->y, s[2] = v->z;
            }
            ++out;
            ++(second ? record->secondCount : record->firstCount);
        }
    }
    return record;
}

} // namespace

bool CQDToolkitApp::LoadCWQ(const uint16_t* fileName, QD_ScanStripe** first, double* positioning, uint16_t* name)
{
    if (name)
        name[0] = 0;
    if (first)
        *first = nullptr;
    // The outputs are reset before the file is looked at, so the read-error returns below leave an
    // empty name, a null chain and an identity matrix.
    if (positioning) {
        const CQD_Matrix identity;
        std::memcpy(positioning, identity.m, sizeof identity.m);
    }
    if (!fileName || !fileName[0]) {
        core::setLastError(QD_ERR_READ_ERROR);
        return false;
    }
    const std::u16string path = wideText(fileName);
    // A missing name would give a new, empty file object: nothing to read.
    std::unique_ptr<CQD_File> file =
        platform::fileExists(path) ? CQD_File::CreateFromFile(path, nullptr, CQD_File::kindCBQ) : nullptr;
    if (!file || file->GetRuntimeClass() != &CQD_CBQFile::runtimeClass || !file->Open(platform::File::modeRead)) {
        core::setLastError(QD_ERR_READ_ERROR);
        return false;
    }
    if (name) {
        const std::u16string stored = file->GetName2();
        // A longer name is cut to 1023 characters to leave room for the terminator; the caller's
        // buffer must hold 1024.
        const size_t n = std::min(stored.size(), kNameChars - 1);
        std::copy(stored.begin(), stored.begin() + std::ptrdiff_t(n), name);
        name[n] = 0;
    }
    CQD_Matrix P;
    file->GetMatrix(P.m);
    if (positioning)
        std::memcpy(positioning, P.m, sizeof P.m);
    CQD_Matrix inverse;
    inverse.RigidInverse(P);
    QD_ScanStripe* head = nullptr;
    // Points at the pointer to fill next: head at first, then the last record's next. Records are
    // appended without a search, and a file without stripes leaves head null.
    QD_ScanStripe** link = &head;
    const CQD_ListStripe* stripes = file->GetStripeList();
    for (size_t s = 0; stripes && s < stripes->GetSize(); ++s) {
        CQD_Stripe* stripe = stripes->GetStripe(s);
        if (!stripe)
            continue;
        QD_ScanStripe* record = LoadedStripe(*stripe, inverse);
        if (!record) {
            // The records linked so far are released, and *first is still null from the reset
            // above, so the caller sees no partial chain.
            ClearScan(&head);
            if (name)
                name[0] = 0;
            core::setLastError(QD_ERR_NOT_ENOUGH_MEMORY);
            return false;
        }
        *link = record;
        link = &record->next;
    }
    // Without first nobody would own the chain, so it is released; name and positioning are still
    // delivered.
    if (first)
        *first = head;
    else
        ClearScan(&head);
    return true;
}
