// CQD_Ecu exposure and video settings: integration with Ri and Rpos, laser, LUT and thresholds, filters, AQC.
#include "scanner/corvel/ecu.h"

#include "framework/ui/trace_log.h"
#include "devices/corvel/include/api_corvel.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "scanner/corvel/device_lock.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

using namespace corvel_plugin;

namespace {

// Turns preset indexes and raw values into device calls for integration time, laser power, LUT
// thresholds and the line filter, and mirrors the results in members. Calls to the device run
// under the device lock; m_Lock guards the shared settings for short stretches and, where both are
// held, is taken second. SetTuning applies a whole preset through the helpers the single setters
// use, SendIntegration and TryLaserPower. AutoExposure closes the loop by passing a line's mean
// intensity through RegulateExposure and back into SetIntegrationTime.
constexpr int kRetries = 5;
// Selectors for which SetTuning sends integration, thresholds and laser together; another value
// skips that block and goes straight on to the filters.
constexpr int32_t kSelectorThreshold = 0, kSelectorLaser = 2, kSelectorIntegration = 3, kSelectorAll = 27;

// The process-wide LUT, read once per layer from "Lut.txt" beside the host program.
uint8_t g_Lut[256];

// Reads up to 256 whitespace-separated integers; entry i becomes the second threshold sent with
// threshold i. Without a file the table is the identity, so both thresholds are equal.
void loadLut()
{
    const std::string path = platform::nativePath(platform::joinPath(platform::executableFolder(), u"Lut.txt"));
    std::ifstream in(path);
    if (!in) {
        TraceLog(u"LUT file not found! Using default values (0..255)...\n");
        for (int i = 0; i < 256; ++i)
            g_Lut[i] = uint8_t(i);
        return;
    }
    TraceLog(u"Loading LUT parameters (%s)...\n", platform::fromNativePath(path).c_str());
    for (int i = 0; i < 256; ++i) {
        long v = i;
        // A failed extraction can set v to 0, hence the second assignment. The stream then stays
        // failed, so a short file leaves the remaining entries at their own index.
        if (!(in >> v))
            v = i;
        // Larger numbers keep their low byte: 300 is stored as 44.
        g_Lut[i] = uint8_t(v & 0xFF);
    }
}

} // namespace

namespace corvel_plugin {

// The section name ends with the result of QD_GetConfigSensor, so the same value name can hold
// different text for different sensors. A failed read returns the fallback itself, whatever value
// then holds.
std::u16string ReadFamilyText(const char16_t* name, const std::u16string& fallback)
{
    CQD_String value;
    const CQD_String section = CQD_String(u"Config") + QD_GetConfigSensor();
    if (!ReadRegistryString(GetRegistryVersionKey(), section, CQD_String(name), CQD_String(fallback), value, true))
        return fallback;
    return value;
}

} // namespace corvel_plugin

// The caller holds the device lock. A result of 0 means sent or parked, so success does not prove
// that the device already has the values. The first values are sent even during an acquisition,
// because parking also requires m_IntegrationSent.
int32_t CQD_Ecu::SendIntegration(uint16_t ti, IntegrationDelays d)
{
    // Never while a frame is exposed: during an acquisition the next request sends them.
    {
        std::lock_guard g(m_Lock);
        if (m_Acquiring && m_IntegrationSent) {
            // A newer request overwrites the parked one. The three values stay together because ri
            // and rpos were computed from this ti.
            m_PendingIntegration = true;
            m_Pending3[0] = ti;
            m_Pending3[1] = d.ri;
            m_Pending3[2] = d.rpos;
            return 0;
        }
    }
    // m_Lock is released by now, so a thread that needs only the settings does not wait for the
    // device.
    const int r = Corvel_SetIntegrationParameters(m_Handle, ti, d.ri, d.rpos);
    if (r != CORVEL_OK) {
        TraceLog(u"%s_SetIntegrationParameters ERROR %d\n", u"Corvel", r);
        return r;
    }
    std::lock_guard g(m_Lock);
    m_IntegrationTime = ti;
    m_IntegrationSent = true;
    return 0;
}

// Takes the device lock that SendIntegration relies on. Both delays depend on half the time, so
// they are computed afresh: 1000 microseconds without acquisition delay gives rpos 520 and ri 0.
int32_t CQD_Ecu::SetIntegrationTime(uint16_t ti)
{
    DeviceGuard g(DeviceLock());
    return SendIntegration(ti, ComputeIntegrationDelays(ti, m_AcquisitionDelay, ArmSynchronised()));
}

int32_t CQD_Ecu::SetIntegrationTimeIndex(uint8_t index)
{
    // The fraction is cut off: index 0 is 16666.67 microseconds and is sent as 16666.
    const int32_t r = SetIntegrationTime(uint16_t(IntegrationTimeOfIndex(index)));
    if (r == 0) {
        std::lock_guard g(m_Lock);
        // The same limit as in the table lookup, so the stored index matches the time sent: 20
        // becomes 14.
        m_IntegrationIndex = std::min<uint8_t>(index, kIntegrationIndexes - 1);
    }
    return r;
}

bool CQD_Ecu::SetAcquisitionDelay(uint16_t microseconds)
{
    m_AcquisitionDelay = microseconds;
    // Sends the current index again so that Ri and Rpos take up the new delay. A time that came
    // from outside the table is thereby replaced by the table's entry.
    return SetIntegrationTimeIndex(m_IntegrationIndex) == 0;
}

// Takes the raw power, not an index, and makes up to five attempts without a pause. The code of
// the last attempt is returned; the caller holds the device lock.
int32_t CQD_Ecu::TryLaserPower(uint8_t value)
{
    int r = CORVEL_OK;
    for (int i = 1; i <= kRetries; ++i) {
        r = Corvel_SetLaserPower(m_Handle, value);
        if (r == CORVEL_OK)
            return 0;
        TraceLog(u"%s_SetLaserPower WARNING %d\n", u"Corvel", r);
    }
    TraceLog(u"%s_SetLaserPower ERROR %d\n", u"Corvel", r);
    return r;
}

// Returns the index itself, or -1 on failure. Index 0 is therefore a success, and m_LaserIndex
// changes only once the device has accepted the power.
int32_t CQD_Ecu::SetLaserPower(uint8_t index)
{
    const uint8_t value = LaserPowerOfIndex(m_Calibration.m_ModelNumber, m_Calibration.m_SerialNumber, index);
    DeviceGuard g(DeviceLock());
    if (TryLaserPower(value) != 0)
        return -1;
    m_LaserIndex = index;
    TraceLog(u"CQD_ECU::SetLaserPower(%d) : %d\n", int(index), int(value));
    return index;
}

void CQD_Ecu::SetLaserPermanent(bool on)
{
    m_LaserPermanent = on;
    if (m_Acquiring) {
        m_SavedLaserPermanent = on; // applied by the stop
        return;
    }
    DeviceGuard g(DeviceLock());
    // The permanent mode has its own index and leaves m_LaserIndex alone, so switching it off
    // finds the exposure power again. The power is requested before the mode changes.
    const uint8_t index = on ? m_PermanentLaserIndex : m_LaserIndex;
    TryLaserPower(LaserPowerOfIndex(m_Calibration.m_ModelNumber, m_Calibration.m_SerialNumber, index));
    if (const int r = Corvel_SetLaser(m_Handle, on ? CORVEL_LASER_PERMANENT : CORVEL_LASER_EXPOSURE))
        TraceLog(u"%s_SetLaser ERROR %d\n", u"Corvel", r);
}

int32_t CQD_Ecu::SetThresholds(uint8_t threshold)
{
    DeviceGuard g(DeviceLock());
    // The table has to reach the device before the first thresholds. The flag is set only after
    // the upload succeeds, so a refused table is read and sent again on the next call.
    if (!m_LutLoaded) {
        loadLut();
        const int r = Corvel_SetLutParameters(m_Handle, g_Lut);
        if (r != CORVEL_OK) {
            TraceLog(u"%s_SetLutParameters ERROR %d\n", u"Corvel", r);
            return -1;
        }
        m_LutLoaded = true;
    }
    const int r = Corvel_SetLutThresholds(m_Handle, threshold, g_Lut[threshold]);
    if (r != CORVEL_OK) {
        TraceLog(u"%s_SetLutThresholds ERROR %d\n", u"Corvel", r);
        return -1;
    }
    std::lock_guard l(m_Lock);
    m_LutThreshold = threshold;
    return threshold;
}

// Brings the stored threshold and integration index into line with the device. A failed threshold
// read keeps the old threshold and still lets the integration part run.
void CQD_Ecu::ReadBackVideoSettings()
{
    DeviceGuard g(DeviceLock());
    uint8_t first = 0, second = 0;
    if (const int r = Corvel_GetLutThresholds(m_Handle, &first, &second))
        TraceLog(u"%s_GetLutThresholds ERROR %d\n", u"Corvel", r);
    else
        m_LutThreshold = first;
    double ti = 0;
    {
        std::lock_guard l(m_Lock);
        // A parked time has not reached the device, so reading the device now would bring back the
        // older one. A ti of 0 means that nothing is parked.
        if (m_PendingIntegration)
            ti = m_Pending3[0];
    }
    if (ti == 0) {
        uint16_t t = 0, ri = 0, rpos = 0;
        if (const int r = Corvel_GetIntegrationParameters(m_Handle, &t, &ri, &rpos)) {
            TraceLog(u"%s_GetIntegrationParameters ERROR %d\n", u"Corvel", r);
            return;
        }
        ti = t;
    }
    std::lock_guard l(m_Lock);
    // The device knows times, not indexes. A cut-off value still finds its index: 16666 exceeds
    // the first boundary of about 10811 and gives 0.
    m_IntegrationIndex = FindIntegrationTimeIndex(ti);
}

int32_t CQD_Ecu::SetHardwareFilter(int32_t filter)
{
    TraceLog(u"SetHardwareFilter : %d\n", int(filter));
    LineFilter set = BuiltInFilter(filter);
    int32_t used = std::clamp(filter, 0, kUserFilter);
    if (filter == kUserFilter) {
        const std::u16string text = ReadFamilyText(u"HardwareFilterUserDefined", u"");
        if (!ParseUserFilter(text, set)) {
            TraceLog(u"Bad user-defined Hardware filter!\n");
            // The number recorded is that of the filter really sent. The set must be replaced too,
            // because BuiltInFilter(5) had filled it with filter 0.
            used = 4;
            set = BuiltInFilter(4);
        }
    }
    int r = CORVEL_OK;
    {
        DeviceGuard g(DeviceLock());
        r = Corvel_SetFilter(m_Handle, set.coefficients, set.divider);
        if (r != CORVEL_OK)
            TraceLog(u"%s_SetFilter ERROR %d\n", u"Corvel", r);
    }
    VideoParameters video;
    {
        std::lock_guard l(m_Lock);
        m_HardwareFilter = used;
        m_Video.HardwareFilter = uint8_t(used);
        // A copy made under the lock, so the host gets one consistent set and is called with
        // neither lock held.
        video = m_Video;
    }
    m_Host.StoreVideoParameters(video);
    return r;
}

bool CQD_Ecu::EnableHardwareFilter(bool on)
{
    // A negative value means that no filter has been remembered yet; the first call then takes the
    // one in force.
    if (m_RememberedFilter < 0)
        m_RememberedFilter = m_HardwareFilter;
    if (on) {
        SetHardwareFilter(m_RememberedFilter);
    } else {
        // Has to come before SetHardwareFilter(0), which overwrites m_HardwareFilter.
        m_RememberedFilter = m_HardwareFilter;
        SetHardwareFilter(0);
    }
    return false;
}

void CQD_Ecu::SetSoftwareFilter(double strength)
{
    VideoParameters video;
    {
        std::lock_guard l(m_Lock);
        m_SoftwareFilter = strength;
        m_Video.SoftwareFilter = strength;
        video = m_Video;
    }
    m_Filter.SetApodisation(strength);
    m_Host.StoreVideoParameters(video);
}

// Replaces m_Video first, because the filter setters at the end hand m_Video to the host and must
// pass on the new preset. The result is that of the laser power; integration and threshold errors
// are only logged.
int32_t CQD_Ecu::SetTuning(const VideoParameters& p, int32_t selector)
{
    TraceLog(u"SetTuning\n");
    {
        std::lock_guard l(m_Lock);
        m_Video = p;
    }
    int32_t result = 0;
    if (selector == kSelectorThreshold || selector == kSelectorLaser || selector == kSelectorIntegration ||
        selector == kSelectorAll) {
        const uint16_t ti = uint16_t(IntegrationTimeOfIndex(p.IntegrationTime));
        const IntegrationDelays d = ComputeIntegrationDelays(ti, m_AcquisitionDelay, ArmSynchronised());
        DeviceGuard g(DeviceLock());
        if (!m_LutLoaded)
            loadLut();
        const uint8_t t = p.LUTThreshold;
        TraceLog(u"SetTuning : TI=%d ; Ri = %d ; Rpos = %d ; Seuils = (%d,%d)\n", int(ti), int(d.ri), int(d.rpos), int(t),
                 int(g_Lut[t]));
        bool deferred = false;
        {
            std::lock_guard l(m_Lock);
            // The same condition as in SendIntegration: parked values do not reach the device now,
            // so the pauses around them are left out.
            deferred = m_Acquiring && m_IntegrationSent;
        }
        if (!deferred)
            platform::sleepMs(20);
        SendIntegration(ti, d);
        if (!deferred)
            platform::sleepMs(20);
        if (const int r = Corvel_SetLutThresholds(m_Handle, t, g_Lut[t]))
            TraceLog(u"%s_SetLutThresholds ERROR %d\n", u"Corvel", r);
        // During an acquisition the preset's laser power applies even when permanent light has
        // been asked for.
        const bool permanent = m_LaserPermanent && !m_Acquiring;
        const uint8_t index = permanent ? m_PermanentLaserIndex : p.LaserPower;
        result = TryLaserPower(LaserPowerOfIndex(m_Calibration.m_ModelNumber, m_Calibration.m_SerialNumber, index));
        if (result != 0) {
            TraceLog(u"SetTuning ERROR (%d)!\n", int(result));
        } else {
            std::lock_guard l(m_Lock);
            m_IntegrationIndex = std::min<uint8_t>(p.IntegrationTime, kIntegrationIndexes - 1);
            m_IntegrationTime = ti;
            m_LutThreshold = t;
            m_LaserIndex = p.LaserPower;
        }
    }
    // Runs for every selector, after the block above has released the device lock that
    // SetHardwareFilter takes for itself.
    SetHardwareFilter(p.HardwareFilter);
    SetSoftwareFilter(p.SoftwareFilter);
    return result;
}

void CQD_Ecu::AutoExposure(const LaserLineProfile& record)
{
    double ti = 0;
    bool highContrast = false;
    int parity = 1;
    {
        std::lock_guard l(m_Lock);
        if (!m_Video.AutoSettings) {
            if (!m_AqcReset) {
                // Restarts both controllers once per switch to manual. An integral unit is about
                // one table step, so the preset's index is a fitting start: 4 gives 16000 /
                // 1.414^4, about 4000 microseconds, which is the table's entry 4.
                m_Aqc[0] = m_Aqc[1] = AqcRecord{0.0, double(m_Video.IntegrationTime)};
                m_Contrast.parity = 1;
                m_AqcReset = true;
            }
            return;
        }
        m_AqcReset = false;
        const double x = record.meanIntensity / 100.0;
        const double target = m_Calibration.m_VideoDefaults.AutomaticVideoSetupExposure;
        highContrast = m_Video.HighContrast;
        if (!highContrast) {
            ti = std::clamp(RegulateExposure(x, m_Aqc[0], target, false, 1), 125.0, 16666.0);
        } else {
            // Parity 1 steers the short exposures with controller 0, parity 0 the long ones with
            // controller 1. Their ranges meet at 2000 microseconds, so neither takes over the
            // other's part.
            parity = m_Contrast.parity;
            if (parity == m_LastParity)
                TraceLog(u"Warning : deux parités identiques se suivent\n");
            m_LastParity = parity;
            if (parity == 1)
                ti = std::clamp(RegulateExposure(x, m_Aqc[0], target, true, 1), 125.0, 2000.0);
            else
                ti = std::clamp(RegulateExposure(x, m_Aqc[1], target, true, 0), 2000.0, 16666.0);
        }
    }
    // Called with m_Lock released, since SendIntegration takes it.
    SetIntegrationTime(uint16_t(ti));
    std::lock_guard l(m_Lock);
    if (!highContrast) {
        m_IntegrationIndex = FindIntegrationTimeIndex(ti);
    } else {
        if (parity == 1)
            m_IntegrationIndex = FindIntegrationTimeIndex(m_PreviousHighContrastTi);
        m_PreviousHighContrastTi = ti;
        m_Contrast.parity = uint8_t(1 - parity);
    }
}
