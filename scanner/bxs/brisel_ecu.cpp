// The device layer's operations: each a short sequence of API_Brisel calls, failures logged by the call's name.
#include "scanner/bxs/brisel_ecu.h"

#include "platform/clock.h"
#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/profile_filter.h"
#include "scanner/usbhead/usb_head_link.h"
#include "scanner/usbhead/usb_head_video.h"
#include "platform/message_box.h"
#include "platform/log.h"
#include "platform/ui_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bxs {
namespace {

// Opens a Brisel board, switches its head, checks the head's identity and passes settings and
// readings between the members and the device. Connect sets the handle the device calls work on;
// Disconnect stops a running acquisition before it closes that handle. Some steps go through kApi
// to the usbhead helpers, the rest call the Brisel_ functions directly. SetPowerState and
// GetSensorPowerState keep m_SensorPowered, which decides whether SetLaserPower reaches the
// device.
const usbhead::UsbHeadApi kApi = USBHEAD_API(Brisel);
constexpr int32_t kErasedWord = -1;


void failed(const char* function, int code) { platform::log("%s FAILED (%d)\n", function, code); }

} // namespace

CQD_Ecu::CQD_Ecu(BriselHost* host)
    : sleepMs([](int ms) { platform::sleepMs(ms); }),
      nowMs([] { return int64_t(platform::tickCount64()); }),
      messageBox([](const char* text) {
          platform::messageBox(nullptr, text, "Message", platform::MB_OK | platform::MB_TOPMOST);
      }),
      m_Host(host), m_Filter(std::make_unique<CQD_ProfileFilter>()),
      m_TriggerEvent(platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false))
{
}

CQD_Ecu::~CQD_Ecu() { StopAcquisition(); }

int CQD_Ecu::shortRetry(const std::function<int()>& call) { return usbhead::RetryShortly(sleepMs, call); }

void CQD_Ecu::Connect(uint32_t instance)
{
    // An open handle is kept only when IsConnected also agrees; otherwise the board is looked for
    // again.
    if (m_Handle != BRISEL_HANDLE_CLOSED && IsConnected())
        return;
    m_Handle = usbhead::OpenReadyBoard(kApi, instance ? instance - 1 : 0, true);
    if (m_Handle == BRISEL_HANDLE_CLOSED) {
        if (m_MakerHost)
            messageBox(platform::trTextUtf8("BriselEcu", "Cannot connect to Brisel!").c_str());
        return;
    }
    Brisel_ResetUartToSensor(m_Handle);
    // A head that is off is no failure: the handle stays open, so SetPowerState can switch it on
    // later. Only the temperature step is left out.
    if (!GetSensorPowerState()) {
        platform::log("Brisel connecté mais éteint\n");
        return;
    }
    usbhead::SettleTemperature(kApi, m_Handle);
    platform::log("Brisel connecté et allumé\n");
}

bool CQD_Ecu::GetInput(uint8_t& inputs)
{
    const int r = Brisel_GetEcuInput(m_Handle, &inputs);
    if (r != BRISEL_OK)
        failed("Brisel_GetEcuInput", r);
    return r == BRISEL_OK;
}

bool CQD_Ecu::SetOutput(uint8_t request)
{
    // The outputs sit in the high half of the request: 0xA0 is sent as 0x0A, and bits 0 to 3 are
    // dropped.
    const int r = Brisel_SetEcuOutput(m_Handle, uint8_t(request >> 4));
    if (r != BRISEL_OK)
        failed("Brisel_SetEcuOutput", r);
    return r == BRISEL_OK;
}

bool CQD_Ecu::SetLED(bool on)
{
    const int r = Brisel_SetIoLED(m_Handle, on ? 1 : 0);
    if (r != BRISEL_OK)
        failed("Brisel_SetIoLED", r);
    return r == BRISEL_OK;
}

namespace {
// Packs 2 and 5 into 0x0205; a failed call gives 0, whatever the bytes hold.
uint16_t version(int result, uint8_t major, uint8_t minor)
{
    return result == BRISEL_OK ? uint16_t(major << 8 | minor) : 0;
}
} // namespace

uint16_t CQD_Ecu::GetApiVersion()
{
    uint8_t major = 0, minor = 0;
    const int r = Brisel_GetApiVersion(&major, &minor);
    return version(r, major, minor);
}

uint16_t CQD_Ecu::GetEcuSoftVersion()
{
    uint8_t major = 0, minor = 0;
    const int r = Brisel_GetEcuSoftVersion(m_Handle, &major, &minor);
    return version(r, major, minor);
}

uint16_t CQD_Ecu::GetEcuFpgaVersion()
{
    uint8_t low = 0, high = 0;
    const int r = Brisel_GetEcuFpgaVersion(m_Handle, &low, &high);
    return version(r, high, low);
}

uint16_t CQD_Ecu::GetSensorSoftVersion()
{
    uint8_t major = 0, minor = 0;
    const int r = Brisel_GetSensorSoftVersion(m_Handle, &major, &minor);
    return version(r, major, minor);
}

uint16_t CQD_Ecu::GetSensorFpgaVersion()
{
    uint8_t major = 0, minor = 0, flag = 0;
    const int r = Brisel_GetSensorFpgaVersion(m_Handle, &major, &minor, &flag);
    return version(r, major, minor);
}

uint8_t CQD_Ecu::GetPCBRevision()
{
    uint8_t revision = 0;
    return Brisel_GetPCBRevision(m_Handle, &revision) == BRISEL_OK ? revision : 0;
}

void CQD_Ecu::Disconnect()
{
    if (m_Handle == BRISEL_HANDLE_CLOSED)
        return;
    // The threads use the handle, so they have to end before the board is reset and closed.
    if (m_Acquiring) {
        platform::log("Disconnecting Brisel while acquisition is running => StopAcquisition\n");
        StopAcquisition();
    }
    if (m_SwitchOffAtClose)
        Brisel_SetSensorPowerState(m_Handle, 0);
    Brisel_UsbReset(m_Handle);
    Brisel_CloseBoard(m_Handle);
    m_Handle = BRISEL_HANDLE_CLOSED;
}

bool CQD_Ecu::IsConnected() { return usbhead::HeadConnected(kApi, m_Handle, m_Acquiring, sleepMs); }

bool CQD_Ecu::GetSensorPowerState()
{
    uint8_t on = 0;
    m_SensorPowered = Brisel_GetSensorPowerState(m_Handle, &on) == BRISEL_OK && on;
    return m_SensorPowered;
}

bool CQD_Ecu::SetPowerState(bool on)
{
    usbhead::WaitPowerSwitchGap(m_LastPowerSwitch, nowMs(), sleepMs);
    const int r = Brisel_SetSensorPowerState(m_Handle, on ? 1 : 0);
    // Taken after the call, and after a refused one too, so the gap runs from the end of the last
    // attempt.
    m_LastPowerSwitch = nowMs();
    if (r == BRISEL_OK)
        m_SensorPowered = on;
    else
        failed("Brisel_SetSensorPowerState", r);
    if (m_SensorPowered && on) {
        m_DummyTemperatureRead = true;
        sleepMs(usbhead::kPowerSwitchGapMs);
        SetLaserPermanent(m_LaserPermanentIndex != 0);
    }
    m_LutLoaded = false; // a switched head has lost its LUT
    return m_SensorPowered == on;
}

bool CQD_Ecu::SetSensorStateWhenClose(bool switchOff)
{
    m_SwitchOffAtClose = switchOff;
    return true;
}

namespace {
// The flash table of a list: column (low 16 bits) | line << 16, zeros after the list (at most `most`).
std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> deadPixelTable(int count, const int32_t* columns, const int32_t* lines,
                                                              int most = BRISEL_DEAD_PIXEL_ENTRIES)
{
    std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> table{};
    // A null list or a negative count gives an empty table, and a longer list is cut to `most`
    // entries.
    const int entries = columns && lines ? std::clamp(count, 0, most) : 0;
    for (int i = 0; i < entries; ++i)
        table[size_t(i)] = int32_t((uint32_t(columns[i]) & 0xFFFF) | (uint32_t(lines[i]) << 16));
    return table;
}
} // namespace

bool CQD_Ecu::StoreDeadPixels(int count, const int32_t* columns, const int32_t* lines, uint8_t imager)
{
    // A written table keeps its terminator.
    std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> table =
        deadPixelTable(count, columns, lines, BRISEL_DEAD_PIXEL_ENTRIES - 1);
    if (const int r = Brisel_StoreDeadPixels(m_Handle, imager, table.data()); r != BRISEL_OK) {
        failed("Brisel_StoreDPX", r);
        return false;
    }
    sleepMs(100);
    if (const int r = Brisel_LoadDeadPixels(m_Handle, imager); r != BRISEL_OK) {
        failed("Brisel_LoadDPX", r);
        return false;
    }
    return true;
}

bool CQD_Ecu::SetDeadPixels(int count, const int32_t* columns, const int32_t* lines, uint8_t imager)
{
    const std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> table = deadPixelTable(count, columns, lines);
    std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> flash{};
    if (const int r = Brisel_ReadDeadPixels(m_Handle, imager, flash.data()); r != BRISEL_OK) {
        failed("Brisel_ReadDPX", r);
        return false;
    }
    bool rewrite = false;
    // The first 0 or erased word ends the stored list; an erased one is turned into a 0 in this
    // copy, so a blank imager matches an empty calibration list.
    const auto end = std::find_if(flash.begin(), flash.end(), [](int32_t w) { return w == 0 || w == kErasedWord; });
    if (end != flash.end() && *end == kErasedWord) {
        *end = 0; // erased flash: the list ends here
        rewrite = true;
    }
    // Every entry up to the terminator: a sensor is the calibration's only when its whole list is.
    for (size_t i = 0; i < flash.size(); ++i) {
        // Both lists have to end together: flash 7, 9, 0 against table 7, 0 agrees at index 0 and
        // fails at index 1, where 9 meets 0. Words after a common end are not compared.
        if (flash[i] == 0 && table[i] == 0)
            break;
        if (flash[i] != table[i])
            return false;
    }
    // Only reached when the lists agree, so another sensor's flash is left as it was. A failed
    // write is logged, but the load still goes ahead.
    if (rewrite) {
        if (const int r = Brisel_StoreDeadPixels(m_Handle, imager, flash.data()); r != BRISEL_OK)
            failed("Brisel_StoreDPX", r);
        sleepMs(100);
    }
    if (const int r = Brisel_LoadDeadPixels(m_Handle, imager); r != BRISEL_OK) {
        failed("Brisel_LoadDPX", r);
        return false;
    }
    return true;
}

double CQD_Ecu::GetTemperature(bool strict)
{
    const uint8_t raw = usbhead::ReadTemperatureByte(kApi, m_Handle, m_DummyTemperatureRead, m_LastGoodTemperature);
    if (usbhead::GoodTemperature(raw)) {
        m_LastGoodTemperature = raw;
        return usbhead::Degrees(raw);
    }
    // Before a first good reading the fallback is the member's starting byte, 102, so a caller
    // that must know whether the value is real has to pass strict.
    return strict ? -1000.0 : usbhead::Degrees(m_LastGoodTemperature);
}

bool CQD_Ecu::GetCoders(int64_t counts[6]) { return usbhead::ReadCoders(kApi, m_Handle, counts); }

bool CQD_Ecu::SetCoders(const int64_t counts[6]) { return usbhead::WriteCoders(kApi, m_Handle, counts); }

bool CQD_Ecu::IsCodersInitializationDone()
{
    uint32_t word = 0;
    // A failed read counts as not initialised.
    return Brisel_GetEcuVolatile(m_Handle, &word) == BRISEL_OK && (word & usbhead::kCodersInitialised);
}

bool CQD_Ecu::SetExternalTriggerDuration(uint16_t width)
{
    m_TriggerPulseWidth = (width >= 1 && width < 200) ? 200 : width;
    return true;
}

int CQD_Ecu::SetIntegrationTimes(uint16_t timeA, uint16_t timeB)
{
    std::lock_guard lock(m_SettingsLock);
    const uint16_t longer = std::max(timeA, timeB), shorter = std::min(timeA, timeB);
    // The shorter exposure is delayed by half the difference, counted in steps of 32 and rounded
    // by bit 4. For 1,000 and 3,000, d is 1,000 and racq 31; rposA is 3,000 / 2 + 20 = 1,520. With
    // d at 1,008, bit 4 is set and racq becomes 32.
    const uint32_t d = uint32_t(longer - shorter) / 2;
    const uint16_t racq = uint16_t((d >> 5) + ((d >> 4) & 1));
    const uint16_t racqA = timeA < timeB ? racq : 0, racqB = timeB < timeA ? racq : 0;
    const uint16_t rposA = uint16_t(longer / 2 + 20);
    int r = Brisel_SetIntegrationParameters(m_Handle, timeA, racqA, rposA, timeB, racqB, 0);
    if (r != BRISEL_OK)
        failed("Brisel_SetIntegrationParameters", r);
    m_LongestIntegrationTime = longer;
    // Equal times leave the laser mode as it is, and an unchanged mode is not sent again; the
    // starting value 255 matches neither 0 nor 2, so the first unequal pair sends one.
    if (timeA != timeB) {
        const uint8_t mode = timeA < timeB ? 2 : 0;
        if (mode != m_LaserMode) {
            m_LaserMode = mode;
            const int laser = Brisel_SetLaserMode(m_Handle, 3, mode);
            if (laser != BRISEL_OK)
                failed("Brisel_SetLaserMode", laser);
            if (r == BRISEL_OK)
                r = laser; // a refused exposure is not hidden by the laser mode that followed
        }
    }
    return r;
}

int CQD_Ecu::SetLaserPower(uint8_t value, bool isIndex)
{
    uint8_t index = 0, reg = value;
    if (isIndex) {
        if (value >= kLaserPowerTable.size())
            return -1; // the table has seven entries
        index = value;
        reg = kLaserPowerTable[index];
    } else {
        // The table falls from 255 to 0, so the search stops at the first entry not above the
        // value, and the 0 at the end catches whatever is left.
        index = uint8_t(kLaserPowerTable.size() - 1);
        for (size_t i = 0; i < kLaserPowerTable.size(); ++i)
            if (kLaserPowerTable[i] <= value) {
                index = uint8_t(i);
                break;
            }
        // The entry before may be nearer: 150 stops at 135 (index 3), but 156 is 6 away against
        // 15, so index 2 is kept. A tie such as 165 stays with the lower entry, 156. The register
        // still gets the raw value.
        if (index > 0 && std::abs(int(kLaserPowerTable[index - 1]) - value) < std::abs(int(kLaserPowerTable[index]) - value))
            --index;
    }
    // Without a powered head nothing is sent, yet the index is kept and the call counts as a
    // success.
    if (m_Handle != BRISEL_HANDLE_CLOSED && m_SensorPowered) {
        const int r = shortRetry([&] { return Brisel_SetPowerLaser(m_Handle, 3, reg); });
        // A failed send returns before the index is stored, so the member keeps its earlier value.
        if (r != BRISEL_OK) {
            failed("Brisel_SetPowerLaser", r);
            return -1;
        }
    }
    m_LaserPowerIndex = index;
    platform::log("CQD_ECU::SetLaserPower(%d) : %d\n", index, reg);
    return value;
}

} // namespace bxs
