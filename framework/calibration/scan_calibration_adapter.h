// CQD_ScanCalibrationAdapter: the sensor calibration as the scan files see it.
#pragma once

#include "framework/scandata/scan_calibration.h"

#include <memory>

class CQD_Calibration;

// Serves an RWQ file and its stripes from a `CQD_Calibration`, either owned (the adapter deletes it) or
// observed (its owner keeps it alive for as long as the adapter is attached to a file).
class CQD_ScanCalibrationAdapter : public CQD_ScanCalibration {
public:
    explicit CQD_ScanCalibrationAdapter(CQD_Calibration& observed);
    explicit CQD_ScanCalibrationAdapter(std::unique_ptr<CQD_Calibration> owned);
    ~CQD_ScanCalibrationAdapter() override;
    CQD_ScanCalibrationAdapter(const CQD_ScanCalibrationAdapter&) = delete;
    CQD_ScanCalibrationAdapter& operator=(const CQD_ScanCalibrationAdapter&) = delete;

    CQD_Calibration& Calibration() const { return *m_calibration; }

    bool HasImager(int imager) const override;
    std::unique_ptr<CQD_ListPoint> ConvertLaserLine(const CQD_ListLC* imager1, const CQD_ListLC* imager2,
                                                    double temperature, bool fuse, bool applyAB) override;
    void GetLaserPlaneCorners(CQD_Point corners[4], bool shrink) const override;
    // The calibration is replaced only once the current one has been read whole: a missing or
    // damaged file leaves it as it was. False when there is no current calibration or it cannot be read.
    bool LoadCurrentCalibration() override;
    // Tables that do not fit together (bounds out of order, a table of another size) change nothing.
    void LoadOldTables(int32_t bound1, int32_t bound2, int32_t bound3, const uint8_t* table, size_t tableSize,
                       const double* records12, uint32_t recordCount, bool clearDoubles8To11) override;
    int32_t GetTableBound0() const override;

    int32_t GetSensorType() const override;
    CQD_String GetModelName() const override;
    CQD_String GetSerialNumber() const override;
    void GetCalibrationDate(uint32_t& day, uint32_t& month, uint32_t& year) const override;

private:
    // Makes `fresh` the calibration served: the owned one is swapped, an observed one receives a copy.
    void Adopt(std::unique_ptr<CQD_Calibration> fresh);

    std::unique_ptr<CQD_Calibration> m_owned;
    CQD_Calibration* m_calibration;
};
