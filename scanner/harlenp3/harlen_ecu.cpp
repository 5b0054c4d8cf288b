// CQD_Ecu: connection, calibration reconciliation, power, temperatures and the head's settings.
#include "scanner/harlenp3/harlen_ecu.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/harlenp3/harlen_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace harlen_p3 {

namespace {

// Connects to one scanner head and an optional trigger board, settles which calibration applies,
// and passes power, laser, filter, encoder and output settings to them. Connect opens the devices,
// checks that the head answers, puts it into a known idle state and then compares its stored
// calibration with the host's. The setters turn a host value into the library's form, send it
// under the device lock and remember it. That lock is shared with the image thread, so acquisition
// has to stop before the head's handle is closed. While acquisition runs, new integration and
// permanent laser settings are noted rather than sent.
constexpr char16_t kHarlen[] = u"Harlen";
constexpr char16_t kTriEcu[] = u"QuendaTrivEcu";
constexpr uint16_t kHeadCommandPort = 0xAA00, kHeadDataPort = 4999;
constexpr uint16_t kBoardCommandPort = 0xBB00, kBoardDataPort = 1025;
// The head keeps its calibration from 0xC00004 to the end of its 16 MiB flash: a larger size read
// from it (erased flash reads 0xFFFFFFFF) is no calibration.
constexpr uint32_t kMaxHeadCalibrationBytes = 0x400000 - 4;
// Upper limit for each retry loop in SetPowerState. Each loop counts by itself, so one call can
// make up to five tries per command.
constexpr int kPowerAttempts = 5;

// Two types match when both are Harlen or both are PellixIII. A type that belongs to neither
// family matches nothing, not even itself.
bool SameFamily(int32_t a, int32_t b)
{
    return (IsHarlenType(a) && IsHarlenType(b)) || (IsPellixIIIType(a) && IsPellixIIIType(b));
}

// Used for messages only: a type that is not PellixIII, unknown ones included, is named Harlen.
const char16_t* FamilyName(int32_t type) { return IsPellixIIIType(type) ? u"PellixIII" : u"Harlen"; }

} // namespace

// Opens no device: both handles stay null until Connect. The trigger event is manual-reset and
// starts unsignalled, so once set it stays set until it is reset explicitly. The timer window's
// handler ignores its messages.
CQD_Ecu::CQD_Ecu(HarlenHost& host, NetworkSettings network)
    : m_Host(host), m_Network(std::move(network)), m_ProductionMode(QD_GetConfigProduction()),
      m_TriggerEvent(platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false)),
      m_TimerWindow(std::make_unique<platform::MessageWindow>([](const platform::WindowMessage&) { return 0; })),
      m_Contrast(std::make_unique<ContrastState>()),
      m_Pairing([](const std::string& text) { TraceLog(u"%hs", text.c_str()); })
{
    // The filters are copied from the host's video parameters without sending them, since there is
    // no head yet. They also serve as the other half of the pair in StoreVideoFilters when just
    // one filter changes.
    const VideoParameters video = host.CurrentVideo();
    m_HardwareFilter = video.HardwareFilter;
    m_SoftwareFilter = video.SoftwareFilter;
    m_Contrast->Reset();
}

CQD_Ecu::~CQD_Ecu()
{
    // The image thread and the position timer use this object: both end first.
    StopAcquisition(true);
    if (m_Board) {
        QuendaTrivEcu_Close(m_Board);
        m_Board = nullptr;
    }
    // The head's handle is left for the next connection, which closes it; a handle that nobody will
    // use again is closed here, so the library's receive thread does not outlive its user.
    if (m_Sensor) {
        // The lock is taken after StopAcquisition has returned. Holding it during the stop could
        // block an image thread that needs the same lock to finish.
        std::lock_guard lock(m_DeviceLock);
        Harlen_Close(m_Sensor);
        m_Sensor = nullptr;
    }
}

// The format must take a string and then an integer, in that order: the name kHarlen is supplied
// here and callers pass just the result code.
void CQD_Ecu::LogFailure(const char16_t* format, int32_t result) const { TraceLog(format, kHarlen, int(result)); }

// The model and serial number come from the host's calibration, not from the head. Laser power
// bytes and integration limits depend on this answer, so it can change once ReconcileCalibration
// has copied the head's calibration over the host's.
bool CQD_Ecu::EarlyHead() const
{
    const CQD_Calibration& c = m_Host.SensorCalibration();
    return IsEarlyHead(c.m_ModelNumber, c.m_SerialNumber.c_str());
}

// Without askHead this tells only whether a handle is open. With it the head itself must answer,
// which takes the device lock and may wait for another thread's call to end.
bool CQD_Ecu::GetStatus(bool askHead) const
{
    if (!m_Sensor)
        return false;
    if (!askHead)
        return true;
    std::lock_guard lock(m_DeviceLock);
    return Harlen_GetStatus(m_Sensor) == 1;
}

// Opens just the handles that are null, so a board kept by Disconnect(false) is reused while the
// head is opened anew. A missing board leaves m_Board null, and the other methods then treat the
// head as powered on its own.
void CQD_Ecu::OpenDevices()
{
    std::lock_guard lock(m_DeviceLock);
    if (!m_Board) {
        // A failed open is a null context (no board is no error).
        m_Board = QuendaTrivEcu_Open(m_Network.boardAddress.c_str(), kBoardCommandPort, kBoardDataPort, 500, 250);
        if (m_Board) {
            uint16_t software = 0, firmware = 0, library = 0;
            uint32_t board = 0;
            if (QuendaTrivEcu_GetVersions(m_Board, &software, &firmware, &board, &library) == TRIECU_OK) {
                // Each version packs one number per byte, highest first: 0x0203 is logged as 2.3,
                // and a board value of 0x01020304 as 1.2.3.4.
                TraceLog(u"TriEcu Embedded Soft Version %d.%d\n", software >> 8, software & 0xFF);
                TraceLog(u"TriEcu Firmware Version %d.%d\n", firmware >> 8, firmware & 0xFF);
                TraceLog(u"TriEcu Board Version %d.%d.%d.%d\n", int(board >> 24), int((board >> 16) & 0xFF),
                         int((board >> 8) & 0xFF), int(board & 0xFF));
                TraceLog(u"TriEcu API Version %d.%d\n", library >> 8, library & 0xFF);
            }
        }
    }
    if (!m_Sensor) {
        PinHeadNeighbour(m_Network);
        // A failed open is a null handle: that is what the library answers, not -1.
        m_Sensor = Harlen_Open(m_Network.headAddress.c_str(), kHeadCommandPort, kHeadDataPort, 500, 500);
    }
}

// Does nothing if the head already answers, so a working connection keeps its settings and
// calibration. attemptsLeft counts down from 3: it gives the number in the log (3 logs 1/3, 1 logs
// 3/3) and the length of the pause in BringHeadToIdle. The outcome isn't returned; callers have to
// ask GetStatus or HasSensor.
void CQD_Ecu::Connect(int attemptsLeft)
{
    if (GetStatus(true))
        return;
    // A handle that is still set here belongs to a head that no longer answers. It must be closed
    // and cleared, because OpenDevices skips a handle that is not null.
    if (m_Sensor) {
        std::lock_guard lock(m_DeviceLock);
        Harlen_Close(m_Sensor);
        m_Sensor = nullptr;
    }
    OpenDevices();
    const CQD_Calibration& calibration = m_Host.SensorCalibration();
    if (!m_Sensor) {
        TraceLog(u"Harlen/P3 Open FAILURE (%d/3)\n", 4 - attemptsLeft);
        if (m_Host.MessageBoxesAllowed())
            m_Host.ShowMessage(platform::trText("HarlenEcu", "Critical scanner connection error!"),
                               platform::MB_OK | platform::MB_TOPMOST | platform::MB_SETFOREGROUND);
        return;
    }
    TraceLog(u"HArlen/P3 Open SUCCESS (%d/3)\n", 4 - attemptsLeft);
    platform::sleepMs(200);
    // An open handle does not prove that the head answers, so it is asked before any setting is
    // sent. If it fails, the handle stays open and the next Connect closes it.
    if (!GetStatus(true)) {
        const std::u16string family = FamilyName(calibration.m_ModelNumber);
        constexpr char message[] =
            QD_UI_TEXT_NOOP("HarlenEcu",
                            "Connection error with %1!\nPlease check that the scanner is powered and connected "
                            "properly\nand that it has been configured correctly with HarlenP3Config.exe.");
        if (m_Host.MessageBoxesAllowed())
            m_Host.ShowMessage(platform::withArgument(platform::trText("HarlenEcu", message), family),
                               platform::MB_OK | platform::MB_ICONWARNING);
        else
            TraceLog(u"%s\n", platform::withArgument(platform::fromUtf8(message), family).c_str());
        return;
    }
    BringHeadToIdle(attemptsLeft);
}

// Sends the idle settings one after the other. A failed command is logged and the sequence goes
// on, so one refused setting does not end the connection. The lock is released during the first
// pause, which lets other threads reach the head.
void CQD_Ecu::BringHeadToIdle(int attemptsLeft)
{
    {
        std::lock_guard lock(m_DeviceLock);
        if (const int32_t r = Harlen_SetOutput(m_Sensor, 1))
            LogFailure(u"%s_SetOutput ERROR %d\n", r);
        m_Output1On = true;
        if (const int32_t r = Harlen_SetAcquisitionMode(m_Sensor, 1, 0))
            LogFailure(u"%s_SetModeAcquisition ERROR %d\n", r);
    }
    platform::sleepMs(200);
    {
        std::lock_guard lock(m_DeviceLock);
        // The value 2 is the one SetLaserPermanent sends to leave permanent laser light; 1 turns
        // it on.
        if (const int32_t r = Harlen_SetLaser(m_Sensor, 2))
            LogFailure(u"%s_SetLaser ERROR %d\n", r);
        if (const int32_t r = Harlen_SetViewfinder(m_Sensor, 1))
            LogFailure(u"%s_SetViewfinder ERROR %d\n", r);
    }
    // Held to the end of the connection: the calibration read and its questions included.
    std::lock_guard lock(m_DeviceLock);
    if (const int32_t r = Harlen_SetTriggerSignal(m_Sensor, m_InvertTriggerPolarity ? 1 : 0, 0))
        LogFailure(u"%s_SetTriggerSignal ERROR %d\n", r);
    if (const int32_t r = Harlen_SetWindowSize(m_Sensor, 0, 0, kSensorColumns, kSensorRows))
        LogFailure(u"%s_SetPictureSize ERROR %d\n", r);
    m_Window = ImageWindow{};
    m_DistanceCode = 0;
    if (const int32_t r = Harlen_SetDistanceIndicator(m_Sensor, 0))
        LogFailure(u"%s_SetDistanceIndicator ERROR %d\n", r);
    // Later attempts give the head more time before its calibration is read: no pause with 3
    // attempts left, 500 ms with 2, 1000 ms with 1 and 1500 ms with 0. The max keeps a negative
    // count from lengthening the pause beyond 1500 ms.
    if (attemptsLeft < 3)
        platform::sleepMs(uint32_t(1500 - 500 * std::max(attemptsLeft, 0)));
    ReconcileCalibration();
}

// Decides whether the host's calibration stays or is replaced by the one in the head. The caller
// must hold the device lock, as the head is read and perhaps closed here without taking it. If the
// head's calibration can't be read or parsed, the host's stays as it is. On return m_Sensor may be
// null.
void CQD_Ecu::ReconcileCalibration()
{
    CQD_Calibration& file = m_Host.SensorCalibration();
    // Kept because file is a reference to the host's own calibration and Copy may overwrite its
    // type; the error message at the end names the family that was selected.
    const int32_t typeBefore = file.m_ModelNumber;
    uint32_t size = 0;
    // The size is checked before it is used to allocate: zero or a value beyond the flash area
    // means that the head has no calibration to compare.
    if (Harlen_GetCalibrationSize(m_Sensor, &size) == HARLEN_OK && size >= 1 && size <= kMaxHeadCalibrationBytes) {
        std::vector<uint8_t> bytes(size);
        CQD_Calibration head;
        if (Harlen_ReadCalibration(m_Sensor, bytes.data()) == HARLEN_OK &&
            ReadCalibrationFile(head, CQD_String(), false, bytes.data(), size)) {
            const int32_t fileType = file.m_ModelNumber, headType = head.m_ModelNumber;
            bool adopt = false;
            const bool headKnown = IsHarlenType(headType) || IsPellixIIIType(headType);
            // Serial number 000 marks a calibration without real data. The head's replaces it
            // without a question, provided both types are of the same family.
            if (file.m_SerialNumber == u"000") {
                adopt = headKnown && SameFamily(fileType, headType);
            } else if (file.m_SerialNumber == head.m_SerialNumber && fileType == headType) {
                // Same scanner on both sides, so the second calibration date decides. A file
                // without that date gives way to the head's calibration. If only the file has one,
                // or the file's is later, the file stays and no question is asked.
                if (!HasSecondDate(file)) {
                    adopt = true;
                } else if (HasSecondDate(head)) {
                    const int64_t f = SecondCalibrationDate(file).SortKey(), h = SecondCalibrationDate(head).SortKey();
                    const unsigned question = platform::MB_YESNO | platform::MB_ICONWARNING;
                    // Both questions offer to use the file, so any answer but Yes takes the head's
                    // calibration. With equal keys the first text is shown; with a file key of 100
                    // and a head key of 120, f < h holds and the second warns of an older file.
                    if (f == h)
                        adopt = m_Host.ShowMessage(
                                    platform::trText("HarlenEcu",
                                                     "The selected calibration file was created the same day as the "
                                                     "calibration recorded in the memory of the scanner!\nWould you "
                                                     "like to use the calibration file instead of the recorded "
                                                     "calibration?"),
                                    question) != platform::IDYES;
                    else if (f < h)
                        adopt = m_Host.ShowMessage(
                                    platform::trText("HarlenEcu",
                                                     "Warning: the selected calibration file is older than the "
                                                     "calibration recorded in the memory of the scanner!\nWould you "
                                                     "like to use the calibration file anyway?"),
                                    question) != platform::IDYES;
                }
            } else if (m_ProductionMode) {
                // In production the operator may run a calibration meant for another scanner. Here
                // just an explicit No takes the head's, unlike the date questions, where anything
                // but Yes does.
                adopt = m_Host.ShowMessage(platform::trText("HarlenEcu",
                                                            "Warning: The selected calibration file seems to be for "
                                                            "another scanner.\nWould you like to use it instead of "
                                                            "the calibration recorded in the memory of the scanner?"),
                                           platform::MB_YESNO) == platform::IDNO;
            } else if (SameFamily(fileType, headType)) {
                m_Host.ShowMessage(platform::trText("HarlenEcu",
                                                    "Warning: The selected calibration file seems to be for another "
                                                    "scanner.\nThe calibration recorded in the memory of the scanner "
                                                    "will be used, instead."),
                                   platform::MB_OK);
                adopt = true;
            }
            if (adopt) {
                // Overwrites the host's calibration in place, so EarlyHead and the later gain
                // setting work with the head's data from here on. The flag records where the data
                // came from.
                file.Copy(head);
                file.m_FromMemory = true;
            }
        }
    }
    // Still 000 after the comparison means that no usable calibration was found on either side.
    // The head is closed and the handle cleared, so HasSensor reports false and the setters refuse
    // to send.
    if (file.m_SerialNumber == u"000") {
        Harlen_Close(m_Sensor);
        m_Sensor = nullptr;
        if (m_Host.MessageBoxesAllowed()) {
            const char* text = IsHarlenType(typeBefore) ? QD_UI_TEXT_NOOP("HarlenEcu", "Harlen calibration data error!")
                : IsPellixIIIType(typeBefore) ? QD_UI_TEXT_NOOP("HarlenEcu", "PellixIII calibration data error!")
                                              : QD_UI_TEXT_NOOP("HarlenEcu", "Scanner calibration data error!");
            m_Host.ShowMessage(platform::trText("HarlenEcu", text), platform::MB_OK | platform::MB_ICONERROR);
        }
    }
}

// Closes the head and, if asked, the board. Acquisition ends first, then the head is put to rest
// while it still has power, and only then is its handle closed. With closeBoard false the board
// stays open for the next OpenDevices.
void CQD_Ecu::Disconnect(bool closeBoard)
{
    if (m_Sensor) {
        if (m_Acquiring || m_PositionTimerActive) {
            TraceLog(u"Disconnecting Harlen/P3 while acquisition is running => StopAcquisition\n");
            StopAcquisition(true);
        }
        // Without a board the head counts as powered. With one, a failed query counts as no power,
        // and the commands to the head are skipped, since a head without power could not answer
        // them.
        bool powered = true;
        if (m_Board) {
            uint8_t on = 0;
            powered = QuendaTrivEcu_GetPowerState(m_Board, &on) == TRIECU_OK && on != 0;
        }
        if (powered) {
            {
                std::lock_guard lock(m_DeviceLock);
                if (const int32_t r = Harlen_SetViewfinder(m_Sensor, 0))
                    LogFailure(u"%s_SetViewFinder ERROR %d\n", r);
                Harlen_SetAcquisitionMode(m_Sensor, 0, 0);
            }
            // Cutting the board's power also darkens the head. If the power stays on, permanent
            // laser light has to be ended by a command.
            if (m_SwitchOffBoardOnClose && m_Board)
                QuendaTrivEcu_SetPowerState(m_Board, 0);
            else
                SetLaserPermanent(false);
        }
        std::lock_guard lock(m_DeviceLock);
        Harlen_Close(m_Sensor);
        m_Sensor = nullptr;
    }
    if (closeBoard && m_Board) {
        QuendaTrivEcu_Close(m_Board);
        m_Board = nullptr;
    }
}

bool CQD_Ecu::GetVersions(uint16_t* v1, uint16_t* v2, uint16_t* v3, uint16_t* library)
{
    if (!m_Sensor)
        return false;
    std::lock_guard lock(m_DeviceLock);
    return Harlen_GetVersions(m_Sensor, v1, v2, v3, library) == HARLEN_OK;
}

// Switching on powers the board first and then sets the head's acquisition mode and viewfinder.
// Switching off with a board just cuts its power; without one the head gets the off commands
// itself. The device lock is held throughout, pauses included, so other users of the head wait.
// Five failed tries at the board alone take about one second.
bool CQD_Ecu::SetPowerState(bool on)
{
    std::lock_guard lock(m_DeviceLock);
    // Recorded before anything is sent, because GetSensorState needs the wish as well as the
    // actual power state.
    m_PowerOnRequested = on;
    int32_t result = 0;
    if (on && m_Board) {
        for (int attempt = 1; attempt <= kPowerAttempts; ++attempt) {
            result = QuendaTrivEcu_SetPowerState(m_Board, 1);
            if (result == 0)
                break;
            TraceLog(u"%s_SetPowerState(ON) WARNING %d\n", kTriEcu, int(result));
            platform::sleepMs(200);
        }
        if (result != 0) {
            TraceLog(u"%s_SetPowerState(ON) ERROR %d\n", kTriEcu, int(result));
            m_BoardPowered = false;
            return false;
        }
    }
    if (!m_Sensor)
        return false;
    if (on || !m_Board) {
        for (int attempt = 1; attempt <= kPowerAttempts; ++attempt) {
            // The pause comes before the first try too, which gives a head that the board has just
            // powered 200 ms before its first command.
            platform::sleepMs(200);
            result = Harlen_SetAcquisitionMode(m_Sensor, on ? 1 : 0, 0);
            if (result == 0)
                break;
            LogFailure(attempt < kPowerAttempts ? u"%s_SetModeAcquisition WARNING %d\n"
                                                : u"%s_SetModeAcquisition ERROR %d\n",
                       result);
        }
        for (int attempt = 1; attempt <= kPowerAttempts; ++attempt) {
            result = Harlen_SetViewfinder(m_Sensor, on ? 1 : 0);
            if (result == 0)
                break;
            LogFailure(attempt < kPowerAttempts ? u"%s_SetViewfinder WARNING %d\n" : u"%s_SetViewfinder ERROR %d\n",
                       result);
            platform::sleepMs(10);
        }
        platform::sleepMs(200);
    }
    if (!on && m_Board) {
        for (int attempt = 1; attempt <= kPowerAttempts; ++attempt) {
            result = QuendaTrivEcu_SetPowerState(m_Board, 0);
            if (result == 0)
                break;
            TraceLog(attempt < kPowerAttempts ? u"%s_SetPowerState(OFF) WARNING %d\n"
                                              : u"%s_SetPowerState(OFF) ERROR %d\n",
                     kTriEcu, int(result));
            platform::sleepMs(200);
        }
    }
    if (on)
        m_BoardPowered = result == 0;
    else
        m_BoardPowered = false;
    if (result != 0) {
        TraceLog(u"%s_SetPowerState(%d) RETURN %d\n", kHarlen, on ? 1 : 0, int(result));
        return false;
    }
    return true;
}

int CQD_Ecu::GetSensorState() const
{
    // Without a board the head is powered on its own.
    const bool powered = m_Board ? m_BoardPowered.load() : true;
    // The head is asked last: the two flags are cheap to test, and a head that should be off is
    // not contacted at all.
    return powered && m_PowerOnRequested && GetStatus(true) ? 1 : 0;
}

// Returns the core temperature and, through imager, the sensor's. If reading fails, strict callers
// get -1000, which can't be a real temperature, and others get 30, the value the members start
// with. On failure neither *imager nor the stored temperatures change.
double CQD_Ecu::GetTemperatures(bool strict, double* imager)
{
    if (!m_Sensor)
        return strict ? -1000.0 : 30.0;
    double core = 0.0, sensor = 0.0;
    int32_t r;
    {
        std::lock_guard lock(m_DeviceLock);
        r = Harlen_GetTemperature(m_Sensor, &core, &sensor);
        // One immediate retry, so a single failed exchange does not count as a failed reading.
        if (r != 0)
            r = Harlen_GetTemperature(m_Sensor, &core, &sensor);
    }
    if (r != 0) {
        TraceLog(u"%s : Erreur lecture temperature !\n", kHarlen);
        return strict ? -1000.0 : 30.0;
    }
    m_CoreTemperature = core;
    m_ImagerTemperature = sensor;
    if (imager) {
        *imager = sensor;
        TraceLog(u"%s temperatures: Core %.2f°C / Imager %.2f°C\n", kHarlen, core, sensor);
    } else {
        TraceLog(u"%s core temperature: %.2f°C\n", kHarlen, core);
    }
    return core;
}

// The index is remembered only if the time was accepted. A deferred time counts as accepted, since
// SetIntegrationTime then returns 0.
int32_t CQD_Ecu::SetIntegrationTimeIndex(uint8_t index)
{
    const int32_t r = SetIntegrationTime(IntegrationTimeOfIndex(index));
    if (r == 0)
        m_IntegrationIndex = index;
    return r;
}

// Converts the time into the head's three integration values, which also depend on the head's age,
// the arm's wait and the acquisition delay. A change in any of these therefore needs a new call,
// as SetAcquisitionDelay makes.
int32_t CQD_Ecu::SetIntegrationTime(double microseconds)
{
    std::lock_guard lock(m_DeviceLock);
    const IntegrationParameters p =
        ComputeIntegration(microseconds, EarlyHead(), m_ArmWaitMode, m_ArmWaitMs, m_AcquisitionDelay);
    // During acquisition the values are parked in m_Deferred instead of being sent. A second call
    // before they are used replaces the first, so the latest one counts. The first setting of all
    // goes straight to the head even then, because m_IntegrationApplied is still false.
    if (m_Acquiring && m_IntegrationApplied) {
        m_Deferred = p;
        m_DeferredPending = true;
        return 0;
    }
    if (!m_Sensor)
        return HARLEN_FAILED;
    const int32_t r = Harlen_SetIntegrationParameters(m_Sensor, p.ti, p.ri, p.rpos);
    if (r != 0) {
        LogFailure(u"%s_SetIntegrationParameters ERROR %d\n", r);
        return r;
    }
    // An early head has a ceiling, so the smaller of request and ceiling is remembered; for other
    // heads the request is kept unchanged.
    m_IntegrationTime = std::min(microseconds, EarlyHead() ? double(kEarlyHeadIntegrationCeiling) : microseconds);
    m_IntegrationApplied = true;
    return 0;
}

int32_t CQD_Ecu::SetThresholds(uint8_t threshold)
{
    if (!m_Sensor)
        return -1;
    std::lock_guard lock(m_DeviceLock);
    if (const int32_t r = Harlen_SetThreshold(m_Sensor, threshold)) {
        LogFailure(u"%s_SetThresholds ERROR %d\n", r);
        return -1;
    }
    m_Threshold = threshold;
    return threshold;
}

// Returns the index in effect, or -1 on failure. Indexes above 6 are remembered and returned as 6:
// a request for 9 gives 6.
int32_t CQD_Ecu::SetLaserPower(uint8_t index)
{
    if (!m_Sensor)
        return -1;
    const uint8_t byte = LaserPowerByte(index, EarlyHead());
    TraceLog(u"CQD_ECU::SetLaserPower(%d) : %d\n", int(index), int(byte));
    std::lock_guard lock(m_DeviceLock);
    if (const int32_t r = Harlen_SetLaserPower(m_Sensor, byte)) {
        LogFailure(u"%s_SetLaserPower ERROR %d\n", r);
        return -1;
    }
    m_LaserPowerIndex = std::min<uint8_t>(index, 6);
    return m_LaserPowerIndex;
}

// Returns the requested state, not whether the head took it. During acquisition nothing is sent;
// the wish is kept in m_LaserPermanentToRestore. With a board that is not powered, the flag alone
// changes.
bool CQD_Ecu::SetLaserPermanent(bool on)
{
    m_LaserPermanent = on;
    if (m_Acquiring) {
        m_LaserPermanentToRestore = on;
        return on;
    }
    if (m_Sensor && (!m_Board || m_BoardPowered)) {
        std::lock_guard lock(m_DeviceLock);
        // The power goes out before the mode, so permanent light does not start at the measuring
        // power. Switching off brings the measuring power back.
        const uint8_t byte = LaserPowerByte(on ? m_PermanentLaserIndex : m_LaserPowerIndex, EarlyHead());
        if (const int32_t r = Harlen_SetLaserPower(m_Sensor, byte))
            LogFailure(u"%s_SetLaserPower ERROR %d\n", r);
        if (const int32_t r = Harlen_SetLaser(m_Sensor, on ? 1 : 2))
            LogFailure(u"%s_SetLaser ERROR %d\n", r);
    }
    return on;
}

int32_t CQD_Ecu::SetTuning(const VideoParameters& video, int32_t index)
{
    // The index selects what is sent: 0 threshold, 2 laser power, 3 integration time, 5 hardware
    // filter, 6 software filter, and 27 all of them together with the analog gain.
    constexpr int32_t kAll = 27;
    TraceLog(u"SetTuning\n");
    const IntegrationParameters p = ComputeIntegration(IntegrationTimeOfIndex(video.IntegrationTime), EarlyHead(),
                                                       m_ArmWaitMode, m_ArmWaitMs, m_AcquisitionDelay);
    TraceLog(u"SetTuning : TI=%d ; Ri = %d ; Rpos = %d ; Seuil = %d\n", int(p.ti), int(p.ri), int(p.rpos),
             int(video.LUTThreshold));
    if (!m_Sensor)
        return HARLEN_FAILED;
    int32_t result = 0;
    {
        std::lock_guard lock(m_DeviceLock);
        if (m_Acquiring && m_IntegrationApplied) {
            m_Deferred = p;
            m_DeferredPending = true;
        } else if (index == 3 || index == kAll) {
            platform::sleepMs(20);
            result = Harlen_SetIntegrationParameters(m_Sensor, p.ti, p.ri, p.rpos);
            if (result != 0)
                LogFailure(u"%s_SetIntegrationParameters ERROR %d\n", result);
            else
                m_IntegrationApplied = true;
            platform::sleepMs(20);
        }
        if (index == 0 || index == kAll) {
            result = Harlen_SetThreshold(m_Sensor, video.LUTThreshold);
            if (result != 0)
                LogFailure(u"%s_SetLutThresholds ERROR %d\n", result);
        }
        if (index == 2 || index == kAll) {
            // While permanent light is on outside acquisition, its own power stays in force. The
            // video's laser index is still remembered below and is used once the permanent light
            // goes off.
            const uint8_t laser = m_LaserPermanent && !m_Acquiring ? m_PermanentLaserIndex : video.LaserPower;
            result = Harlen_SetLaserPower(m_Sensor, LaserPowerByte(laser, EarlyHead()));
            if (result != 0)
                LogFailure(u"%s_SetLaserPower ERROR %d\n", result);
            if (index == kAll) {
                // The gain comes from the calibration, not from the video parameters, and is
                // capped at 7; a stored 12 is sent as 7.
                result = Harlen_SetAnalogGain(m_Sensor, std::min<uint8_t>(m_Host.SensorCalibration().m_Gain, 7));
                if (result != 0)
                    LogFailure(u"%s_SetGain ERROR %d\n", result);
            }
        }
        if (result != 0) {
            TraceLog(u"SetTuning ERROR (%d)!\n", int(result));
        } else {
            m_IntegrationIndex = video.IntegrationTime;
            m_IntegrationTime = IntegrationTimeOfIndex(video.IntegrationTime);
            m_Threshold = video.LUTThreshold;
            m_LaserPowerIndex = std::min<uint8_t>(video.LaserPower, 6);
        }
    }
    if (index == 5 || index == kAll)
        result = SetHardwareFilter(video.HardwareFilter);
    if (index == 6 || index == kAll) {
        SetSoftwareFilter(video.SoftwareFilter);
        result = 0;
    }
    return result;
}

// Filters 0 to 4 come from the built-in table and 5 from the registry; any other number becomes 0.
// The choice is remembered and stored with the host even without a head, in which case the result
// is HARLEN_FAILED.
int32_t CQD_Ecu::SetHardwareFilter(int32_t filter)
{
    TraceLog(u"SetHardwareFilter : %d\n", int(filter));
    if (filter < 0 || filter > 5)
        filter = 0;
    HardwareFilter f = filter < 5 ? kHardwareFilters[filter] : kDefaultUserFilter;
    if (filter == 5) {
        CQD_String text;
        const CQD_String section = CQD_String(u"Config") + QD_GetConfigSensor();
        ReadRegistryString(GetRegistryVersionKey(), section, CQD_String(u"HardwareFilterUserDefined"),
                           CQD_String(u"2: 65534 1 0 0 0 0 0 0 0 0"), text, true);
        // User text that can't be parsed falls back to filter 4. The number changes with it, so
        // what is stored matches what is sent.
        if (!ParseUserHardwareFilter(platform::toUtf8(text).c_str(), f)) {
            TraceLog(u"Bad user-defined Hardware filter!\n");
            filter = 4;
            f = kHardwareFilters[4];
        }
    }
    int32_t result = HARLEN_FAILED;
    if (m_Sensor) {
        std::lock_guard lock(m_DeviceLock);
        // The index byte is the number of coefficients the head takes.
        result = Harlen_SetFilter(m_Sensor, std::min<uint8_t>(f.indexByte, 10), f.coefficients);
        if (result != 0)
            LogFailure(u"%s_SetFilter ERROR %d\n", result);
    }
    m_HardwareFilter = filter;
    m_Host.StoreVideoFilters(filter, m_SoftwareFilter);
    return result;
}

// Switching off remembers the current filter and sets filter 0; switching on brings it back. With
// filter 3 active, off sets 0 and a following on sets 3 again. Before anything has been remembered
// (-1), switching on resends the current filter.
bool CQD_Ecu::EnableHardwareFilter(bool on)
{
    if (m_RememberedFilter < 0)
        m_RememberedFilter = m_HardwareFilter;
    if (!on) {
        m_RememberedFilter = m_HardwareFilter;
        SetHardwareFilter(0);
    } else {
        SetHardwareFilter(m_RememberedFilter);
    }
    return false;
}

// This filter works on the profiles in the host's software, so nothing is sent to the head and no
// device lock is needed.
void CQD_Ecu::SetSoftwareFilter(double strength)
{
    m_SoftwareFilter = strength;
    m_ProfileFilter.SetApodisation(strength);
    m_Host.StoreVideoFilters(m_HardwareFilter, strength);
}

bool CQD_Ecu::SetExternalTriggerDuration(uint16_t duration)
{
    // Durations from 1 to 199 are raised to 200, while 0 stays 0: 50 becomes 200 and 350 stays
    // 350.
    m_ExternalTriggerDuration = duration >= 1 && duration < 200 ? 200 : duration;
    return true;
}

// The delay enters the integration values, so the current index is set again to have them
// recomputed. During acquisition they are deferred like any other change.
bool CQD_Ecu::SetAcquisitionDelay(uint16_t delay)
{
    m_AcquisitionDelay = delay;
    return SetIntegrationTimeIndex(m_IntegrationIndex) == 0;
}

bool CQD_Ecu::SetDeadPixels(int32_t count, const int32_t* columns, const int32_t* rows)
{
    if (!m_Sensor)
        return false;
    // Unusable arguments are treated as an empty list, which is still sent to the head.
    if (count < 0 || (count > 0 && (!columns || !rows)))
        count = 0;
    // The head's list holds 64 pairs: the first 64 go, in the head's order (row, then column).
    std::vector<HarlenDeadPixel> list;
    for (int32_t i = 0; i < count; ++i)
        list.push_back(HarlenDeadPixel{uint16_t(columns[i]), uint16_t(rows[i])});
    // The key puts rows first as long as columns stay below 4096: row 2, column 5 gives 8197 and
    // comes after every such pixel of row 1. Sorting also brings equal pairs together, which
    // std::unique needs.
    std::sort(list.begin(), list.end(), [](const HarlenDeadPixel& a, const HarlenDeadPixel& b) {
        return uint32_t(a.row) * 4096 + a.column < uint32_t(b.row) * 4096 + b.column;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const HarlenDeadPixel& a, const HarlenDeadPixel& b) {
                               return a.row == b.row && a.column == b.column;
                           }),
               list.end());
    // Cut after the duplicates are gone, so they don't use up places: 70 pairs with 3 repeats
    // leave 67, of which 64 are sent. The cap also keeps the count within the uint8_t passed
    // below.
    if (list.size() > 64)
        list.resize(64);
    int32_t r;
    {
        std::lock_guard lock(m_DeviceLock);
        r = Harlen_SetDeadPixels(m_Sensor, uint8_t(list.size()), list.empty() ? nullptr : list.data());
    }
    if (r != 0) {
        if (m_ProductionMode)
            m_Host.ShowMessage(platform::trText("HarlenEcu", "Harlen/PellixIII dead pixel activation error!"),
                               platform::MB_OK);
        LogFailure(u"%s_SetDPX ERROR %d\n", r);
        return false;
    }
    return true;
}

// The LED is the head's viewfinder. With a board that is not powered the call is skipped, as the
// head could not answer.
void CQD_Ecu::SetLed(bool on)
{
    if (!m_Sensor || (m_Board && !m_BoardPowered))
        return;
    std::lock_guard lock(m_DeviceLock);
    if (const int32_t r = Harlen_SetViewfinder(m_Sensor, on ? 1 : 0))
        LogFailure(u"%s_SetLed ERROR %d\n", r);
}

// The argument is the inverse of the stored flag: true keeps the power on when Disconnect runs,
// false lets it cut the power. Without a board there is nothing to switch and the result is false.
bool CQD_Ecu::SetSwitchOffOnClose(bool keepPowered)
{
    if (!m_Board)
        return false;
    m_SwitchOffBoardOnClose = !keepPowered;
    return true;
}

// Reads all six encoder counters in one call. On failure counts is left untouched. The device lock
// isn't taken, since it guards the head's handle and not the board's.
bool CQD_Ecu::ReadCounts(int64_t counts[6])
{
    if (!m_Board)
        return false;
    uint32_t high[6] = {}, low[6] = {};
    if (const int32_t r = QuendaTrivEcu_GetCoders(m_Board, high, low)) {
        TraceLog(u"%s_GetCoders FAILED (%d)\n", kTriEcu, int(r));
        return false;
    }
    for (int i = 0; i < 6; ++i)
        counts[i] = int64_t(uint64_t(high[i]) << 32 | low[i]);
    return true;
}

// Splits each count into the halves that ReadCounts joins, so negative counts survive the round
// trip. Success means that the board took the values; IsPresetDone tells whether it has finished
// setting them.
bool CQD_Ecu::PresetCounts(const int64_t counts[6])
{
    if (!m_Board)
        return false;
    uint32_t high[6], low[6];
    for (int i = 0; i < 6; ++i) {
        high[i] = uint32_t(uint64_t(counts[i]) >> 32);
        low[i] = uint32_t(uint64_t(counts[i]));
    }
    if (const int32_t r = QuendaTrivEcu_SetCoders(m_Board, high, low)) {
        TraceLog(u"%s_SetCoders FAILED (%d)\n", kTriEcu, int(r));
        return false;
    }
    return true;
}

// False covers a preset still in progress as well as a missing board or a failed query, so a loop
// waiting on it needs its own time limit.
bool CQD_Ecu::IsPresetDone()
{
    if (!m_Board)
        return false;
    uint8_t done = 0;
    if (const int32_t r = QuendaTrivEcu_IsCodersInitializationDone(m_Board, &done)) {
        TraceLog(u"%s_IsCodersInitializationDone FAILED (%d)\n", kTriEcu, int(r));
        return false;
    }
    return done != 0;
}

bool CQD_Ecu::GetInput(uint8_t& input)
{
    if (!m_Board)
        return false;
    uint8_t value = 0;
    if (const int32_t r = QuendaTrivEcu_GetInput(m_Board, &value))
        TraceLog(u"%s_GetInput FAILED (%d)\n", kTriEcu, int(r));
    // Only the low four bits are passed on: 0xF3 is reported as 3.
    input = value & 0x0F;
    return true;
}

bool CQD_Ecu::SetOutput(uint8_t output)
{
    if (!m_Board)
        return false;
    // The outputs are taken from the upper four bits and the lower four are dropped: 0x30 sends 3
    // to the board.
    if (const int32_t r = QuendaTrivEcu_SetOutput(m_Board, uint8_t(output >> 4)))
        TraceLog(u"%s_SetOutput FAILED (%d)\n", kTriEcu, int(r));
    return true;
}

} // namespace harlen_p3
