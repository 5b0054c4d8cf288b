// ADAPTER until the CAL-file reader and writer land: reads the model record of a CAL5 file only.
#include "core/calibration_probe.h"

#include "framework/calibration/sensor_models.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/paths.h"

#include <cstdint>
#include <fstream>

namespace core {
namespace {

bool readU32(std::ifstream& in, uint32_t& value)
{
    uint8_t bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
    return true;
}

bool readModelRecord(CQD_String& model, CQD_String& family);

CalibrationProbe& replacedProbe()
{
    static CalibrationProbe probe;
    return probe;
}

} // namespace

CalibrationProbe setCalibrationProbe(CalibrationProbe probe)
{
    CalibrationProbe previous = std::move(replacedProbe());
    replacedProbe() = std::move(probe);
    return previous;
}

bool probeCurrentCalibration(CQD_String& model, CQD_String& family)
{
    if (replacedProbe())
        return replacedProbe()(model, family);
    return readModelRecord(model, family);
}

namespace {

bool readModelRecord(CQD_String& model, CQD_String& family)
{
    const std::u16string name = platform::fileNameOf(QD_GetConfigCurrentSensor());
    const std::u16string data = QD_GetHardwarePath(1);
    const std::u16string path =
        data.empty() ? u"Calibration/" + name : platform::joinPath(platform::joinPath(data, u"Calibration"), name);
    std::ifstream in(platform::nativePath(path), std::ios::binary);
    char magic[4];
    if (!in || !in.read(magic, 4) || std::string(magic, 4) != "CAL5")
        return false;
    for (;;) {
        uint8_t tagBytes[2];
        if (!in.read(reinterpret_cast<char*>(tagBytes), 2))
            return in.gcount() == 0;
        uint32_t length = 0;
        if (!readU32(in, length))
            return false;
        const int tag = tagBytes[0] | (tagBytes[1] << 8);
        if (tag == 1) {
            uint32_t type = 0, serial = 0;
            if (!readU32(in, type))
                return false;
            const SensorModel* row = FindSensorModel(static_cast<int32_t>(type));
            if (!row)
                return false;
            model = CQD_String(row->fullName);
            family = CQD_String(row->family);
            if (!readU32(in, serial))
                return false;
            if (length > 8)
                in.seekg(length - 8, std::ios::cur);
        } else {
            in.seekg(length, std::ios::cur);
        }
    }
}

} // namespace

// The safe CAL writer is not on this branch yet: nothing is written, so the old file stays whole.
bool writeCalibrationBack(CQD_Calibration&) { return false; }

} // namespace core
