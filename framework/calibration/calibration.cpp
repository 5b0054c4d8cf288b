// The calibration object's life: construction, reset, deep copy, block ownership and the model's INI path.
#include "framework/calibration/calibration.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calibration_random.h"
#include "framework/calibration/line_scratch.h"
#include "framework/calibration/sensor_models.h"
#include "framework/config/hardware_path.h"

#include <climits>
#include <cstring>
#include <ctime>

namespace {

// Builds, empties, copies and releases a calibration, whose bulk data sits in raw blocks owned by
// the object. The default constructor starts from null map pointers and calls Reset; the other two
// delegate to it, then fill the object through Copy or from plain arrays. Cells refer to nodes
// twice, by index in idxNode and by pointer in pNode, and LinkCellNodes rebuilds the pointers from
// the indices once the nodes are in place. Reset does not touch the map placement or the video
// defaults, which the default constructor clears.
constexpr size_t kMapEntries = 1000 * 1000;

// Returns null for a missing source, for a count of 0 or less and when the allocation fails, so a
// caller cannot tell an empty block from a failed copy. Elements are copied by assignment;
// pointers inside them still refer to the source's data.
template <class T>
T* DuplicateBlock(const T* source, long long n)
{
    if (!source || n <= 0)
        return nullptr;
    T* copy = CalAllocArray<T>(n);
    if (copy) {
        for (long long i = 0; i < n; ++i)
            copy[i] = source[i];
    }
    return copy;
}

void FreeImagerBlocks(Imageur& imager)
{
    CalFree(imager.Quadri1);
    CalFree(imager.Quadri2);
    CalFree(imager.Nodes1);
    CalFree(imager.Nodes2);
    CalFree(imager.mIndexTr);
    CalFree(imager.DeadPixelFirst);
    CalFree(imager.DeadPixelSecond);
}

// Sets fields only; the blocks must have been released before, as Reset does, or the counts no
// longer describe them. A range of -1 to -1 spans -1 - (-1) + 1 = 1 line, which agrees with
// NbLines = 1.
void ResetImager(Imageur& imager)
{
    imager.NbDeadPixels = 0;
    imager.UsedLMin = imager.UsedLMax = imager.UsedCMin = imager.UsedCMax = -1;
    for (int i = 0; i < 4; ++i) {
        imager.Corners[i] = CQD_Point(0, 0, 0);
        imager.CornerL[i] = imager.CornerC[i] = 0;
    }
    imager.LMin = imager.LMax = imager.CMin = imager.CMax = -1;
    imager.NbLines = 1;
    imager.NbQuadri = 0;
    imager.NbNodes = 0;
    imager.Temperature1 = imager.Temperature2 = -1000;
}

// Scalars, ranges and corners of an imager; the blocks are duplicated separately.
void CopyImagerFields(Imageur& to, const Imageur& from)
{
    to.NbDeadPixels = from.NbDeadPixels;
    to.UsedLMin = from.UsedLMin;
    to.UsedLMax = from.UsedLMax;
    to.UsedCMin = from.UsedCMin;
    to.UsedCMax = from.UsedCMax;
    for (int i = 0; i < 4; ++i) {
        to.Corners[i] = from.Corners[i];
        to.CornerL[i] = from.CornerL[i];
        to.CornerC[i] = from.CornerC[i];
    }
    to.LMin = from.LMin;
    to.LMax = from.LMax;
    to.CMin = from.CMin;
    to.CMax = from.CMax;
    to.NbLines = from.NbLines;
    to.NbQuadri = from.NbQuadri;
    to.NbNodes = from.NbNodes;
    to.Temperature1 = from.Temperature1;
    to.Temperature2 = from.Temperature2;
}

// Needs CopyImagerFields to have run on the same pair, because the linking uses the counts of the
// target. Old blocks of the target are overwritten, not freed, so they have to be released first.
void DuplicateImagerBlocks(Imageur& to, const Imageur& from)
{
    to.Nodes1 = DuplicateBlock(from.Nodes1, from.NbNodes);
    to.Nodes2 = DuplicateBlock(from.Nodes2, from.NbNodes);
    to.Quadri1 = DuplicateBlock(from.Quadri1, from.NbQuadri);
    to.Quadri2 = DuplicateBlock(from.Quadri2, from.NbQuadri);
    // The duplicated cells still hold pNode pointers into the source's nodes, which would dangle
    // once the source is destroyed; relinking aims them at this object's own copies. If the nodes
    // were not duplicated, the references become null.
    CQD_Calibration::LinkCellNodes(to.Quadri1, to.Quadri1 ? to.NbQuadri : 0, to.Nodes1, to.Nodes1 ? to.NbNodes : 0);
    CQD_Calibration::LinkCellNodes(to.Quadri2, to.Quadri2 ? to.NbQuadri : 0, to.Nodes2, to.Nodes2 ? to.NbNodes : 0);
    to.mIndexTr = DuplicateBlock(from.mIndexTr, from.PixelMapSize());
    to.DeadPixelFirst = DuplicateBlock(from.DeadPixelFirst, from.NbDeadPixels);
    to.DeadPixelSecond = DuplicateBlock(from.DeadPixelSecond, from.NbDeadPixels);
}

// Everything of the video record up to StripeWidth and ModelParameter.
void CopyVideoDefaults(ModelVideoDefaults& to, const ModelVideoDefaults& from)
{
    // Keeps the target's own values for these fields: they are saved, the whole record is
    // assigned, and they are put back. With a DepthOfField of 3 here and 5 in the source, 3
    // remains. A further field to be kept needs a line both before and after the assignment.
    const uint8_t neighbourCount = to.NeighbourCount;
    const bool depthOn = to.DepthOfFieldOn, inclinationOn = to.MaximumInclinationOn;
    const bool isolatedOn = to.IsolatedPointsRemovalOn, exposureOn = to.ExposureToleranceOn;
    const bool widthOn = to.WidthOfFieldOn;
    const uint8_t depth = to.DepthOfField, inclination = to.MaximumInclination, width = to.WidthOfField;
    const uint16_t isolated = to.IsolatedPointsRemoval;
    const int16_t exposure = to.ExposureTolerance;
    to = from;
    to.NeighbourCount = neighbourCount;
    to.DepthOfFieldOn = depthOn;
    to.DepthOfField = depth;
    to.MaximumInclinationOn = inclinationOn;
    to.MaximumInclination = inclination;
    to.IsolatedPointsRemovalOn = isolatedOn;
    to.IsolatedPointsRemoval = isolated;
    to.ExposureToleranceOn = exposureOn;
    to.ExposureTolerance = exposure;
    to.WidthOfFieldOn = widthOn;
    to.WidthOfField = width;
}

} // namespace

// The map pointers must be null before Reset runs, because Reset begins by freeing the blocks. The
// video defaults are cleared bytewise, which requires a plain record without owning members.
CQD_Calibration::CQD_Calibration() : m_MapByte(nullptr), m_MapFloat(nullptr), m_Scratch(std::make_unique<LineScratch>())
{
    std::memset(&m_VideoDefaults, 0, sizeof m_VideoDefaults);
    m_MapU0 = m_MapV0 = 0;
    m_MapUScale = m_MapVScale = 0;
    Reset();
}

// Delegating first gives Copy a valid empty object whose blocks it may free.
CQD_Calibration::CQD_Calibration(const CQD_Calibration& other) : CQD_Calibration()
{
    Copy(other);
}

// Fills the first-temperature blocks of one imager; Nodes2 and Quadri2 stay null. Identity, ranges
// and dates are set before the image model, so the early returns below still leave those filled
// in. The arrays are copied and remain the caller's.
CQD_Calibration::CQD_Calibration(const CQD_String& modelName, int32_t serialNumber, uint32_t cameraSerial,
                                 int32_t imager, double temperature1, int32_t lMin, int32_t lMax, int32_t cMin,
                                 int32_t cMax, int32_t nbQuadri, int32_t nbNodes, const uint8_t* pixelMap,
                                 const double* a, const double* b, const Noeud* nodes, const int32_t* idxNode,
                                 const double* s, const double* t, uint8_t calibratedDay, uint8_t calibratedMonth,
                                 int32_t calibratedYear, uint8_t certifiedDay, uint8_t certifiedMonth,
                                 int32_t certifiedYear, uint8_t abDay, uint8_t abMonth, int32_t abYear,
                                 const CQD_Point& fieldCentre, const CQD_Matrix& matrixAB, uint8_t gain)
    : CQD_Calibration()
{
    m_TypeCapteur = modelName;
    if (const SensorModel* model = FindSensorModelByName(modelName.c_str())) {
        m_ModelNumber = model->type;
        m_Family = CQD_String(std::u16string(model->family));
    } else {
        m_ModelNumber = 0;
        m_Family.clear();
    }
    char serial[16];
    // Pads to at least three digits: 7 becomes 007 and 0 becomes 000, the text tested below for an
    // unprogrammed sensor; 1234 keeps its four digits.
    std::snprintf(serial, sizeof serial, "%03d", int(serialNumber));
    m_SerialNumber = CQD_String::FromUtf8(serial);
    m_CameraSerial = cameraSerial;

    Imageur& im = imager == 2 ? m_Imageur2 : m_Imageur1;
    (imager == 2 ? m_HasImageur2 : m_HasImageur1) = true;
    im.Temperature1 = temperature1;
    im.LMin = lMin;
    im.LMax = lMax;
    im.CMin = cMin;
    im.CMax = cMax;
    im.NbQuadri = nbQuadri > 0 ? nbQuadri : 0;
    im.NbNodes = nbNodes > 0 ? nbNodes : 0;
    // Formed in 64 bits: an inverted or vast range gives no map rather than an overflow.
    const int64_t lines = int64_t(lMax) - lMin + 1;
    im.NbLines = lines > 0 && lines <= INT32_MAX ? int32_t(lines) : 0;

    m_CalibratedDay = calibratedDay;
    m_CalibratedMonth = calibratedMonth;
    m_CalibratedYear = calibratedYear;
    m_CertifiedDay = certifiedDay;
    m_CertifiedMonth = certifiedMonth;
    m_CertifiedYear = certifiedYear;
    m_ABDay = abDay;
    m_ABMonth = abMonth;
    m_ABYear = abYear;
    m_FieldCentre = fieldCentre;
    m_MatrixAB = matrixAB;
    m_Gain = gain;

    // The camera model and unprogrammed sensors carry no image model.
    if (m_ModelNumber == 14 || m_SerialNumber == u"000")
        return;
    if (pixelMap && im.NbLines > 0) {
        im.mIndexTr = CalAllocArray<uint8_t>(im.PixelMapSize());
        if (im.mIndexTr)
            std::memcpy(im.mIndexTr, pixelMap, size_t(im.PixelMapSize()));
    }
    im.Nodes1 = CalAllocArray<Noeud>(im.NbNodes);
    im.Quadri1 = CalAllocArray<Quadri>(im.NbQuadri);
    if (!im.Quadri1)
        return;
    for (int32_t q = 0; q < im.NbQuadri; ++q) {
        Quadri& cell = im.Quadri1[q];
        if (a) {
            // The arrays run cell by cell: the coefficients of cell 3 start at a[24], and its b,
            // s, t, node and index entries at 12.
            const double* v = a + 8 * q;
            cell.a1 = v[0], cell.a2 = v[1], cell.a3 = v[2], cell.a4 = v[3];
            cell.a5 = v[4], cell.a6 = v[5], cell.a7 = v[6], cell.a8 = v[7];
        }
        if (b) {
            const double* v = b + 4 * q;
            cell.b1 = v[0], cell.b2 = v[1], cell.b3 = v[2], cell.b4 = v[3];
        }
        if (s) {
            const double* v = s + 4 * q;
            cell.s1 = v[0], cell.s2 = v[1], cell.s3 = v[2], cell.s4 = v[3];
        }
        if (t) {
            const double* v = t + 4 * q;
            cell.t1 = v[0], cell.t2 = v[1], cell.t3 = v[2], cell.t4 = v[3];
        }
        for (int k = 0; k < 4; ++k) {
            // Without an index array each corner names node 0; where corners share a node, the
            // last one written wins.
            cell.idxNode[k] = idxNode ? idxNode[4 * q + k] : 0;
            const int32_t index = cell.idxNode[k];
            // A shared node is written once per cell; an index outside the grid names no node.
            if (nodes && im.Nodes1 && index >= 0 && index < im.NbNodes)
                im.Nodes1[index] = nodes[4 * q + k];
        }
    }
    LinkCellNodes(im.Quadri1, im.NbQuadri, im.Nodes1, im.Nodes1 ? im.NbNodes : 0);
}

CQD_Calibration::~CQD_Calibration()
{
    FreeBlocks();
}

// Releases data only: counts, ranges and the imager flags keep their values and no longer describe
// what is held, so Reset or a refill has to follow unless the object is being destroyed. Dropping
// the list head destroys the whole chain, as each record owns the next.
void CQD_Calibration::FreeBlocks()
{
    FreeImagerBlocks(m_Imageur1);
    FreeImagerBlocks(m_Imageur2);
    CalFree(m_MapByte);
    CalFree(m_MapFloat);
    m_ExtraRecords.reset();
}

void CQD_Calibration::Reset()
{
    // Blocks still held are released here rather than lost.
    FreeBlocks();
    m_CertifiedDay = m_CertifiedMonth = 0;
    m_CertifiedYear = 0;
    m_Production = false;
    m_TypeCapteur.clear();
    m_DisplayName.clear();
    m_ModelNumber = 0;
    m_Family.clear();
    m_SerialNumber.clear();
    m_CameraSerial = 0;
    m_Gain = 0;
    m_CalibratedDay = m_CalibratedMonth = 0;
    m_CalibratedYear = 0;
    ResetImager(m_Imageur1);
    ResetImager(m_Imageur2);
    m_BiCamera = false;
    m_HasImageur1 = m_HasImageur2 = false;
    m_BiTemperature = false;
    m_FieldCentre = CQD_Point(0, 0, 0);
    m_MatrixAB.SetIdentity();
    m_ABDay = m_ABMonth = 1;
    m_ABYear = 1970;
    m_ABOutOfDate = false;
    m_FromMemory = false;
    m_DecimationStep = 1;
    m_FormatVersion = m_FormatSubVersion = 0;
    m_FileName.clear();
    m_QuadsLoaded = false;
    m_UsedAreaComputed = false;
    m_LearnPending = false;
    m_LearnCounter = 0;
    m_FusionOn = 1;
    m_StripeFilter = 15;
    m_PointFilter = 50;
    m_DepthMaxSq = 0.5 * 0.5 * 0.5;
    m_WidthMaxSq = 0.01;
    m_DistMinSq = 0.0004;
    m_MeanTemperature1 = m_MeanTemperature2 = -1000;
    m_ThermalMode = 0;
    m_ThermalCentre = CQD_Point(0, 0, 0);
    m_CoefFortal = 0.0000235;
    m_AU = m_AV = m_AW = m_BV = m_BW = 0;
    m_SourceLaserU = 0;
    m_SourceLaserV = -100;
    m_PivotA = m_PivotB = 0;
    m_QFactorMax = 100;
    for (double& v : m_FieldLimits)
        v = 0;
    // The seed is the current time, normally in whole seconds, so resets within the same second
    // give the same seed. Constructing an object reseeds too, since each constructor goes through
    // Reset.
    CalSrand(uint32_t(std::time(nullptr)));
}

// A block that cannot be allocated ends up null while its count is still copied, and nothing is
// reported, so users of a copy must test the pointer and not the count alone.
void CQD_Calibration::Copy(const CQD_Calibration& o)
{
    // Copying onto itself has to stop here: FreeBlocks would release the very blocks about to be
    // duplicated.
    if (&o == this)
        return;
    FreeBlocks();
    m_CertifiedDay = o.m_CertifiedDay;
    m_CertifiedMonth = o.m_CertifiedMonth;
    m_CertifiedYear = o.m_CertifiedYear;
    m_TypeCapteur = o.m_TypeCapteur;
    m_DisplayName = o.m_DisplayName;
    m_ModelNumber = o.m_ModelNumber;
    m_Family = o.m_Family;
    m_SerialNumber = o.m_SerialNumber;
    m_CameraSerial = o.m_CameraSerial;
    m_Gain = o.m_Gain;
    CopyVideoDefaults(m_VideoDefaults, o.m_VideoDefaults);
    m_CalibratedDay = o.m_CalibratedDay;
    m_CalibratedMonth = o.m_CalibratedMonth;
    m_CalibratedYear = o.m_CalibratedYear;
    CopyImagerFields(m_Imageur1, o.m_Imageur1);
    CopyImagerFields(m_Imageur2, o.m_Imageur2);
    DuplicateImagerBlocks(m_Imageur1, o.m_Imageur1);
    DuplicateImagerBlocks(m_Imageur2, o.m_Imageur2);
    m_BiCamera = o.m_BiCamera;
    m_HasImageur1 = o.m_HasImageur1;
    m_HasImageur2 = o.m_HasImageur2;
    m_BiTemperature = o.m_BiTemperature;
    m_FieldCentre = o.m_FieldCentre;
    m_MatrixAB = o.m_MatrixAB;
    m_ABDay = o.m_ABDay;
    m_ABMonth = o.m_ABMonth;
    m_ABYear = o.m_ABYear;
    m_FromMemory = o.m_FromMemory;
    m_DecimationStep = o.m_DecimationStep;
    m_FormatVersion = o.m_FormatVersion;
    m_FormatSubVersion = o.m_FormatSubVersion;
    m_FileName = o.m_FileName;
    m_QuadsLoaded = o.m_QuadsLoaded;
    m_UsedAreaComputed = o.m_UsedAreaComputed;
    m_LearnPending = o.m_LearnPending;
    m_LearnCounter = o.m_LearnCounter;
    m_FusionOn = o.m_FusionOn;
    m_StripeFilter = o.m_StripeFilter;
    m_PointFilter = o.m_PointFilter;
    m_DepthMaxSq = o.m_DepthMaxSq;
    m_WidthMaxSq = o.m_WidthMaxSq;
    m_DistMinSq = o.m_DistMinSq;
    m_ThermalMode = o.m_ThermalMode;
    m_ThermalCentre = o.m_ThermalCentre;
    m_CoefFortal = o.m_CoefFortal;
    m_AU = o.m_AU;
    m_AV = o.m_AV;
    m_AW = o.m_AW;
    m_BV = o.m_BV;
    m_BW = o.m_BW;
    m_SourceLaserU = o.m_SourceLaserU;
    m_SourceLaserV = o.m_SourceLaserV;
    m_PivotA = o.m_PivotA;
    m_PivotB = o.m_PivotB;
    m_QFactorMax = o.m_QFactorMax;
    for (int i = 0; i < 8; ++i)
        m_FieldLimits[i] = o.m_FieldLimits[i];

    m_MapByte = DuplicateBlock(o.m_MapByte, kMapEntries);
    m_MapFloat = DuplicateBlock(o.m_MapFloat, kMapEntries);
    // The placement belongs to the maps, so when the source has neither, this object's earlier
    // values stay.
    if (o.m_MapByte || o.m_MapFloat) {
        m_MapU0 = o.m_MapU0;
        m_MapV0 = o.m_MapV0;
        m_MapUScale = o.m_MapUScale;
        m_MapVScale = o.m_MapVScale;
    }
    // Prepending while walking the source reverses the order, as the stored form expects.
    for (const ExtraRecord* r = o.m_ExtraRecords.get(); r; r = r->next.get())
        AddExtraRecord(r->code, r->size, DuplicateBlock(r->data, r->size));

    // Derived again from the copied temperatures rather than copied: 20 and 22 give 21. This must
    // come after CopyImagerFields.
    m_MeanTemperature1 = (m_Imageur1.Temperature1 + m_Imageur2.Temperature1) / 2;
    m_MeanTemperature2 = (m_Imageur1.Temperature2 + m_Imageur2.Temperature2) / 2;
}

bool CQD_Calibration::HasImager(int n) const
{
    if (n == 1)
        return m_HasImageur1;
    if (n == 2)
        return m_HasImageur2;
    return false;
}

// An index outside 0 to nbNodes - 1 gives a null reference, which users of pNode must expect: with
// 4 nodes, index 3 points at the last and index 4 at nothing. The pointers go stale when the node
// block is replaced, so the cells must then be linked again.
void CQD_Calibration::LinkCellNodes(Quadri* cells, int32_t nbQuadri, Noeud* nodes, int32_t nbNodes)
{
    if (!cells)
        return;
    for (int32_t q = 0; q < nbQuadri; ++q) {
        for (int k = 0; k < 4; ++k) {
            const int32_t index = cells[q].idxNode[k];
            cells[q].pNode[k] = nodes && index >= 0 && index < nbNodes ? nodes + index : nullptr;
        }
    }
}

// The old head is moved into the new record before that record becomes the head, so no link is
// lost; adding codes 10, 11 and 12 leaves the list as 12, 11, 10. The block may be null with a
// size above 0, as after a failed duplication in Copy; EncodeCalibration then writes length 0.
void CQD_Calibration::AddExtraRecord(uint16_t code, int32_t size, uint8_t* block)
{
    auto record = std::make_unique<ExtraRecord>();
    record->code = code;
    record->size = size;
    record->data = block;
    record->next = std::move(m_ExtraRecords);
    m_ExtraRecords = std::move(record);
}

// The outputs change in stages. Model number 0 leaves both untouched; a model that is not found or
// has no INI file sets only ModelParameter, to 14; otherwise the path and the built-in defaults
// are filled in. A caller can tell whether a path was found only if it cleared path beforehand.
void CQD_Calibration::GetModelIniPath(CQD_String& path, ModelVideoDefaults& defaults) const
{
    if (m_ModelNumber == 0)
        return;
    defaults.ModelParameter = 14;
    const SensorModel* model = FindSensorModel(m_ModelNumber);
    if (!model || !model->iniFile)
        return;
    CQD_String folder = QD_GetHardwarePath(0);
    // An empty folder names the file alone, never one at the root.
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\')
        folder += u'/';
    path = folder + CQD_String(std::u16string(model->iniFile));
    ApplyBuiltInVideoDefaults(m_ModelNumber, defaults);
}
