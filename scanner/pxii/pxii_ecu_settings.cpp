// The PellixII device layer's video settings: SetTuning, exposure and its delays, laser, LUT and thresholds, filters, the automatic exposure.
#include "scanner/pxii/pxii_ecu.h"

#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/profile_filter.h"
#include "scanner/usbhead/usb_head_video.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pxii {
namespace {

constexpr int kTuningTries = 20, kTuningPauseMs = 400;
constexpr int kPermanentTries = 10, kPermanentPauseMs = 1000;
constexpr uint8_t kImager = 1;
// The selector with which SetTuning applies all three groups: acquisition parameters, hardware
// filter and software filter.
constexpr int kWholeRecord = 27;

void failed(const char* function, int code) { platform::log("%s FAILED (%d)\n", function, code); }

const std::array<uint8_t, 8>& laserTable(Model m) { return m == Model::P2_80 ? kLaserPowerP2_80 : kLaserPowerP2_120; }

} // namespace

int CQD_Ecu::busyRetry(const char* step, int tries, int pauseMs, const std::function<int()>& call)
{
    return usbhead::RetryWhileBusy(step, tries, pauseMs, sleepMs, call);
}

int CQD_Ecu::shortRetry(const std::function<int()>& call) { return usbhead::RetryShortly(sleepMs, call); }

// The clamp comes before the conversion, because converting a double outside the uint16_t range is
// undefined. On models other than P2_80, 70000 gives 65535; on both, -5 gives 0. Fractions are cut
// off.
uint16_t CQD_Ecu::limitExposure(double microseconds) const
{
    const double limit = m_Model == Model::P2_80 ? kP2_80LongestExposureUs : 65535.0;
    return uint16_t(std::clamp(microseconds, 0.0, limit));
}

// An index above 7 reads the last of the eight entries, so 9 gives the same byte as 7.
uint8_t CQD_Ecu::laserByte(uint8_t index) const { return laserTable(m_Model)[std::min<size_t>(index, 7)]; }

uint8_t CQD_Ecu::idleLaserByte() const
{
    const auto& table = m_Model == Model::P2_80 ? kIdleLaserP2_80 : kIdleLaserP2_120;
    return table[std::min(m_IdleLaserPower, kHighestIdleIndex)];
}

// Example with ti = 1000, so rpos = 520: a delay of 120 gives racq 0 and rpos 400, and a delay of
// 1000 gives racq (1000 - 520) / 4 = 120 and rpos 1. Up to 3 us are lost in the division.
CQD_Ecu::Delays CQD_Ecu::delaysFor(uint16_t ti, bool armBranch) const
{
    // Rpos places the exposure after the trigger; a delay longer than it moves to the head's own
    // delay in units of 4 us, kept whole (the library refuses what the head cannot hold).
    const uint32_t d = m_AcquisitionDelay;
    const uint32_t rpos = ti / 2u + 20u;
    // With an arm whose wait is 0, the delay is added to Rpos instead of taken from it: ti = 1000
    // and a delay of 120 give 640. The sum is capped because Rpos has 16 bits.
    if (armBranch && m_ArmNotifyState >= 0 && m_ArmWaitMs == 0 && d != 0)
        return {0, uint16_t(std::min<uint32_t>(d + rpos, 65535))};
    if (d < rpos)
        return {0, uint16_t(rpos - d)};
    return {uint16_t((d - rpos) / 4), 1};
}

// Sends exposure and delays together, because delaysFor derives the delays from the exposure. It
// is reached from the settings calls and, through AutoExposure, from ProfileThread. The same three
// values are passed twice.
int CQD_Ecu::SetIntegrationTime(uint16_t microseconds)
{
    const uint16_t ti = limitExposure(microseconds);
    m_IntegrationTime = ti;
    const Delays dl = delaysFor(ti, true);
    int r = PellixII_SetIntegrationParameters(m_Handle, ti, dl.racq, dl.rpos, ti, dl.racq, dl.rpos);
    if (r != BRISEL_OK)
        failed("PellixII_SetIntegrationParameters", r);
    // The exchange reads and clears the request in one step, so of two threads arriving together
    // only one sends the laser mode.
    if (m_LaserModePending.exchange(0) != 0) {
        r = PellixII_SetLaserMode(m_Handle, kImager, 0);
        if (r != BRISEL_OK)
            failed("PellixII_SetLaserMode", r);
    }
    return r;
}

// False has two meanings: the head refused the value and the old index stays, or no head is
// connected and the index is stored all the same. Indexes past the table are brought down to its
// last entry.
bool CQD_Ecu::SetIntegrationTimeIndex(uint8_t index)
{
    index = std::min<uint8_t>(index, uint8_t(usbhead::kIntegrationTimes.size() - 1));
    const bool device = ConnectedAndPowered();
    if (device && SetIntegrationTime(uint16_t(usbhead::IntegrationTimeOf(index))) != BRISEL_OK)
        return false;
    m_IntegrationIndex = index;
    return device;
}

// Unlike SetIntegrationTimeIndex, this goes to the device without asking whether it is connected,
// and takes over the index only when the device accepts the exposure.
void CQD_Ecu::ApplyIntegrationTimeIndex(uint8_t index)
{
    index = std::min<uint8_t>(index, uint8_t(usbhead::kIntegrationTimes.size() - 1));
    if (SetIntegrationTime(uint16_t(usbhead::IntegrationTimeOf(index))) == BRISEL_OK)
        m_IntegrationIndex = index;
}

// Selectors 0, 2 and 3 apply the acquisition parameters, 5 the hardware filter, 6 the software
// filter and kWholeRecord all of them; other values return 0 at once. The filter calls return
// nothing, so the result speaks for the acquisition parameters and the laser mode only.
int CQD_Ecu::SetTuning(const VideoParameters& v, int selector)
{
    platform::log("SetTuning\n");
    const bool acquisitionSet = selector == 0 || selector == 2 || selector == 3 || selector == kWholeRecord;
    const bool hardware = selector == 5 || selector == kWholeRecord;
    const bool software = selector == 6 || selector == kWholeRecord;
    if (!acquisitionSet && !hardware && !software)
        return 0;
    int result = BRISEL_OK;
    if (acquisitionSet) {
        const uint8_t index = std::min<uint8_t>(v.IntegrationTime, uint8_t(usbhead::kIntegrationTimes.size() - 1));
        const uint16_t ti = limitExposure(usbhead::IntegrationTimeOf(index));
        // The arm branch is left out here, so the delay is split between Rpos and Racq even when
        // an arm is present.
        const Delays dl = delaysFor(ti, false);
        const uint8_t threshold = v.LUTThreshold, lutValue = m_Lut[threshold];
        const uint8_t powerIndex = std::min<uint8_t>(v.LaserPower, 7);
        const uint8_t laser = laserByte(powerIndex);
        platform::log("SetTuning : TI=%d ; Racq=%d ; Rpos=%d ; Seuils=(%d,%d)\n", ti, dl.racq * 4, dl.rpos, threshold,
                    lutValue);
        bool store = true;
        // This value stands when no head is connected: the caller gets BUSY, yet store stays true
        // and the settings are remembered.
        result = BRISEL_STATUS_BUSY;
        if (ConnectedAndPowered()) {
            result = busyRetry("SetTuning", kTuningTries, kTuningPauseMs, [&] {
                return PellixII_SetAcquisitionParameters(m_Handle, ti, dl.racq, dl.rpos, ti, dl.racq, dl.rpos,
                                                         threshold, lutValue, threshold, lutValue, laser, laser);
            });
            if (result != BRISEL_OK) {
                if (result != BRISEL_STATUS_BUSY && result != BRISEL_STATUS_TIMEOUT)
                    failed("PellixII_SetAcquisitionParameters", result);
                platform::log("SetTuning ERROR (%d)!\n", result);
                // The remembered settings stay at their former values, since the head did not
                // accept the new ones. A failed laser mode below does not clear the flag, because
                // the parameters had been accepted by then.
                store = false;
            } else if (m_LaserModePending.exchange(0) != 0) {
                result = busyRetry("SetTuning", kTuningTries, kTuningPauseMs,
                                   [&] { return PellixII_SetLaserMode(m_Handle, kImager, 0); });
                if (result != BRISEL_OK)
                    platform::log("SetTuning ERROR (%d)!\n", result);
            }
        }
        if (store) {
            m_IntegrationIndex = index;
            m_IntegrationTime = ti;
            m_LutThreshold = threshold;
            m_LaserPowerIndex = powerIndex;
        }
    }
    if (hardware)
        SetHardwareFilter(v.HardwareFilter);
    if (software)
        SetSoftwareFilter(v.SoftwareFilter);
    return result;
}

// With byIndex the value picks a table entry and that entry's byte is sent. Otherwise the value
// itself is sent, and the table only serves to find the nearest index to remember. Returns the
// value given, or -1 for an index past the table or a refusal by the head.
int CQD_Ecu::SetLaserPower(uint8_t value, bool byIndex)
{
    const auto& table = laserTable(m_Model);
    uint8_t index = 0, byte = value;
    if (byIndex) {
        if (value >= table.size())
            return -1; // the table has eight entries
        index = value;
        byte = table[index];
    } else {
        index = kLaserOffIndex;
        // The search relies on descending entries and stops at the first one not above the value.
        // If the entry before it is nearer, that one wins: between neighbours of 200 and 100, 160
        // goes to 200, while 150 is a tie and stays at 100.
        for (size_t i = 0; i < table.size(); ++i)
            if (value >= table[i]) {
                index = uint8_t(i);
                break;
            }
        if (index > 0 && int(table[index - 1]) - value < value - int(table[index]))
            --index;
    }
    if (ConnectedAndPowered()) {
        if (const int r = shortRetry([&] { return PellixII_SetPowerLaser(m_Handle, kImager, byte); }); r != BRISEL_OK) {
            failed("PellixII_SetPowerLaser", r);
            return -1;
        }
    }
    // Reached without a connected head too, so the choice is kept; a refused byte has returned
    // before this.
    m_LaserPowerIndex = index;
    platform::log("CQD_ECU::SetLaserPower(%d) : %d\n", index, byte);
    return value;
}

void CQD_Ecu::SetLaserPermanentIndex(uint8_t index)
{
    // The permanent-laser table has four entries: a larger index would read past it.
    if (index > kHighestIdleIndex) {
        platform::log("SetLaserPermanentIndex : index %u refused\n", unsigned(index));
        return;
    }
    m_IdleLaserPower = index;
}

// Outside an acquisition, switches between the idle power with permanent laser mode and the normal
// power with mode 0. During one it only records the wish, so the pulsed laser of the running
// acquisition is not disturbed.
void CQD_Ecu::SetLaserPermanent(bool on)
{
    m_LaserPermanent = on;
    if (m_Acquiring) {
        m_LaserPermanentSaved = on; // applied when the acquisition stops
        return;
    }
    const uint8_t byte = on ? idleLaserByte() : laserByte(m_LaserPowerIndex);
    const int r = busyRetry("SetLaserPermanent", kPermanentTries, kPermanentPauseMs,
                            [&] { return PellixII_SetPowerLaser(m_Handle, kImager, byte); });
    if (r != BRISEL_OK && r != BRISEL_STATUS_BUSY && r != BRISEL_STATUS_TIMEOUT)
        failed("PellixII_SetPowerLaser", r);
    if (on) {
        PellixII_SetLaserMode(m_Handle, kImager, 1);
        PellixII_SetLaserState(m_Handle, kImager, 1);
    } else {
        PellixII_SetLaserMode(m_Handle, kImager, 0);
    }
}

// The head needs two thresholds, the given one and its value in the LUT, so the LUT must be loaded
// before line thresholds are sent. Without a head the threshold is only remembered. Returns the
// threshold, or -1 on a refusal.
int CQD_Ecu::SetThresholds(uint8_t threshold)
{
    if (ConnectedAndPowered()) {
        if (!m_LutLoaded) {
            usbhead::LoadLut(m_Lut);
            if (const int r = shortRetry([&] { return PellixII_SetLutParameters(m_Handle, kImager, m_Lut.data()); });
                r != BRISEL_OK) {
                failed("PellixII_SetLutParameters", r);
                return -1;
            }
            // Set only once the head has accepted the table, so a failed upload is tried again at
            // the next call.
            m_LutLoaded = true;
        }
        if (const int r = PellixII_SetLutThresholds(m_Handle, kImager, threshold, m_Lut[threshold]); r != BRISEL_OK) {
            failed("PellixII_SetLutThresholds", r);
            return -1;
        }
    }
    m_LutThreshold = threshold;
    return threshold;
}

// Numbers outside the range become filter 0, and a user filter that cannot be parsed becomes
// kFallbackFilter. A refusal by the head returns before the choice is remembered or stored with
// the host; without a head it is stored directly.
void CQD_Ecu::SetHardwareFilter(int filter)
{
    platform::log("SetHardwareFilter : %d\n", filter);
    if (filter < 0 || filter > usbhead::kUserDefinedFilter)
        filter = 0;
    usbhead::HardwareFilterPreset preset{};
    if (filter == usbhead::kUserDefinedFilter && !usbhead::ParseUserFilter(m_Host.UserDefinedFilter(), preset)) {
        platform::log("Bad user-defined Hardware filter!\n");
        filter = usbhead::kFallbackFilter;
    }
    // Tested after the fallback above, which may have changed the number; a failed user filter
    // thus gets its coefficients from the table. The user filter's own number has its preset from
    // the parser.
    if (filter != usbhead::kUserDefinedFilter)
        preset = usbhead::kHardwareFilters[filter];
    if (ConnectedAndPowered()) {
        if (const int r = shortRetry([&] { return PellixII_SetFilterCoeff(m_Handle, kImager, preset.coefficients); });
            r != BRISEL_OK) {
            failed("PellixII_SetFilterCoeff", r);
            return;
        }
        if (const int r = shortRetry([&] { return PellixII_SetFilterDivider(m_Handle, kImager, preset.divider); });
            r != BRISEL_OK) {
            failed("PellixII_SetFilterDivider", r);
            return;
        }
    }
    m_HardwareFilter = uint8_t(filter);
    m_Host.StoreVideoFilters(m_HardwareFilter, m_SoftwareFilter);
}

// Off selects filter 0, which is also stored as the new choice. On leaves the current filter as it
// is, and the result is true in both cases.
bool CQD_Ecu::EnableHardwareFilter(bool on)
{
    if (!on)
        SetHardwareFilter(0);
    return true;
}

void CQD_Ecu::SetSoftwareFilter(double strength)
{
    platform::log("SetSoftwareFilter : %f\n", strength);
    m_Filter->SetApodisation(strength);
    m_SoftwareFilter = strength;
    m_Host.StoreVideoFilters(m_HardwareFilter, m_SoftwareFilter);
}

// Takes over what the head holds. Only the first threshold is kept, since the second is the LUT
// value that SetThresholds derives from it. A failed read leaves the remembered value as it was.
void CQD_Ecu::ReadBackVideoSettings()
{
    uint8_t first = 0, second = 0;
    if (const int r = PellixII_GetLutThresholds(m_Handle, kImager, &first, &second); r != BRISEL_OK)
        failed("PellixII_GetLutThresholds", r);
    else
        m_LutThreshold = first;
    uint16_t time = 0;
    if (const int r = PellixII_GetIntegrationValues(m_Handle, kImager, &time); r != BRISEL_OK)
        failed("PellixII_GetIntegrationValues", r);
    else
        m_IntegrationIndex = usbhead::FindIntegrationTimeIndex(time);
}

// Called by ProfileThread after each decoded frame to set the exposure for those that follow.
// Manual mode sends nothing, high contrast switches between two fixed times, and otherwise the
// regulator works from the frame's mean area.
void CQD_Ecu::AutoExposure(LaserLineProfile& record, const VideoParameters& v, double referenceArea)
{
    Regulator& g = m_Regulator;
    if (!v.AutoSettings) {
        // The flag makes this reset run once on entering manual mode, not at every frame.
        if (!g.manual) {
            g.previousError = 0;
            g.integral = v.IntegrationTime;
            g.phase = v.HCBlackOrWhite != 0;
            g.manual = true;
        }
        return;
    }
    g.manual = false;
    if (v.HighContrast) {
        if (v.HCBlackOrWhite == 0)
            g.phase = false;
        else if (v.HCBlackOrWhite == 1)
            g.phase = true;
        else
            g.phase = !g.phase;
        SetIntegrationTime(
            uint16_t(usbhead::IntegrationTimeOf(g.phase ? v.HCIntegrationTimeWhite : v.HCIntegrationTimeBlack)));
        return;
    }
    const double area = RecordFields::meanArea(record);
    const double t = std::clamp(usbhead::RegulateExposure(area / 100, referenceArea, g.previousError, g.integral),
                                usbhead::kShortestExposureUs, usbhead::kLongestExposureUs);
    SetIntegrationTime(uint16_t(t));
    // The regulated time seldom matches a table entry, so the index is looked up again to keep it
    // in step with the exposure.
    m_IntegrationIndex = usbhead::FindIntegrationTimeIndex(t);
}

} // namespace pxii
