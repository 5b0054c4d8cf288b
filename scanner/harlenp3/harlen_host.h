// HarlenHost: what the Harlen/P3 device layer needs of its application object, so that tests can stand in for it.
#pragma once

#include <cstdint>
#include <string>

class CQD_Calibration;
class TrackerSharedState;
struct LaserLineProfile;
struct VideoParameters;

namespace harlen_p3 {

class HarlenHost {
public:
    virtual ~HarlenHost() = default;

    // The sensor's calibration (the application's; outlives the device object). Host thread only,
    // except for the fields the image thread reads at a start (window, mask, target), which do not
    // change while an acquisition runs.
    virtual CQD_Calibration& SensorCalibration() = 0;
    // The current video parameters, and the hardware and software filters written back into them.
    virtual VideoParameters CurrentVideo() const = 0;
    virtual void StoreVideoFilters(int32_t hardwareFilter, double softwareFilter) = 0;
    // The application's message-box rule: 0 when nothing may be shown.
    virtual int32_t ShowMessage(const std::u16string& text, uint32_t type) = 0;
    virtual bool MessageBoxesAllowed() const = 0;
    // Any thread: hands a record (null: a failed frame) to the frame window; false when it was freed.
    virtual bool PostLine(LaserLineProfile* record) = 0;
    // Posted records not handled yet by the host's thread.
    virtual int PendingLines() const = 0;
    virtual void AddPendingLine() = 0;
    virtual void ClearPendingLines() = 0;
    // The optical-tracker library, loaded or not.
    virtual const TrackerSharedState& Tracker() const = 0;
};

} // namespace harlen_p3
