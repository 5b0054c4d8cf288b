// The CAL5 writer: records in their fixed order, the map run-length coded, the float map deflated.
#include "framework/calibration/calfile_writer.h"

#include "framework/calibration/calfile_format.h"
#include "framework/calibration/calfile_messages.h"
#include "framework/calibration/calfile_safe_write.h"
#include "framework/calibration/calibration.h"

#include <zlib.h>

namespace calfile {
namespace {

// Turns a calibration into one CAL5 byte image and puts it in place of the old file.
// WriteCalibrationFile resolves the path and has EncodeCalibration build the image in memory, so a
// calibration that cannot be encoded never reaches the file. The encoder writes a magic number and
// then records, each headed by a tag and a byte length fixed before its body, so a changed body
// needs a changed length. Deflate packs the float map in a single zlib call, its buffer sized for
// the worst case, and fails unless the stream was finished.
bool Deflate(const float* map, std::vector<uint8_t>& packed)
{
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return false;
    packed.resize(deflateBound(&stream, kFloatMapBytes));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<float*>(map));
    stream.avail_in = kFloatMapBytes;
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

void WriteImagerRecord(ByteWriter& w, const Imageur& im, uint8_t number, bool first)
{
    const Noeud* nodes = first ? im.Nodes1 : im.Nodes2;
    const Quadri* cells = first ? im.Quadri1 : im.Quadri2;
    // A missing array is written with a count of 0 whatever NbNodes or NbQuadri says, so that the
    // count matches the entries that follow.
    const int32_t nbNodes = nodes ? im.NbNodes : 0;
    const int32_t nbCells = cells ? im.NbQuadri : 0;
    std::vector<PixelRun> runs;
    const bool withMap = first && im.mIndexTr;
    if (withMap)
        runs = EncodeRuns(im.mIndexTr, size_t(im.PixelMapSize()));
    // The length goes out ahead of the body, so it must equal the bytes written below. The fixed
    // part is 1 + 1 + 8 + 4 * 4 + 4 + 4 = 34 bytes, a node 7 * 8 = 56 and a cell 12 * 8 + 4 * 20 =
    // 176: 10 nodes and 4 cells without a map give 34 + 560 + 704 = 1298.
    uint64_t length = kImagerFixedSize + uint64_t(kNodeSize) * nbNodes + uint64_t(kCellSize) * nbCells;
    if (withMap)
        length += 4 + uint64_t(kRunSize) * runs.size();
    w.Record(kTagImager, uint32_t(length));
    w.U8(number);
    w.U8(first ? 1 : 0);
    w.F64(first ? im.Temperature1 : im.Temperature2);
    w.I32(im.LMin);
    w.I32(im.LMax);
    w.I32(im.CMin);
    w.I32(im.CMax);
    if (withMap) {
        w.I32(int32_t(runs.size()));
        for (const PixelRun& run : runs) {
            w.U32(run.length);
            w.U8(run.value);
        }
    }
    w.I32(nbNodes);
    for (int32_t i = 0; i < nbNodes; ++i) {
        const Noeud& n = nodes[i];
        for (double v : {n.ev, n.Q, n.UVW.x, n.UVW.y, n.UVW.z, n.L, n.C})
            w.F64(v);
    }
    w.I32(nbCells);
    for (int32_t q = 0; q < nbCells; ++q) {
        const Quadri& c = cells[q];
        for (double v : {c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, c.a7, c.a8, c.b1, c.b2, c.b3, c.b4})
            w.F64(v);
        const double s[4] = {c.s1, c.s2, c.s3, c.s4}, t[4] = {c.t1, c.t2, c.t3, c.t4};
        for (int k = 0; k < 4; ++k) {
            w.I32(c.idxNode[k]);
            w.F64(s[k]);
            w.F64(t[k]);
        }
    }
}

// Imager records must describe what they hold: sizes that would overflow a record length are refused.
bool ImagerFits(const Imageur& im)
{
    // Counts one run for each pixel, the longest the coded map can get, because the runs are not
    // built yet. Negative counts are taken as 0 here, since cast to unsigned they would be huge,
    // and are refused below. The uint32_t cast of the length in WriteImagerRecord relies on this
    // check.
    const uint64_t size = kImagerFixedSize + uint64_t(kNodeSize) * uint64_t(std::max(im.NbNodes, 0)) +
                          uint64_t(kCellSize) * uint64_t(std::max(im.NbQuadri, 0)) +
                          4 + uint64_t(kRunSize) * uint64_t(im.mIndexTr ? im.PixelMapSize() : 0);
    return im.NbNodes >= 0 && im.NbQuadri >= 0 && size <= UINT32_MAX;
}

} // namespace
} // namespace calfile

using namespace calfile;

bool EncodeCalibration(const CQD_Calibration& cal, int imagers, std::vector<uint8_t>& out)
{
    // Both are checked before a byte is written: a code of 0 stands for an unknown model name, and
    // the serial text must parse because only its number is stored.
    const uint32_t code = TypeCodeForName(cal.m_TypeCapteur);
    int32_t serial = 0;
    if (code == 0 || !ParseSerial(cal.m_SerialNumber, serial))
        return false;
    out.clear();
    ByteWriter w(out);
    w.Bytes(kMagic5, 4);
    w.Record(kTagSubVersion, 2);
    w.U16(1);
    w.Record(kTagModel, 8);
    w.U32(code);
    w.I32(serial);
    if (code == 7) {
        w.Record(kTagCameraSerial, 4);
        w.U32(cal.m_CameraSerial);
    }
    w.Record(kTagDates, 12);
    w.U8(cal.m_CalibratedDay);
    w.U8(cal.m_CalibratedMonth);
    w.I32(cal.m_CalibratedYear);
    w.U8(cal.m_CertifiedDay);
    w.U8(cal.m_CertifiedMonth);
    w.I32(cal.m_CertifiedYear);
    if (code == 4 && imagers != 2) {
        // 152 bytes are 3 centre coordinates and 16 matrix values of 8 bytes each.
        w.Record(kTagTwoCamera, 152);
        w.F64(cal.m_FieldCentre.x);
        w.F64(cal.m_FieldCentre.y);
        w.F64(cal.m_FieldCentre.z);
        for (double e : cal.m_MatrixAB.m)
            w.F64(e);
        w.Record(kTagABDate, 6);
        w.U8(cal.m_ABDay);
        w.U8(cal.m_ABMonth);
        w.I32(cal.m_ABYear);
    }
    const Imageur* imager[2] = {&cal.m_Imageur1, &cal.m_Imageur2};
    auto selected = [&](int n) { return cal.HasImager(n) && (imagers == 0 || imagers == n); };
    for (int n = 1; n <= 2; ++n) {
        if (!selected(n))
            continue;
        // Earlier records are already in out at this point, so a caller must discard it on false.
        if (!ImagerFits(*imager[n - 1]))
            return false;
        WriteImagerRecord(w, *imager[n - 1], uint8_t(n), true);
        if (cal.m_BiTemperature)
            WriteImagerRecord(w, *imager[n - 1], uint8_t(n), false);
    }
    for (int n = 1; n <= 2; ++n) {
        const Imageur& im = *imager[n - 1];
        if (!selected(n) || im.NbDeadPixels <= 0 || !im.DeadPixelFirst || !im.DeadPixelSecond)
            continue;
        // The 5 bytes are the imager number and the count, and each pixel adds two 4-byte values:
        // 3 pixels give 5 + 24 = 29.
        w.Record(kTagDeadPixels, 5 + 8 * uint32_t(im.NbDeadPixels));
        w.U8(uint8_t(n));
        w.I32(im.NbDeadPixels);
        for (int32_t i = 0; i < im.NbDeadPixels; ++i) {
            w.I32(im.DeadPixelFirst[i]);
            w.I32(im.DeadPixelSecond[i]);
        }
    }
    if (cal.m_MapByte) {
        w.Record(kTagByteMap, kByteMapRecordSize);
        for (double v : {cal.m_MapU0, cal.m_MapV0, cal.m_MapUScale, cal.m_MapVScale})
            w.F64(v);
        w.Bytes(cal.m_MapByte, kMapEntries);
    }
    if (cal.m_MapFloat) {
        std::vector<uint8_t> packed;
        // A reader refuses a larger stream: such a map cannot be stored.
        if (!Deflate(cal.m_MapFloat, packed) || packed.empty() || packed.size() > kMaxCompressedMap)
            return false;
        // The 36 bytes are the four placement doubles and the 4-byte packed size.
        w.Record(kTagFloatMap, uint32_t(packed.size()) + 36);
        for (double v : {cal.m_MapU0, cal.m_MapV0, cal.m_MapUScale, cal.m_MapVScale})
            w.F64(v);
        w.U32(uint32_t(packed.size()));
        w.Bytes(packed.data(), packed.size());
    }
    w.Record(kTagPivot, 16);
    w.F64(cal.m_PivotA);
    w.F64(cal.m_PivotB);
    if (cal.m_ThermalMode == 1) {
        w.Record(kTagThermal1, 32);
        for (double v : {cal.m_ThermalCentre.x, cal.m_ThermalCentre.y, cal.m_ThermalCentre.z, cal.m_CoefFortal})
            w.F64(v);
    } else if (cal.m_ThermalMode == 2) {
        w.Record(kTagThermal2, 40);
        for (double v : {cal.m_AU, cal.m_AV, cal.m_AW, cal.m_BV, cal.m_BW})
            w.F64(v);
    }
    if (cal.m_Gain != 0) {
        w.Record(kTagGain, 1);
        w.U8(cal.m_Gain);
    }
    for (const ExtraRecord* r = cal.m_ExtraRecords.get(); r; r = r->next.get()) {
        // A record without a block keeps its code but is stored with length 0, so the length never
        // promises bytes that are absent.
        const uint32_t size = r->data && r->size > 0 ? uint32_t(r->size) : 0;
        w.Record(r->code, size);
        if (size)
            w.Bytes(r->data, size);
    }
    return true;
}

bool WriteCalibrationFile(CQD_Calibration& cal, const CQD_String& fileName, bool showErrors, int imagers)
{
    const CQD_String path = ResolveCalibrationPath(fileName);
    // Set before the encoding, so the object takes the new name even when no file is written; it
    // is the name as given, not the resolved path.
    cal.m_FileName = fileName;
    std::vector<uint8_t> bytes;
    if (!EncodeCalibration(cal, imagers, bytes) || !ReplaceFileContents(path, bytes.data(), bytes.size())) {
        if (showErrors)
            ShowInvalidFile(fileName.empty() ? CQD_String(path) : fileName, path);
        return false;
    }
    return true;
}
