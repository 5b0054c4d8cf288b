// CQD_Ecu's video settings: SetTuning, integration indexes, LUT and thresholds, hardware and software filters, the permanent laser.
#include "scanner/bxs/brisel_ecu.h"

#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/profile_filter.h"
#include "scanner/usbhead/usb_head_video.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bxs {
namespace {

// The pauses add up to about 8 s at worst for SetTuning (20 times 400 ms) and 10 s for the
// permanent laser (10 times 1000 ms).
constexpr int kTuningTries = 20, kTuningPauseMs = 400;
constexpr int kPermanentTries = 10, kPermanentPauseMs = 1000;
constexpr uint8_t kBoth = 3;

using usbhead::HardwareFilterPreset;
using usbhead::kFallbackFilter;
using usbhead::kHardwareFilters;
using usbhead::kUserDefinedFilter;

// An index past the end of the table gives its last time instead of reading beyond it.
uint16_t tableTime(uint8_t index)
{
    return uint16_t(kIntegrationTimes[std::min<size_t>(index, kIntegrationTimes.size() - 1)]);
}

void failed(const char* function, int code) { platform::log("%s FAILED (%d)\n", function, code); }

} // namespace

bool CQD_Ecu::ConnectedAndPowered() { return IsConnected() && GetSensorPowerState(); }

int CQD_Ecu::busyRetry(const char* step, int tries, int pauseMs, const std::function<int()>& call)
{
    return usbhead::RetryWhileBusy(step, tries, pauseMs, sleepMs, call);
}

// The selector picks what is sent: 0 to 4 the whole acquisition set, 5 the hardware filter, 6 the
// software filter, 27 all of them. Other values return 0 and touch nothing. The result speaks for
// the acquisition set alone, and with 27 the filters are still set after that part failed.
int CQD_Ecu::SetTuning(const VideoParameters& v, int selector)
{
    platform::log("SetTuning\n");
    const bool acquisitionSet = (selector >= 0 && selector <= 4) || selector == 27;
    const bool hardware = selector == 5 || selector == 27;
    const bool software = selector == 6 || selector == 27;
    if (!acquisitionSet && !hardware && !software)
        return 0;
    int result = 0;
    if (acquisitionSet) {
        const uint16_t tA = tableTime(v.IntegrationTime), tB = tableTime(v.IntegrationTimeB);
        const uint16_t longer = std::max(tA, tB), shorter = std::min(tA, tB);
        // Half the difference of the two times, converted to units of 32 and rounded to nearest by
        // adding bit 4. Times of 1000 and 400 give d = 300 and 9 units; d = 304, exactly 9.5
        // units, gives 10.
        const uint32_t d = uint32_t(longer - shorter) / 2;
        const uint16_t racq = uint16_t((d >> 5) + ((d >> 4) & 1));
        // The shorter exposure gets the offset and the longer one 0, which centres the short one
        // within the long one. With equal times both are 0.
        const uint16_t racqA = tA < tB ? racq : 0, racqB = tB < tA ? racq : 0;
        const uint16_t rpos = uint16_t(longer / 2 + 20);
        const uint8_t thA = v.LUTThreshold, thB = v.LUTThresholdB;
        platform::log("SetTuning : TIA=%d ; TIB=%d ; RacqA=%d ; RacqB=%d ; RposA=%d ; Seuils=A(%d,%d),B(%d,%d)\n", tA, tB,
                    racqA * 32, racqB * 32, rpos, thA, m_Lut[thA], thB, m_Lut[thB]);
        const uint8_t powerIndex = std::min<uint8_t>(v.LaserPower, uint8_t(kLaserPowerTable.size() - 1));
        const uint8_t power = kLaserPowerTable[powerIndex];
        // This stays the answer when the unit is not connected or not powered. store remains true
        // in that case, so the settings are kept although nothing was sent.
        result = BRISEL_STATUS_BUSY;
        bool store = true;
        if (ConnectedAndPowered()) {
            // This guard ends with the block, before the one further down takes the same lock to
            // store the values.
            std::lock_guard lock(m_SettingsLock);
            result = busyRetry("SetTuning", kTuningTries, kTuningPauseMs, [&] {
                return Brisel_SetAcquisitionParameters(m_Handle, tA, racqA, rpos, tB, racqB, 0, thA, m_Lut[thA], thB,
                                                       m_Lut[thB], power, power);
            });
            if (result != BRISEL_OK) {
                if (result != BRISEL_STATUS_BUSY && result != BRISEL_STATUS_TIMEOUT)
                    platform::log("Brisel_SetAcquisitionParameters FAILED (%d)\n", result);
                platform::log("SetTuning ERROR (%d)!\n", result);
                store = false;
            } else if (tA != tB && uint8_t(tA < tB ? 2 : 0) != m_LaserMode) {
                // Reached only when the times differ and the mode has to change: 2 if imager A has
                // the shorter time, 0 if B has. Equal times keep the last mode.
                m_LaserMode = tA < tB ? 2 : 0;
                result = busyRetry("SetTuning", kTuningTries, kTuningPauseMs,
                                   [&] { return Brisel_SetLaserMode(m_Handle, kBoth, m_LaserMode); });
                if (result != BRISEL_OK) {
                    platform::log("SetTuning ERROR (%d)!\n", result);
                    store = false;
                }
            }
        }
        if (store) {
            std::lock_guard lock(m_SettingsLock);
            m_IntegrationIndexA = v.IntegrationTime;
            m_IntegrationIndexB = v.IntegrationTimeB;
            m_ThresholdA = thA;
            m_ThresholdB = thB;
            m_LaserPowerIndex = powerIndex;
            m_LongestIntegrationTime = longer;
        }
    }
    if (hardware)
        SetHardwareFilter(v.HardwareFilter);
    if (software)
        SetSoftwareFilter(v.SoftwareFilter);
    return result;
}

// which is 1 for A, 2 for B, and anything else for both; the imager not chosen keeps its index.
// With index 5 and which 1, a is 5 and b stays. Without a powered unit the indexes are stored but
// the answer is false; after a failed send nothing is stored.
bool CQD_Ecu::SetIntegrationTimeIndex(uint8_t index, uint8_t which)
{
    const uint8_t a = which == 2 ? m_IntegrationIndexA : index;
    const uint8_t b = which == 1 ? m_IntegrationIndexB : index;
    if (!ConnectedAndPowered()) {
        m_IntegrationIndexA = a;
        m_IntegrationIndexB = b;
        return false;
    }
    if (SetIntegrationTimes(tableTime(a), tableTime(b)) != BRISEL_OK)
        return false;
    m_IntegrationIndexA = a;
    m_IntegrationIndexB = b;
    return true;
}

// Unlike SetIntegrationTimeIndex this does not look at connection or power first: the indexes are
// stored only if the send succeeded.
bool CQD_Ecu::ApplyIntegrationTimeIndexes(uint8_t indexA, uint8_t indexB)
{
    if (SetIntegrationTimes(tableTime(indexA), tableTime(indexB)) != BRISEL_OK)
        return false;
    m_IntegrationIndexA = indexA;
    m_IntegrationIndexB = indexB;
    return true;
}

// Sends the table on first use and then the threshold together with its table entry. Returns the
// threshold, or -1 on a device error with the stored thresholds unchanged. Without a powered unit
// the value is only stored.
int CQD_Ecu::SetThresholds(uint8_t threshold, uint8_t which)
{
    const bool device = ConnectedAndPowered();
    // The table must be in m_Lut before m_Lut[threshold] is read below. After a failed send
    // m_LutLoaded stays false, so the next call tries again.
    if (device && !m_LutLoaded) {
        usbhead::LoadLut(m_Lut);
        if (const int r = shortRetry([&] { return Brisel_SetLutParameters(m_Handle, kBoth, m_Lut.data()); }); r != 0) {
            platform::log("Brisel_SetLutParameters FAILED (%d)\n", r);
            return -1;
        }
        m_LutLoaded = true;
    }
    const uint8_t imager = (which == 1 || which == 2) ? which : kBoth;
    if (device) {
        if (const int r = shortRetry([&] { return Brisel_SetLutThresholds(m_Handle, imager, threshold, m_Lut[threshold]); });
            r != 0) {
            platform::log("Brisel_SetLutThresholds FAILED (%d)\n", r);
            return -1;
        }
    }
    if (imager != 2)
        m_ThresholdA = threshold;
    if (imager != 1)
        m_ThresholdB = threshold;
    return threshold;
}

// A user-defined text that cannot be parsed gives the fallback preset, and a number out of range
// gives preset 0. On a device error the stored filter stays as it was and storeVideoFilters is not
// called.
void CQD_Ecu::SetHardwareFilter(int filter)
{
    platform::log("SetHardwareFilter : %d\n", filter);
    HardwareFilterPreset preset{};
    if (filter == kUserDefinedFilter && !usbhead::ParseUserFilter(m_UserDefinedFilter, preset)) {
        platform::log("Bad user-defined Hardware filter!\n");
        filter = kFallbackFilter;
    }
    // Must stand before the table lookup, which would otherwise be indexed with an unchecked
    // number.
    if (filter < 0 || filter > kUserDefinedFilter)
        filter = 0;
    if (filter != kUserDefinedFilter)
        preset = kHardwareFilters[filter];
    if (ConnectedAndPowered()) {
        if (const int r = shortRetry([&] { return Brisel_SetFilterCoeff(m_Handle, kBoth, preset.coefficients); }); r != 0) {
            platform::log("Brisel_SetFilterCoeff FAILED (%d)\n", r);
            return;
        }
        if (const int r = shortRetry([&] { return Brisel_SetFilterDivider(m_Handle, kBoth, preset.divider); }); r != 0) {
            platform::log("Brisel_SetFilterDivider FAILED (%d)\n", r);
            return;
        }
    }
    m_HardwareFilter = uint8_t(filter);
    if (storeVideoFilters)
        storeVideoFilters(m_HardwareFilter, m_SoftwareFilter);
}

// Enabling changes nothing: the filter switched off here is not remembered, so it has to be set
// again through SetHardwareFilter.
bool CQD_Ecu::EnableHardwareFilter(bool enable)
{
    if (!enable)
        SetHardwareFilter(0);
    return true;
}

// The four reads are independent: one that fails leaves its field as it was and turns the result
// to false, while the others are still taken over. Of each threshold pair only the first value is
// kept.
bool CQD_Ecu::ReadBackVideoSettings()
{
    bool ok = true;
    uint8_t first = 0, second = 0;
    if (const int r = Brisel_GetLutThresholds(m_Handle, 1, &first, &second); r == BRISEL_OK)
        m_ThresholdA = first;
    else
        ok = false, failed("Brisel_GetLutThresholds", r);
    if (const int r = Brisel_GetLutThresholds(m_Handle, 2, &first, &second); r == BRISEL_OK)
        m_ThresholdB = first;
    else
        ok = false, failed("Brisel_GetLutThresholds", r);
    uint16_t time = 0;
    std::lock_guard lock(m_SettingsLock);
    if (const int r = Brisel_GetIntegrationValues(m_Handle, 1, &time); r == BRISEL_OK)
        m_IntegrationIndexA = FindIntegrationTimeIndex(time);
    else
        ok = false, failed("Brisel_GetIntegrationValues", r);
    if (const int r = Brisel_GetIntegrationValues(m_Handle, 2, &time); r == BRISEL_OK)
        m_IntegrationIndexB = FindIntegrationTimeIndex(time);
    else
        ok = false, failed("Brisel_GetIntegrationValues", r);
    return ok;
}

// For a value other than 1 or 2 the answer is A's index, with a log line when B's differs.
uint8_t CQD_Ecu::GetIntegrationTime(uint8_t which)
{
    std::lock_guard lock(m_SettingsLock);
    if (which == 1)
        return m_IntegrationIndexA;
    if (which == 2)
        return m_IntegrationIndexB;
    if (m_IntegrationIndexA != m_IntegrationIndexB)
        platform::log("GetIntegrationTime(SENSOR_A_B) : Les 2 capteurs n'ont pas le même TI !\n");
    return m_IntegrationIndexA;
}

// Sends nothing to the unit: m_Filter is the object the processing thread passes to the decoder
// with each line.
void CQD_Ecu::SetSoftwareFilter(double strength)
{
    platform::log("SetSoftwareFilter : %f\n", strength);
    m_Filter->SetApodisation(strength);
    m_SoftwareFilter = strength;
    if (storeVideoFilters)
        storeVideoFilters(m_HardwareFilter, m_SoftwareFilter);
}

void CQD_Ecu::SetLaserPermanent(bool on)
{
    // Recorded even while acquiring, so the field tells what was last asked for and not what the
    // laser is doing.
    m_LaserPermanent = on;
    if (m_Acquiring) {
        m_SavedLaserPermanent = on; // applied when the acquisition stops
        return;
    }
    // Switching off does not mean zero power: the normal power index comes back into force. The
    // clamp keeps either index inside the table.
    const uint8_t index = std::min<uint8_t>(on ? m_LaserPermanentIndex : m_LaserPowerIndex, uint8_t(kLaserPowerTable.size() - 1));
    const int r = busyRetry("SetLaserPermanent", kPermanentTries, kPermanentPauseMs,
                            [&] { return Brisel_SetPowerLaser(m_Handle, kBoth, kLaserPowerTable[index]); });
    if (r != BRISEL_OK && r != BRISEL_STATUS_BUSY && r != BRISEL_STATUS_TIMEOUT)
        platform::log("Brisel_SetPowerLaser FAILED (%d)\n", r);
    Brisel_SetLaserMode(m_Handle, 1, on ? 1 : 0);
    if (on)
        Brisel_SetLaserState(m_Handle, 1, 1);
}

} // namespace bxs
