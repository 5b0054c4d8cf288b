// CQD_Ecu: connection with its test frames, power, the sensor window, start and stop, trigger, LED, dead pixels, versions.
#include "scanner/corvel/ecu.h"

#include "framework/ui/trace_log.h"
#include "devices/corvel/include/api_corvel.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/named_event.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "scanner/corvel/device_lock.h"
#include "scanner/framework/gray_bitmap.h"
#include "platform/log.h"

#include <algorithm>
#include <cstring>
#include <thread>

using namespace corvel_plugin;

namespace corvel_plugin {
// A function-local static is built on the first call, so the lock is ready even for a global
// object constructed before this file's statics. It is recursive so that a locked method can call
// another one that takes the lock again on the same thread.
std::recursive_mutex& DeviceLock()
{
    static std::recursive_mutex lock;
    return lock;
}
} // namespace corvel_plugin

namespace {

// Counts all tries, the first included: the loops that use it run from 1 to 5.
constexpr int kRetries = 5;
constexpr int kTestFrames = 5;
constexpr int kMaxStripTries = 5;

int modelType(const CQD_Calibration& c) { return c.m_ModelNumber; }

// Entry k of the device's table: y in the upper half, x in the lower, most significant byte first.
void putEntry(uint8_t* table, size_t k, int32_t x, int32_t y)
{
    // x = 300 and y = 5 give 0x0005012C, stored as the bytes 00 05 01 2C whatever the machine's
    // byte order. The masks keep a negative or oversized coordinate from spilling into the other
    // half.
    const uint32_t e = (uint32_t(y) & 0xFFFF) << 16 | (uint32_t(x) & 0xFFFF);
    table[4 * k] = uint8_t(e >> 24);
    table[4 * k + 1] = uint8_t(e >> 16);
    table[4 * k + 2] = uint8_t(e >> 8);
    table[4 * k + 3] = uint8_t(e);
}

} // namespace

CQD_Ecu::CQD_Ecu(EcuHost& host, const CQD_Calibration& calibration, const VideoParameters& video, DeviceAddress address)
    : m_Host(host), m_Calibration(calibration), m_Address(std::move(address)), m_Production(QD_GetConfigProduction()),
      m_TriggerEvent(platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false))
{
    m_Video = video;
    m_HardwareFilter = video.HardwareFilter;
    m_SoftwareFilter = video.SoftwareFilter;
    m_Contrast.Reset();
}

CQD_Ecu::~CQD_Ecu()
{
    m_Delivering = false;
    m_Acquiring = false;
    JoinFinishedWorkers(true);
}

const char16_t* CQD_Ecu::ModelName() const
{
    const int type = modelType(m_Calibration);
    if (type == 9)
        return u"Corvel Lite";
    if (type == 12 || type == 13)
        return u"Corvel Blue";
    return u"Corvel";
}

// The box shows the translated text and the log the untranslated one, both with the model name
// filled in. The box waits for the user, so a connection that fails stays here until it is
// answered.
void CQD_Ecu::ShowOrLog(const char* text)
{
    if (m_Host.MessageBoxesEnabled())
        platform::messageBox(
            nullptr, platform::WideStringView(platform::withArgument(platform::trText("CorvelEcu", text), ModelName())),
            platform::WideStringView(u"Corvel"), platform::MB_OK | platform::MB_TOPMOST | platform::MB_SETFOREGROUND);
    else
        TraceLog(u"%s\n", platform::withArgument(platform::fromUtf8(text), ModelName()).c_str());
}

// Without `ping` an open handle is enough. With it the head must also answer, so a head unplugged
// since the opening counts as not connected.
bool CQD_Ecu::IsConnected(bool ping)
{
    DeviceGuard g(DeviceLock());
    if (!m_Handle)
        return false;
    return !ping || Corvel_GetStatus(m_Handle) == CORVEL_OK;
}

bool CQD_Ecu::OpenDevice(int attempt)
{
    DeviceGuard g(DeviceLock());
    CorvelDevice* h = Corvel_Open(m_Address.host.c_str(), m_Address.devicePort, m_Address.stripPort, m_Address.framePort,
                                  m_Address.timeoutMs);
    if (h == CORVEL_INVALID_HANDLE) {
        TraceLog(u"Corvel Open FAILURE (%d/3)\n", attempt);
        m_Handle = nullptr;
        return false;
    }
    m_Handle = h;
    TraceLog(u"Corvel Open SUCCESS (%d/3)\n", attempt);
    // The guard is still held during this pause, so no other thread that takes the lock can talk
    // to the head just after it has been opened.
    platform::sleepMs(200);
    return true;
}

void CQD_Ecu::PrepareDevice()
{
    {
        DeviceGuard g(DeviceLock());
        Corvel_SetModeAcquisition(m_Handle, CORVEL_MODE_PROCESSED);
        Corvel_SetLaserPower(m_Handle, 255);
        Corvel_SetLaser(m_Handle, CORVEL_LASER_EXPOSURE);
    }
    SetLED(true);
    DeviceGuard g(DeviceLock());
    int r = Corvel_LoadDeadPixels(m_Handle);
    // A head that has no table yet is given an all-zero one, whose first entry already marks the
    // end of the list, and the load is tried again. Any other error is logged below and the
    // preparation goes on.
    if (r == CORVEL_NO_TABLE) {
        uint8_t empty[CORVEL_DEAD_PIXEL_TABLE_BYTES] = {};
        const int s = Corvel_StoreDeadPixels(m_Handle, empty);
        if (s != CORVEL_OK) {
            if (m_Production)
                platform::messageBox(
                    nullptr,
                    platform::WideStringView(platform::trText("CorvelEcu", "Corvel 1st dead pixel write error!")),
                    platform::WideStringView(u"Corvel"), platform::MB_OK);
            TraceLog(u"%s_StoreDPX ERROR %d\n", u"Corvel", s);
        }
        r = Corvel_LoadDeadPixels(m_Handle);
    }
    if (r != CORVEL_OK)
        TraceLog(u"%s_LoadDPX ERROR %d\n", u"Corvel", r);
    Corvel_SetTriggerSignal(m_Handle, m_TriggerPolarity, 0);
    // The two size calls differ only in the last argument, 752 being logged as X and -480 as Y. A
    // failure is logged and does not stop the connection.
    if (const int x = Corvel_SetPictureSize(m_Handle, 1, 752))
        TraceLog(u"%s_SetPictureSize X ERROR %d\n", u"Corvel", x);
    if (const int y = Corvel_SetPictureSize(m_Handle, 1, -480))
        TraceLog(u"%s_SetPictureSize Y ERROR %d\n", u"Corvel", y);
}

// A frame counts as failed at most once, since a launch or wait error skips its remaining steps,
// so the result lies between 0 and 5. The frame's content is not examined. The guard is held for
// the whole run, which keeps other locked calls from falling between a launch and its read.
int CQD_Ecu::CountFailedTestFrames()
{
    DeviceGuard g(DeviceLock());
    uint8_t frame[CORVEL_PROCESSED_FRAME_BYTES];
    int failed = 0;
    for (int i = 0; i < kTestFrames; ++i) {
        int r = Corvel_LaunchAcquisition(m_Handle);
        if (r != CORVEL_OK) {
            TraceLog(u"%s_LaunchAcquisition ERROR %d\n", u"Corvel", r);
            ++failed;
            continue;
        }
        uint32_t count = 0, bytes = 0;
        r = Corvel_WaitForImageReady(m_Handle, &count, &bytes);
        if (r != CORVEL_OK) {
            TraceLog(u"%s_WaitForImageReady ERROR %d; %d packets; size=%d\n", u"Corvel", r, int(count), int(bytes));
            ++failed;
            continue;
        }
        r = Corvel_GetProcessedImage(m_Handle, frame);
        if (r != CORVEL_OK) {
            TraceLog(u"%s_GetProcessedImage ERROR %d\n", u"Corvel", r);
            ++failed;
        }
    }
    return failed;
}

// With `tries` = 3 the attempts are logged as 1, 2 and 3 (4 - n) and the pauses before the test
// frames are 1000, 1200 and 1400 ms (1600 - 200 * n). More than 3 tries would put the numbering
// below 1. Nothing is returned, so the caller has to ask IsConnected afterwards.
void CQD_Ecu::Connect(int tries)
{
    // The attempts run as a loop, the last numbered 3 in the log.
    for (int n = tries; n >= 1; --n) {
        if (IsConnected(true))
            return;
        // The handle is open but its head did not answer. It is closed first because OpenDevice
        // overwrites m_Handle and the old one would be lost.
        if (m_Handle) {
            DeviceGuard g(DeviceLock());
            Corvel_Close(m_Handle);
            m_Handle = nullptr;
        }
        OpenDevice(4 - n);
        // A failed opening ends the loop at once, whatever tries are left. Only bad test frames
        // lead to another attempt.
        if (!IsConnected(true)) {
            ShowOrLog(QD_UI_TEXT_NOOP("CorvelEcu",
                                      "Connection error with %1!\nPlease check that the scanner is powered and "
                                      "connected properly\nand that it has been configured correctly with "
                                      "CorvelConfig.exe."));
            return;
        }
        PrepareDevice();
        platform::sleepMs(uint32_t(1600 - 200 * n));
        const int failed = CountFailedTestFrames();
        // Up to 2 bad frames out of 5 are accepted. From 3 on the device is closed, which makes
        // the next turn open it afresh, or leaves it disconnected after the last.
        if (failed <= 2)
            return;
        TraceLog(u"%s : Connected but %d ERROR(S) => reconnect!\n", u"Corvel", failed);
        Disconnect();
        if (n == 1)
            ShowOrLog(QD_UI_TEXT_NOOP("CorvelEcu", "Communication problem with %1!"));
    }
}

// Stopping, switching off the LED, the mode and the laser all need the handle, so the close comes
// last. Clearing m_Handle makes a second call return at the first test.
void CQD_Ecu::Disconnect()
{
    if (!m_Handle)
        return;
    if (m_Acquiring) {
        TraceLog(u"Disconnecting Corvel while acquisition is running => StopAcquisition\n");
        StopAcquisition(true);
    }
    SetLED(false);
    DeviceGuard g(DeviceLock());
    if (const int r = Corvel_SetModeAcquisition(m_Handle, CORVEL_MODE_OFF))
        TraceLog(u"%s_SetModeAcquisition ERROR %d\n", u"Corvel", r);
    SetLaserPermanent(false);
    Corvel_Close(m_Handle);
    m_Handle = nullptr;
}

bool CQD_Ecu::SetPowerState(bool on)
{
    DeviceGuard g(DeviceLock());
    // Holds the state asked for, and is set even when there is no device or the head refuses.
    // GetSensorPowerState therefore combines it with a live ping.
    m_SensorOn = on;
    if (!m_Handle)
        return false;
    for (int i = 1; i <= kRetries; ++i) {
        const int r = Corvel_SetModeAcquisition(m_Handle, on ? CORVEL_MODE_PROCESSED : CORVEL_MODE_OFF);
        // The pause follows a success too, so the head has 200 ms to settle before the caller goes
        // on. Five refusals take at least a second, with the lock held.
        platform::sleepMs(200);
        if (r == CORVEL_OK)
            return true;
        TraceLog(i < kRetries ? u"%s_SetModeAcquisition WARNING %d\n" : u"%s_SetModeAcquisition ERROR %d\n", u"Corvel", r);
    }
    return false;
}

bool CQD_Ecu::GetSensorPowerState() { return m_SensorOn && IsConnected(true); }

void CQD_Ecu::ComputeSensorWindow()
{
    // Production uses the full height without offsets. m_LineCount, m_LineStart and m_RowStart are
    // left as they were.
    if (m_Production) {
        m_WindowHeight = 480;
        m_LineOffset = m_ColumnOffset = 0;
        return;
    }
    CQD_Calibration& c = const_cast<CQD_Calibration&>(m_Calibration);
    const int32_t c1 = c.GetUsedColumnMin(1), c2 = c.GetUsedColumnMax(1);
    const int32_t l1 = c.GetUsedLineMin(1), l2 = c.GetUsedLineMax(1);
    const int32_t s = std::max(l1 - 35, 1);
    m_LineOffset = s - 1;
    m_LineCount = (l2 - l1 + 70 + s > 752) ? 753 - s : l2 - l1 + 71;
    m_LineStart = s;
    const int32_t r = std::max(c1 - 1, 1);
    m_ColumnOffset = r - 1;
    // The margin is one column on both sides: used columns 50 to 400 give r = 49 and a height of
    // 353, ending at 401. If c2 is 480 the end would be 481, and the height is cut to 481 - 49 =
    // 432.
    int32_t height = c2 - c1 + 3;
    if (r + height - 1 > 480)
        height = 481 - r;
    // Also covers a calibration whose maximum lies below its minimum, where the height could be
    // zero or negative.
    m_WindowHeight = std::clamp(height, 1, 480);
    m_RowStart = r;
}

// 0 is kept as it is, 150 becomes 200 and 250 stays 250. Only the field changes here; nothing is
// sent to the head.
bool CQD_Ecu::SetExternalTriggerDuration(uint16_t value)
{
    // The head cannot give pulses shorter than 200 microseconds.
    m_TriggerDuration = (value >= 1 && value <= 199) ? 200 : value;
    return true;
}

void CQD_Ecu::SetLED(bool on)
{
    DeviceGuard g(DeviceLock());
    int r = CORVEL_OK;
    for (int i = 1; i <= kRetries; ++i) {
        r = Corvel_SetLed(m_Handle, on ? 1 : 0);
        if (r == CORVEL_OK)
            return;
        TraceLog(u"%s_SetLed WARNING %d\n", u"Corvel", r);
    }
    TraceLog(u"%s_SetLed ERROR %d\n", u"Corvel", r);
}

void CQD_Ecu::WriteDeadPixels(int32_t count, const int32_t* x, const int32_t* y)
{
    uint8_t table[CORVEL_DEAD_PIXEL_TABLE_BYTES] = {};
    // Room for 511 entries and the all-zero one that ends the table. A pixel at (0, 0) would be
    // that end entry: it is left out so the pixels after it are kept.
    size_t n = 0;
    // A null array ends the loop at once and gives an empty table.
    for (int32_t k = 0; k < count && x && y && n < CORVEL_MAX_DEAD_PIXELS; ++k) {
        // Uses the same 16-bit masks as putEntry, because what matters is whether the encoded
        // entry would be zero.
        if ((x[k] & 0xFFFF) == 0 && (y[k] & 0xFFFF) == 0)
            continue;
        putEntry(table, n++, x[k], y[k]);
    }
    if (count > 0 && size_t(count) > n)
        TraceLog(u"%s : %d dead pixels, %d kept\n", u"Corvel", int(count), int(n));
    DeviceGuard g(DeviceLock());
    uint8_t stored[CORVEL_DEAD_PIXEL_TABLE_BYTES] = {};
    uint32_t storedCount = 0;
    const int r = Corvel_ReadDeadPixels(m_Handle, stored, &storedCount);
    // A failed read does not stop the update: the table is then written without comparing. When
    // the head already holds the same entries in the same order, the store is skipped. Two empty
    // lists count as equal.
    if (r != CORVEL_OK)
        TraceLog(u"%s_ReadDPX ERROR %d\n", u"Corvel", r);
    else if (storedCount == n && std::memcmp(stored, table, 4 * n) == 0)
        return;
    const int s = Corvel_StoreDeadPixels(m_Handle, table);
    if (s != CORVEL_OK) {
        if (m_Production)
            platform::messageBox(
                nullptr, platform::WideStringView(platform::trText("CorvelEcu", "Corvel dead pixel write error!")),
                platform::WideStringView(u"Corvel"), platform::MB_OK);
        TraceLog(u"%s_StoreDPX ERROR %d\n", u"Corvel", s);
    }
    // The store is followed by a load, as in PrepareDevice, and the load is made even if the store
    // failed.
    if (const int l = Corvel_LoadDeadPixels(m_Handle))
        TraceLog(u"%s_LoadDPX ERROR %d\n", u"Corvel", l);
}

double CQD_Ecu::GetTemperature(bool strict)
{
    DeviceGuard g(DeviceLock());
    double t = 0;
    int r = Corvel_GetTemperature(m_Handle, &t);
    if (r != CORVEL_OK)
        r = Corvel_GetTemperature(m_Handle, &t);
    if (r != CORVEL_OK) {
        TraceLog(u"%s : Erreur lecture temperature !\n", u"Corvel");
        // The 30.0 looks like a real reading, so a caller that must know whether the read worked
        // has to pass `strict` as true and test for -1000.
        return strict ? -1000.0 : 30.0;
    }
    TraceLog(u"%s : Temperature %.2f°C\n", u"Corvel", t);
    return t;
}

namespace {
bool versionPair(CorvelDevice* h, int pair, uint16_t& version)
{
    DeviceGuard g(DeviceLock());
    uint8_t v[6] = {};
    if (Corvel_GetVersion(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != CORVEL_OK) {
        version = 0;
        return false;
    }
    // `pair` picks two neighbouring bytes, the high one first: for pair 1, v[2] = 3 and v[3] = 7
    // give 0x0307. On failure the version is 0.
    version = uint16_t(v[2 * pair] << 8 | v[2 * pair + 1]);
    return true;
}
} // namespace

bool CQD_Ecu::GetFpgaVersion(uint16_t& version) { return versionPair(m_Handle, 0, version); }
bool CQD_Ecu::GetFirmwareVersion(uint16_t& version) { return versionPair(m_Handle, 1, version); }
bool CQD_Ecu::GetApiVersion(uint16_t& version) { return versionPair(m_Handle, 2, version); }

// Builds the full raw image from strips of 32 columns by 480 rows, with the lock held throughout.
// The head is still in raw mode on return, so processed frames need the mode set again, as
// SetPowerState(true) does.
bool CQD_Ecu::GrabImageToBitmap(const std::u16string& path)
{
    DeviceGuard g(DeviceLock());
    int r = Corvel_SetModeAcquisition(m_Handle, CORVEL_MODE_RAW);
    if (r != CORVEL_OK) {
        platform::log("Corvel_SetModeAcquisition WARNING %d\n", r);
        platform::sleepMs(1000);
        if ((r = Corvel_SetModeAcquisition(m_Handle, CORVEL_MODE_RAW)) != CORVEL_OK)
            platform::log("Corvel_SetModeAcquisition ERROR %d\n", r);
    }
    platform::sleepMs(200);
    std::vector<uint8_t> image(752 * 480, 0);
    std::vector<uint8_t> strip(CORVEL_RAW_STRIP_BYTES);
    bool complete = true;
    // 752 is not a multiple of 32, so the second strip starts at 17 and overlaps the first by 16
    // columns. From there steps of 32 end at 721, whose strip covers columns 721 to 752: 24 strips
    // in all.
    for (int start = 1; start <= 721; start = start == 1 ? 17 : start + 32) {
        bool good = false;
        // A strip whose wait keeps failing is given up after a few tries.
        for (int attempt = 0; attempt < kMaxStripTries && !good; ++attempt) {
            if ((r = Corvel_SetRawImageStart(m_Handle, uint16_t(start))) != CORVEL_OK)
                platform::log("Corvel_SetRawImageStart ERROR %d\n", r);
            if ((r = Corvel_LaunchAcquisition(m_Handle)) != CORVEL_OK)
                platform::log("Corvel_LaunchAcquisition ERROR %d\n", r);
            uint32_t count = 0, bytes = 0;
            r = Corvel_WaitForImageReady(m_Handle, &count, &bytes);
            if (r == CORVEL_FRAME_TIMEOUT) {
                platform::log("Corvel_WaitForImageReady TIMEOUT\n");
                continue;
            }
            if (r != CORVEL_OK) {
                platform::log("Corvel_WaitForImageReady ERROR %d (%d,%d)\n", r, int(count), int(bytes));
                continue;
            }
            if ((r = Corvel_GetRawImage(m_Handle, strip.data())) != CORVEL_OK)
                platform::log("Corvel_GetRawImage ERROR %d\n", r);
            good = true;
        }
        // The columns of a lost strip stay black, apart from any that an overlapping strip fills.
        // The bitmap is still saved, but the result is false.
        if (!good) {
            complete = false;
            continue;
        }
        // The strip's rows are packed 32 bytes apart and the image's 752. For start = 17, row 2 is
        // copied from strip offset 64 to image offset 1520.
        for (int row = 0; row < 480; ++row)
            std::memcpy(&image[size_t(row) * 752 + size_t(start - 1)], &strip[size_t(row) * 32], 32);
    }
    const bool saved = SaveGrayBitmap(image.data(), path, 752, 480);
    return saved && complete;
}
