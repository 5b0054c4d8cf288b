// The PellixII device layer's board operations: connection, power, versions, temperature, I/O, dead pixels, coders, the raw grab.
#include "scanner/pxii/pxii_ecu.h"

#include "platform/clock.h"
#include "platform/named_event.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "scanner/framework/gray_bitmap.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/profile_filter.h"
#include "scanner/usbhead/usb_head_link.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace pxii {
namespace {

// The table through which the shared usbhead routines call this model's library.
const usbhead::UsbHeadApi kApi = USBHEAD_API(PellixII);
// A word with all bits set, which CheckDeadPixels takes as the end of a list, like zero.
constexpr int32_t kErasedWord = -1;
constexpr uint8_t kImager = 1;
constexpr int kImageWidth = 1280, kImageHeight = 1024, kStripWidth = 320;
// One strip at a byte a pixel: 320 x 1024 = 327,680 = 0x50000.
constexpr uint32_t kRawStripBytes = 0x50000;

void failed(const char* function, int code) { platform::log("%s FAILED (%d)\n", function, code); }

// Packs two bytes into one number, so 2 and 5 give 2 x 256 + 5 = 517. On failure v is set to 0,
// never left at its former value.
bool version(int r, uint8_t major, uint8_t minor, uint16_t& v)
{
    v = r == BRISEL_OK ? uint16_t(major * 256 + minor) : 0;
    return r == BRISEL_OK;
}

} // namespace

// The sleep clamps negative times to 0, since a negative int turned unsigned would become a wait
// of weeks.
CQD_Ecu::CQD_Ecu(PellixHost& host, Model model, uint8_t instance, bool production, int32_t idleLaserPower)
    : sleepMs([](int ms) { platform::sleepMs(uint32_t(std::max(ms, 0))); }),
      nowMs([] { return int64_t(platform::tickCount64()); }),
      m_Host(host),
      m_Model(model),
      m_Instance(instance),
      m_ProductionMode(production),
      m_Filter(std::make_unique<CQD_ProfileFilter>())
{
    // Clamped before the narrowing cast: 257 would otherwise wrap to the valid index 1, whereas
    // 255 is recognised as too large and refused.
    SetLaserPermanentIndex(uint8_t(std::clamp<int32_t>(idleLaserPower, 0, 255)));
    // The filters are only remembered here; no board is open yet to receive them.
    const VideoParameters video = m_Host.CurrentVideo();
    m_HardwareFilter = video.HardwareFilter;
    m_SoftwareFilter = video.SoftwareFilter;
}

// The acquisition threads use this object's members, so they have to end before those are
// destroyed.
CQD_Ecu::~CQD_Ecu() { StopAcquisition(); }

void CQD_Ecu::Connect()
{
    // A board that is open and still answers is kept; opening it again would lose the handle in
    // use.
    if (m_Handle != BRISEL_HANDLE_CLOSED && IsConnected())
        return;
    // Instances count from 1 and boards from 0: instance 3 starts at board 2, while 0 and 1 both
    // start at board 0.
    m_Handle = usbhead::OpenReadyBoard(kApi, m_Instance ? m_Instance - 1u : 0u, false);
    if (m_Handle == BRISEL_HANDLE_CLOSED) {
        if (m_Host.MessageBoxesEnabled())
            m_Host.ShowMessage(QD_UI_TEXT_NOOP("CQDPXIIApp", "Cannot connect to PellixII!"));
        return;
    }
    // A failed reset is logged and the connection goes on.
    if (const int r = PellixII_ResetUartToSensor(m_Handle); r != BRISEL_OK)
        failed("PellixII_ResetUartToSensor", r);
    // A board whose head is off stays open, so that SetPowerState can switch it on later. The
    // steps below need a powered head.
    if (!GetSensorPowerState()) {
        platform::log("PellixII connecté mais éteint\n");
        return;
    }
    usbhead::SettleTemperature(kApi, m_Handle);
    PellixII_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, 0);
    platform::log("PellixII connecté et allumé\n");
}

bool CQD_Ecu::IsConnected() { return usbhead::HeadConnected(kApi, m_Handle, m_Acquiring, sleepMs); }

void CQD_Ecu::Disconnect()
{
    if (m_Handle == BRISEL_HANDLE_CLOSED)
        return;
    // Stopped first because the threads and the counter timer work with the handle that is closed
    // below.
    if (m_Acquiring || m_CounterTimerOn) {
        platform::log("Disconnecting PellixII while acquisition is running => StopAcquisition\n");
        StopAcquisition();
    }
    if (m_SwitchOffAtClose)
        if (const int r = PellixII_SetSensorPowerState(m_Handle, 0); r != BRISEL_OK)
            failed("PellixII_SetSensorPowerState", r);
    // The power switch above needs the open board, hence this order. Marking the handle closed
    // afterwards makes a second Disconnect return at once.
    PellixII_UsbReset(m_Handle);
    PellixII_CloseBoard(m_Handle);
    m_Handle = BRISEL_HANDLE_CLOSED;
}

bool CQD_Ecu::SetSensorStateWhenClose(bool switchOff)
{
    m_SwitchOffAtClose = switchOff;
    return true;
}

bool CQD_Ecu::GetSensorPowerState()
{
    uint8_t on = 0;
    const int r = PellixII_GetSensorPowerState(m_Handle, &on);
    if (r != BRISEL_OK)
        failed("PellixII_GetSensorPowerState", r);
    // A failed query counts as not powered, whatever the byte holds.
    m_SensorPowered = r == BRISEL_OK && on;
    return m_SensorPowered;
}

bool CQD_Ecu::ConnectedAndPowered() { return IsConnected() && GetSensorPowerState(); }

bool CQD_Ecu::SetPowerState(bool on)
{
    // Waits out the rest of the minimum gap since the last switch. The time is noted again after
    // the call, even if it failed, so the next gap counts from the attempt.
    usbhead::WaitPowerSwitchGap(m_LastPowerSwitch, nowMs(), sleepMs);
    const int r = PellixII_SetSensorPowerState(m_Handle, on ? 1 : 0);
    m_LastPowerSwitch = nowMs();
    if (r == BRISEL_OK)
        m_SensorPowered = on;
    else
        failed("PellixII_SetSensorPowerState", r);
    // Tests the remembered state, not the request: after a failed switch-off the head is still on
    // and comes through here too.
    if (m_SensorPowered) {
        m_DummyTemperatureRead = true;
        // The head gets the full gap after power-up before the first laser command is sent.
        sleepMs(usbhead::kPowerSwitchGapMs);
        SetLaserPermanent(m_IdleLaserPower != 0);
    }
    // Makes SetThresholds send the table again before it is relied on.
    m_LutLoaded = false; // a switched head has lost its LUT
    return m_SensorPowered == on;
}

bool CQD_Ecu::GetSensorSoftVersion(uint16_t& v)
{
    uint8_t major = 0, minor = 0;
    const int r = PellixII_GetSensorSoftVersion(m_Handle, &major, &minor);
    return version(r, major, minor, v);
}

bool CQD_Ecu::GetEcuSoftVersion(uint16_t& v)
{
    uint8_t major = 0, minor = 0;
    const int r = PellixII_GetEcuSoftVersion(m_Handle, &major, &minor);
    return version(r, major, minor, v);
}

bool CQD_Ecu::GetSensorFpgaVersion(uint16_t& v)
{
    uint8_t major = 0, minor = 0, flag = 0;
    const int r = PellixII_GetSensorFpgaVersion(m_Handle, &major, &minor, &flag);
    return version(r, major, minor, v);
}

bool CQD_Ecu::GetEcuFpgaVersion(uint16_t& v)
{
    uint8_t low = 0, high = 0;
    // This call gives the low byte first, unlike the other versions, so the two are swapped when
    // packed.
    const int r = PellixII_GetEcuFpgaVersion(m_Handle, &low, &high);
    return version(r, high, low, v);
}

bool CQD_Ecu::GetApiVersion(uint16_t& v)
{
    uint8_t major = 0, minor = 0;
    // Takes no handle, so it answers without an open board.
    const int r = PellixII_GetApiVersion(&major, &minor);
    return version(r, major, minor, v);
}

bool CQD_Ecu::GetPCBRevision(uint16_t& v)
{
    uint8_t revision = 0;
    const int r = PellixII_GetPCBRevision(m_Handle, &revision);
    // A single byte with major 0, so the result is the revision itself, 0 to 255.
    return version(r, 0, revision, v);
}

double CQD_Ecu::GetTemperature(bool strict)
{
    // A good byte becomes the new fallback. Without one, strict gives kNoTemperature and otherwise
    // the last good byte is used, which starts at 102, that is 102 x 75 / 255 = 30 degrees.
    const uint8_t raw = usbhead::ReadTemperatureByte(kApi, m_Handle, m_DummyTemperatureRead, m_LastGoodTemperature);
    if (usbhead::GoodTemperature(raw))
        m_LastGoodTemperature = raw;
    else if (strict)
        return kNoTemperature;
    const double t = usbhead::Degrees(m_LastGoodTemperature);
    platform::log("PellixII : Temperature %.2f°C\n", t);
    return t;
}

void CQD_Ecu::SetLED(bool on)
{
    if (const int r = PellixII_SetIoLED(m_Handle, on ? 1 : 0); r != BRISEL_OK)
        failed("PellixII_SetIoLED", r);
}

bool CQD_Ecu::SetOutput(uint8_t request)
{
    // The outputs sit in the upper four bits of the request: 0xA3 sends 0x0A.
    if (const int r = PellixII_SetEcuOutput(m_Handle, uint8_t(request >> 4)); r != BRISEL_OK)
        failed("PellixII_SetEcuOutput", r);
    return true;
}

bool CQD_Ecu::GetInput(uint8_t& inputs)
{
    if (const int r = PellixII_GetEcuInput(m_Handle, &inputs); r != BRISEL_OK)
        failed("PellixII_GetEcuInput", r);
    return true;
}

namespace {

// The sensor's form of a list: (line << 16) | column a pixel, zero after the last.
std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> deadPixelList(int count, const int32_t* columns, const int32_t* lines)
{
    std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> list{};
    // A null array gives an empty list, a negative count becomes 0, and pixels past the 512th are
    // dropped.
    const int entries = (columns && lines) ? std::clamp(count, 0, BRISEL_DEAD_PIXEL_ENTRIES) : 0;
    for (int i = 0; i < entries; ++i)
        list[size_t(i)] = int32_t((uint32_t(lines[i]) << 16) | (uint32_t(columns[i]) & 0xFFFF));
    return list;
}

} // namespace

bool CQD_Ecu::ReadDeadPixelList(std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES>& list)
{
    if (const int r = PellixII_ReadDeadPixels(m_Handle, kImager, list.data()); r != BRISEL_OK) {
        platform::log("PellixII_ReadDPX FAILED (%d)\n", r);
        return false;
    }
    return true;
}

// Storing only writes the sensor's memory; the correction takes the list at the load, which
// follows after a pause of 100 ms.
bool CQD_Ecu::StoreDeadPixelList(const std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES>& list)
{
    if (const int r = PellixII_StoreDeadPixels(m_Handle, kImager, list.data()); r != BRISEL_OK) {
        platform::log("PellixII_StoreDPX FAILED (%d)\n", r);
        return false;
    }
    sleepMs(100);
    if (const int r = PellixII_LoadDeadPixels(m_Handle, kImager); r != BRISEL_OK) {
        platform::log("PellixII_LoadDPX FAILED (%d)\n", r);
        return false;
    }
    return true;
}

bool CQD_Ecu::StoreDeadPixels(int count, const int32_t* columns, const int32_t* lines)
{
    return StoreDeadPixelList(deadPixelList(count, columns, lines));
}

// Reads the sensor's list, normalises an erased end, compares and only then loads it into the
// correction. A mismatch returns false with nothing written or loaded.
bool CQD_Ecu::CheckDeadPixels(int count, const int32_t* columns, const int32_t* lines)
{
    const std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> expected = deadPixelList(count, columns, lines);
    std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES> device{};
    if (!ReadDeadPixelList(device))
        return false;
    bool rewrite = false;
    // The whole list up to its end marker: a sensor is the calibration's only when every entry is.
    const auto end = std::find_if(device.begin(), device.end(), [](int32_t w) { return w == 0 || w == kErasedWord; });
    // Only an erased end causes a rewrite; a list that ends with zero is left as it is.
    if (end != device.end() && *end == kErasedWord) {
        *end = 0; // erased memory: the list ends here
        rewrite = true;
        // Zeroes the rest as well: 0x00020005, -1, -1 becomes 0x00020005, 0, 0, the form that
        // deadPixelList builds.
        std::fill(end, device.end(), 0);
    }
    // Ends where both lists end. If one is longer, its next entry meets the other's zero and the
    // check fails; words after a common end are ignored.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (device[i] == 0 && expected[i] == 0)
            break;
        if (device[i] != expected[i])
            return false;
    }
    // Done after the comparison, so only a list that matches is written back. A failed store is
    // logged and the load below decides the result.
    if (rewrite) {
        if (const int r = PellixII_StoreDeadPixels(m_Handle, kImager, device.data()); r != BRISEL_OK)
            platform::log("PellixII_StoreDPX FAILED (%d)\n", r);
        sleepMs(100);
    }
    if (const int r = PellixII_LoadDeadPixels(m_Handle, kImager); r != BRISEL_OK) {
        platform::log("PellixII_LoadDPX FAILED (%d)\n", r);
        return false;
    }
    return true;
}

bool CQD_Ecu::SetCoders(const int64_t counts[6]) { return usbhead::WriteCoders(kApi, m_Handle, counts); }

bool CQD_Ecu::GetCoders(int64_t counts[6]) { return usbhead::ReadCoders(kApi, m_Handle, counts); }

// Looks for the mark that SetCoders leaves in the unit's volatile word; a failed read counts as
// not initialised.
bool CQD_Ecu::IsCodersInitializationDone()
{
    uint32_t word = 0;
    if (const int r = PellixII_GetEcuVolatile(m_Handle, &word); r != BRISEL_OK) {
        failed("PellixII_GetEcuVolatile", r);
        return false;
    }
    return word & usbhead::kCodersInitialised;
}

bool CQD_Ecu::SetExternalTriggerDuration(uint16_t duration)
{
    // Only kept here; nothing is sent to the unit.
    m_TriggerDuration = (duration >= 1 && duration < 200) ? 200 : duration;
    return true;
}

bool CQD_Ecu::SetAcquisitionDelay(uint16_t delay)
{
    m_AcquisitionDelay = delay;
    // The current index is set again after the delay is stored, and that call's result is
    // returned.
    return SetIntegrationTimeIndex(m_IntegrationIndex);
}

// Builds the image from four vertical strips, each launched by software and then polled. On
// failure the strips already read stay in the image and the rest is zero.
bool CQD_Ecu::GrabImage(std::vector<uint8_t>& image)
{
    image.assign(size_t(kImageWidth) * kImageHeight, 0);
    std::vector<uint8_t> strip(kRawStripBytes);
    PellixII_SetTriggerSource(m_Handle, 0, 1);
    PellixII_SetModeAcquisition(m_Handle, 1, 1);
    PellixII_SetSizeAcquisition(m_Handle, kImager, 1, kImageHeight);
    for (int s = 0; s < kImageWidth / kStripWidth; ++s) {
        // The unit counts columns from 1, so the strips start at 1, 321, 641 and 961.
        PellixII_SetRawImageFirstColumn(m_Handle, kImager, uint16_t(s * kStripWidth + 1));
        PellixII_LaunchTrigger(m_Handle, kImager, 3, 1);
        sleepMs(700);
        // The unit may never finish a strip: the poll is bounded.
        int r = BRISEL_OK;
        for (int poll = 1; (r = PellixII_GetRawImage(m_Handle, kImager, strip.data(), kRawStripBytes)) != BRISEL_OK;
             ++poll) {
            // Counts failed reads: the 50th gives up without another pause. A strip thus waits at
            // most 700 + 49 x 100 = 5,600 ms, plus the time of the calls.
            if (poll >= kRawImagePolls) {
                failed("PellixII_GetRawImage", r);
                return false;
            }
            sleepMs(100);
        }
        PellixII_ResetProcessedImageFifos(m_Handle);
        // Puts the strip's rows side by side with the others: row 1 of strip 2 goes from strip
        // offset 320 to image offset 1280 + 640 = 1920.
        for (int row = 0; row < kImageHeight; ++row)
            std::copy_n(strip.begin() + row * kStripWidth, kStripWidth,
                        image.begin() + row * kImageWidth + s * kStripWidth);
    }
    return true;
}

bool CQD_Ecu::GrabImageToBitmap(const std::string& path)
{
    std::vector<uint8_t> image;
    // The file is written only after a complete grab, so a failed one leaves an earlier bitmap
    // untouched.
    return GrabImage(image) && SaveGrayBitmap(image.data(), platform::fromUtf8(path), kImageWidth, kImageHeight);
}

} // namespace pxii
