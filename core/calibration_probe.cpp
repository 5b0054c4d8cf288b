// The CAL-file operations the core needs before and after a plug-in holds the calibration.
#include "core/calibration_probe.h"

#include "framework/calibration/calfile_current.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"

namespace core {
namespace {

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
    CQD_String readModel, readFamily;
    bool abUpdateDue = false;
    // A file without a model record names no plug-in family.
    if (!ReadCalibrationHeader(readModel, readFamily, abUpdateDue) || readModel.empty() || readFamily.empty())
        return false;
    model = readModel;
    family = readFamily;
    return true;
}

// The CAL writer replaces the file whole or not at all, so a failed write keeps the old calibration.
bool writeCalibrationBack(CQD_Calibration& calibration)
{
    if (calibration.m_FileName.empty())
        return false;
    return WriteCalibrationFile(calibration, calibration.m_FileName, false);
}

} // namespace core
