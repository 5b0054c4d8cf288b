// The calibration services the scan files need: imager test, line conversion, laser-plane corners, identity.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <functional>
#include <memory>

class CQD_ListLC;
class CQD_ListPoint;
class CQD_Point;

// What an RWQ file and its stripes ask of the sensor calibration. The calibration code implements it
// (scan data cannot link the calibration: the calibration already links scan data).
class CQD_ScanCalibration {
public:
    virtual ~CQD_ScanCalibration() = default;

    virtual bool HasImager(int imager) const = 0;
    // Image points of imager 1 and 2 (either may be null) to sensor points with their tags; null when
    // nothing converts. The caller owns the list.
    virtual std::unique_ptr<CQD_ListPoint> ConvertLaserLine(const CQD_ListLC* imager1, const CQD_ListLC* imager2,
                                                            double temperature, bool fuse, bool applyAB) = 0;
    virtual void GetLaserPlaneCorners(CQD_Point corners[4], bool shrink) const = 0;
    // Replaces this calibration by the toolkit's current one (current name, full path, file reader).
    virtual bool LoadCurrentCalibration() = 0;
    // Fills the imager-1 tables from the old form of the calibration block: bounds 1 to 3, the
    // lookup table and `recordCount` records of 12 doubles each.
    virtual void LoadOldTables(int32_t bound1, int32_t bound2, int32_t bound3, const uint8_t* table, size_t tableSize,
                               const double* records12, uint32_t recordCount, bool clearDoubles8To11) = 0;
    // The first table-window bound of imager 1, which sizes the old form's lookup table.
    virtual int32_t GetTableBound0() const = 0;

    // Identity written with an RWQ file.
    virtual int32_t GetSensorType() const = 0;
    virtual CQD_String GetModelName() const = 0;
    virtual CQD_String GetSerialNumber() const = 0;
    virtual void GetCalibrationDate(uint32_t& day, uint32_t& month, uint32_t& year) const = 0;
};
