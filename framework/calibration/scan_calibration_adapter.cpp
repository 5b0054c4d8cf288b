// The scan files' calibration services served by a CQD_Calibration.
#include "framework/calibration/scan_calibration_adapter.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/geometry/qd_list_point.h"

#include <climits>
#include <cstring>

CQD_ScanCalibrationAdapter::CQD_ScanCalibrationAdapter(CQD_Calibration& observed) : m_calibration(&observed) {}

CQD_ScanCalibrationAdapter::CQD_ScanCalibrationAdapter(std::unique_ptr<CQD_Calibration> owned)
    : m_owned(owned ? std::move(owned) : std::make_unique<CQD_Calibration>()), m_calibration(m_owned.get())
{
}

CQD_ScanCalibrationAdapter::~CQD_ScanCalibrationAdapter() = default;

bool CQD_ScanCalibrationAdapter::HasImager(int imager) const { return m_calibration->HasImager(imager); }

std::unique_ptr<CQD_ListPoint> CQD_ScanCalibrationAdapter::ConvertLaserLine(const CQD_ListLC* imager1,
                                                                            const CQD_ListLC* imager2,
                                                                            double temperature, bool fuse,
                                                                            bool applyAB)
{
    return m_calibration->ConvertLaserLine(imager1, imager2, temperature, fuse, applyAB);
}

void CQD_ScanCalibrationAdapter::GetLaserPlaneCorners(CQD_Point corners[4], bool shrink) const
{
    m_calibration->GetLaserPlaneCorners(corners, nullptr, nullptr, shrink);
}

bool CQD_ScanCalibrationAdapter::LoadCurrentCalibration()
{
    // Read aside: the reader fills its object as it goes, so a failure would leave half a calibration.
    auto fresh = std::make_unique<CQD_Calibration>();
    CQD_String name;
    if (!fresh->GetCurrentCalibrationName(name))
        return false;
    // The scan file cannot pass a failure on to the user: the reader says what went wrong.
    if (!ReadCalibrationFile(*fresh, fresh->GetCalibrationFilePath(true), true))
        return false;
    Adopt(std::move(fresh));
    return true;
}

void CQD_ScanCalibrationAdapter::Adopt(std::unique_ptr<CQD_Calibration> fresh)
{
    if (m_owned) {
        m_owned = std::move(fresh);
        m_calibration = m_owned.get();
        return;
    }
    CQD_Calibration& target = *m_calibration;
    target.Copy(*fresh);
    // Copy keeps the target's own run-time settings; a calibration just read brings its own.
    target.m_Production = fresh->m_Production;
    target.m_ABOutOfDate = fresh->m_ABOutOfDate;
    target.m_VideoDefaults = fresh->m_VideoDefaults;
    target.m_MeanTemperature1 = fresh->m_MeanTemperature1;
    target.m_MeanTemperature2 = fresh->m_MeanTemperature2;
}

void CQD_ScanCalibrationAdapter::LoadOldTables(int32_t bound1, int32_t bound2, int32_t bound3, const uint8_t* table,
                                               size_t tableSize, const double* records12, uint32_t recordCount,
                                               bool clearDoubles8To11)
{
    CQD_Calibration& cal = *m_calibration;
    Imageur& im = cal.m_Imageur1;
    // The table runs column after column over lines bound 0 (the imager's first line) to bound 1 and
    // columns bound 2 to bound 3, like the imager's own pixel map.
    const int64_t lines = int64_t(bound1) - im.LMin + 1;
    const int64_t columns = int64_t(bound3) - bound2 + 1;
    if (lines <= 0 || lines > INT32_MAX || columns <= 0 || !table ||
        uint64_t(lines) * uint64_t(columns) != tableSize)
        return;
    if (recordCount > uint32_t(INT32_MAX) || (recordCount > 0 && !records12))
        return;
    // Both blocks are had before anything is replaced, so a lack of memory changes nothing.
    uint8_t* map = CalAllocArray<uint8_t>((long long)tableSize);
    Quadri* cells = CalAllocArray<Quadri>((long long)recordCount);
    if (!map || (recordCount > 0 && !cells)) {
        CalFree(map);
        CalFree(cells);
        return;
    }

    // Files of that age predate the out-of-plane term: no cell, old or loaded, keeps one.
    if (clearDoubles8To11) {
        for (Imageur* imager : {&cal.m_Imageur1, &cal.m_Imageur2})
            for (Quadri* set : {imager->Quadri1, imager->Quadri2})
                for (int32_t i = 0; set && i < imager->NbQuadri; ++i)
                    set[i].b1 = set[i].b2 = set[i].b3 = set[i].b4 = 0;
    }
    std::memcpy(map, table, tableSize);
    for (uint32_t r = 0; r < recordCount; ++r) {
        const double* v = records12 + 12 * size_t(r);
        Quadri& cell = cells[r];
        cell.a1 = v[0], cell.a2 = v[1], cell.a3 = v[2], cell.a4 = v[3];
        cell.a5 = v[4], cell.a6 = v[5], cell.a7 = v[6], cell.a8 = v[7];
        if (!clearDoubles8To11)
            cell.b1 = v[8], cell.b2 = v[9], cell.b3 = v[10], cell.b4 = v[11];
    }

    CalFree(im.mIndexTr);
    CalFree(im.Quadri1);
    im.mIndexTr = map;
    im.Quadri1 = cells;
    // The old form has no grid nodes and no hot calibration: those the imager held belonged to other cells.
    CalFree(im.Quadri2);
    CalFree(im.Nodes1);
    CalFree(im.Nodes2);
    im.NbNodes = 0;
    im.LMax = bound1;
    im.CMin = bound2;
    im.CMax = bound3;
    im.NbLines = int32_t(lines);
    im.NbQuadri = int32_t(recordCount);
    // One imager at one temperature.
    cal.m_BiCamera = false;
    cal.m_HasImageur1 = true;
    cal.m_HasImageur2 = false;
    cal.m_BiTemperature = false;
    // The used area and the laser-plane corners (the stripes' box estimate) follow the new map.
    cal.m_UsedAreaComputed = false;
    cal.ComputeUsedArea();
    cal.ComputeLaserPlaneCorners();
}

int32_t CQD_ScanCalibrationAdapter::GetTableBound0() const { return m_calibration->m_Imageur1.LMin; }

int32_t CQD_ScanCalibrationAdapter::GetSensorType() const { return m_calibration->m_ModelNumber; }

CQD_String CQD_ScanCalibrationAdapter::GetModelName() const { return m_calibration->m_TypeCapteur; }

CQD_String CQD_ScanCalibrationAdapter::GetSerialNumber() const { return m_calibration->m_SerialNumber; }

void CQD_ScanCalibrationAdapter::GetCalibrationDate(uint32_t& day, uint32_t& month, uint32_t& year) const
{
    day = m_calibration->m_CalibratedDay;
    month = m_calibration->m_CalibratedMonth;
    year = uint32_t(m_calibration->m_CalibratedYear);
}
