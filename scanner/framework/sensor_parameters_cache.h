// SensorParametersCache: GetSensorParameters of a one-imager line, its record read once per current sensor.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/framework/include/sensor_parameters.h"

#include <cstdint>
#include <functional>

class CQD_Calibration;

class SensorParametersCache {
public:
    // Reads the CAL file of that name into the calibration; false when there is none or it cannot be read.
    using ReadCalibration = std::function<bool(CQD_Calibration&, const CQD_String&)>;

    // The record of the current sensor (QD_GetConfigCurrentSensor) into `out` (120 bytes; null: only
    // checked): model name (8-bit, cut to 99 bytes), present, the used area of imager 1. Its calibration
    // is read with `read` only when the name changed. False, and nothing cached, without a current
    // sensor, when its calibration cannot be read or when `isModel` refuses its model (logged under
    // `plugin`, the application class's name).
    bool Get(void* out, const char16_t* plugin, const ReadCalibration& read, bool (*isModel)(int32_t));

private:
    // The name the record was read for; empty until a read succeeded, so a failed read is never
    // answered from a record of another sensor.
    CQD_String m_Sensor;
    SensorParameters m_Parameters{};
};
