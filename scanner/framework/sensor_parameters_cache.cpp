// SensorParametersCache: the current sensor's record, from its calibration.
#include "scanner/framework/sensor_parameters_cache.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <string>

// Answers the current sensor's parameters from a one-entry cache keyed by sensor name. On a new
// name it reads a temporary calibration, checks its model, builds the record and stores it with
// the name; otherwise it just copies the stored record. Only the name is compared, so a
// calibration changed under the same name is not read again.
bool SensorParametersCache::Get(void* out, const char16_t* plugin, const ReadCalibration& read,
                                bool (*isModel)(int32_t))
{
    const CQD_String current = QD_GetConfigCurrentSensor();
    if (current.empty() || current != m_Sensor) {
        // Forgotten before the read, so each early return below leaves the cache empty.
        m_Sensor.clear();
        CQD_Calibration calibration;
        if (current.empty() || !read(calibration, current))
            return false;
        if (!isModel(calibration.m_ModelNumber)) {
            TraceLog(u"%s::GetSensorParameters : mauvais type de capteur lu (%s)\n", plugin,
                     calibration.m_TypeCapteur.c_str());
            return false;
        }
        SensorParameters p{};
        const std::string name = platform::toUtf8(calibration.m_TypeCapteur);
        // Copies at most one byte less than the field; the zeroed record supplies the terminator.
        std::memcpy(p.modelName, name.data(), std::min<size_t>(name.size(), sizeof p.modelName - 1));
        p.present = 1;
        p.usedColumnMin = calibration.GetUsedColumnMin(1);
        p.usedColumnMax = calibration.GetUsedColumnMax(1);
        p.usedLineMin = calibration.GetUsedLineMin(1);
        p.usedLineMax = calibration.GetUsedLineMax(1);
        m_Parameters = p;
        // Set last, once the record is complete, since a matching name is what makes it valid.
        m_Sensor = current;
    }
    if (out)
        std::memcpy(out, &m_Parameters, sizeof m_Parameters);
    return true;
}
