// The shared steps of the toolkit's scan and positioning commands.
#include "core/scan_command_steps.h"

#include "core/generic_sensor.h"
#include "core/include/quenda_codes.h"
#include "core/toolkit_app.h"
#include "framework/calibration/scan_calibration_adapter.h"
#include "framework/scandata/rwq_file.h"
#include "platform/log.h"

namespace core {

// Brackets the work of a scan or positioning command: startCommandRun prepares the run,
// beginLineHandling and endLineHandling pair around each line let through, and
// endCommandDigitization closes it. Nothing is kept here between calls, so the caller holds
// busyProtocol and the processing flag and passes them back in. While processing is set, further
// lines are refused.
CommandRunStart startCommandRun(CQDToolkitApp& toolkit, bool presetCounters)
{
    CommandRunStart start;
    CQD_GenericSensor* sensor = toolkit.Sensor();
    // The other steps call SetBusy unchecked on the strength of this flag, so it may be true only
    // with a sensor that has the function.
    start.busyProtocol = sensor && sensor->functions.IsSupported && sensor->functions.IsSupported("Busy") &&
                         sensor->functions.SetBusy;
    if (start.busyProtocol)
        sensor->functions.SetBusy(false);
    if (presetCounters)
        toolkit.PresetCountersAtBegin();
    start.scanFile = std::make_unique<CQD_RWQFile>(CQD_String(u"PositFr"), nullptr);
    if (CQD_Calibration* calibration = toolkit.Calibration())
        start.scanFile->TakeCalibration(std::make_unique<CQD_ScanCalibrationAdapter>(*calibration));
    return start;
}

bool beginLineHandling(CQD_GenericSensor* sensor, bool busyProtocol, bool& processing)
{
    // A plug-in without IsBusy counts as free; sensor may be null only while busyProtocol is
    // false.
    if (processing || (busyProtocol && sensor->functions.IsBusy && sensor->functions.IsBusy())) {
        platform::log("busy\n");
        return false;
    }
    if (busyProtocol)
        sensor->functions.SetBusy(true);
    processing = true;
    return true;
}

void endLineHandling(CQD_GenericSensor* sensor, bool busyProtocol, bool& processing)
{
    processing = false;
    if (busyProtocol)
        sensor->functions.SetBusy(false);
}

bool endCommandDigitization(CQDToolkitApp& toolkit, const char* command, const void* data, int32_t size)
{
    platform::log("%s::EndDigitization : Demande de fin de digit\n", command);
    if (CQD_GenericSensor* sensor = toolkit.Sensor())
        sensor->functions.EndDigitization();
    toolkit.SendClientCallback(QD_CB_DIGITIZATION_ENDS, data, size);
    return true;
}

} // namespace core
