// CQD_Ecu: the Brisel plug-in's device layer over API_Brisel (connection, power, dead-pixel identity, temperature, coders, exposure registers).
#pragma once

#include "devices/brisel/include/api_brisel.h"
#include "scanner/bxs/bxs_frame.h"
#include "scanner/bxs/brisel_aqc.h"
#include "scanner/usbhead/usb_head_acquisition.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class Event;
class MessageWindow;
}
struct VideoParameters;
class CQD_ProfileFilter;

namespace bxs {

class BriselHost;

inline constexpr int kRawImageWidth = 1280, kRawImageHeight = 1024;
inline constexpr std::array<uint8_t, 7> kLaserPowerTable{255, 174, 156, 135, 115, 93, 0};

// The part of the device layer the application, the set-up windows and the threads share. Runs on
// the caller's thread; the library serialises the transfers.
class CQD_Ecu {
public:
    // The caller shall guarantee that the host remains valid as long as the device layer exists.
    explicit CQD_Ecu(BriselHost* host = nullptr);
    ~CQD_Ecu();
    CQD_Ecu(const CQD_Ecu&) = delete;
    CQD_Ecu& operator=(const CQD_Ecu&) = delete;

    // Opens the first board from instance - 1 (0 for instance 0) up to 15 that opens, then checks
    // its autotest, resets the head's serial link and reads the temperature once it is powered.
    void Connect(uint32_t instance);
    void Disconnect();
    bool IsConnected();
    bool GetSensorPowerState();
    // Switches the head; two switches at least 1,500 ms apart. Whether the state now is the request.
    bool SetPowerState(bool on);
    bool SetSensorStateWhenClose(bool switchOff);

    // The sensor's identity check: the calibration's list against the imager's flash table (every
    // entry up to the terminator), the flash repaired when erased, then loaded. False on a mismatch
    // (nothing stored or loaded).
    bool SetDeadPixels(int count, const int32_t* columns, const int32_t* lines, uint8_t imager);
    // The production test's list written as the imager's flash table (at most 511 entries and the
    // 0 terminator) and loaded. False at the first failing call.
    bool StoreDeadPixels(int count, const int32_t* columns, const int32_t* lines, uint8_t imager);

    // Degrees Celsius from the I/O board (bytes 0 and 255 are no reading); -1000 when strict and
    // no reading came, else the last good one.
    double GetTemperature(bool strict);

    // The six counts (banks 0 and 1), each a signed 26-bit number.
    bool GetCoders(int64_t counts[6]);
    bool SetCoders(const int64_t counts[6]);
    bool IsCodersInitializationDone();

    // 1..199 become 200; 0 and 200 on stay.
    bool SetExternalTriggerDuration(uint16_t width);
    // Only tested against 0 (with no arm wait either, the arm-warned trigger waits 1 ms).
    bool SetAcquisitionDelay(uint16_t value)
    {
        m_AcquisitionDelay = value;
        return true;
    }

    // Digital I/O and the blue LED: the library's code (0 on success).
    bool GetInput(uint8_t& inputs);
    // Bits 4-7 of the request become the four outputs.
    bool SetOutput(uint8_t request);
    bool SetLED(bool on);
    // Versions as major << 8 | minor (0 when the call failed).
    uint16_t GetApiVersion();
    uint16_t GetEcuSoftVersion();
    uint16_t GetEcuFpgaVersion();
    uint16_t GetSensorSoftVersion();
    uint16_t GetSensorFpgaVersion();
    uint8_t GetPCBRevision();

    // Both exposures centred on one instant (the shorter imager delayed), the position register of
    // A, the laser mode by which imager exposes longer. The first failing device code, else 0.
    int SetIntegrationTimes(uint16_t timeA, uint16_t timeB);
    // By table index, or a raw register value whose nearest index is kept; the value, or -1 when
    // the short retry gave up (or an index past the table's seven entries).
    int SetLaserPower(uint8_t value, bool isIndex);

    // Acquisition (brisel_ecu_acquisition.cpp). kind 0 video, 1 externally triggered, 2 one shot
    // or CSYN: the unit set up, the two threads started, the first trigger fired. False when the
    // unit refuses the acquisition mode (nothing started).
    bool StartAcquisition(int kind, int decimation);
    // One software trigger of both imagers (the running flag clear: logged, nothing sent). When an
    // arm driver asked to be warned, "QDEventTrigger" is set first and the arm's wait kept.
    bool RequestAcquisition();
    // The paced continuous modes: the trigger output's pulse set, then kind 1. False when the
    // pulse or the acquisition mode was refused (nothing started).
    bool StartCSYNVideo(int frequency, int decimation);
    // The CSYN mode: kind 2. Whether it started.
    bool RequestContinuousModeCSYN(int frequency, int decimation);
    // Encoder-only records every 50 ms (timer 1001 on the calling thread, the host's, which must
    // run an event loop); StopAcquisition ends them. False when the timer cannot run.
    bool StartTimer();
    bool TimerRunning() const { return m_TimerRunning; }
    int Frequency() const { return m_Frequency; }
    int64_t TriggerTime() const { return m_TriggerTime.load(); }
    bool Acquiring() const { return m_Acquiring; }
    // Ends both threads (each wait includes the stop), empties the FIFOs, trigger output off.
    void StopAcquisition();
    // The handler of message 37900 calls this first: the processing thread may prepare the next record.
    void LineReceived();

    // Video settings (brisel_ecu_settings.cpp). Selectors 0..4 and 27 the acquisition set, 5 and 27
    // the hardware filter, 6 and 27 the software filter: 0, 3 (busy, or no powered head: the members
    // are stored all the same) or the library's code.
    int SetTuning(const VideoParameters& video, int selector);
    bool SetIntegrationTimeIndex(uint8_t index, uint8_t which);
    bool ApplyIntegrationTimeIndexes(uint8_t indexA, uint8_t indexB);
    // The threshold, or -1; sends the LUT ("Lut.txt" beside the host executable, else the
    // identity) first when it has not been sent since the last power switch.
    int SetThresholds(uint8_t threshold, uint8_t which);
    void SetHardwareFilter(int filter);
    void SetSoftwareFilter(double strength);
    void SetLaserPermanent(bool on);
    void SetLaserPermanentIndex(uint8_t index) { m_LaserPermanentIndex = index; }
    // Disabling selects filter 0; enabling does nothing (the caller restores its own filter).
    bool EnableHardwareFilter(bool enable);
    bool ConnectedAndPowered();
    // Thresholds and integration times read from both imagers into the members (indexes by the
    // boundary table); false when a read failed (that member kept).
    bool ReadBackVideoSettings();
    // which 1 imager A, 2 imager B, other: the common index (A's, logged when they differ).
    uint8_t GetIntegrationTime(uint8_t which);
    uint8_t GetLaserPowerIndex() const { return m_LaserPowerIndex; }
    uint8_t GetThreshold(uint8_t which) const { return which == 2 ? m_ThresholdB : m_ThresholdA; }

    // The raw image of imager 1 or 2 (1,280 x 1,024 bytes, rows top-down) in four strips of 320
    // columns; each strip polled every 100 ms after 700 ms, at most kRawImagePolls times. False when a
    // strip never came.
    bool GrabImage(uint8_t imager, std::vector<uint8_t>& image);
    static constexpr int kRawImagePolls = 50;
    // The raw image of imager 1 or 2 written as an 8-bit grey bitmap at `path` ("VIDEO.BMP").
    bool GrabImageToBitmap(uint8_t imager, const std::u16string& path);

    // Members (the model's names).
    BriselHandle m_Handle = BRISEL_HANDLE_CLOSED;
    bool m_Acquiring = false;
    bool m_SwitchOffAtClose = true;
    bool m_SensorPowered = true;
    bool m_MakerHost = false;            // the maker's scanning application is the host
    uint8_t m_LaserMode = 255;
    uint8_t m_LaserPowerIndex = 6;
    uint8_t m_LaserPermanentIndex = 0;
    double m_LongestIntegrationTime = 1.0;
    uint16_t m_TriggerPulseWidth = 0;
    uint16_t m_AcquisitionDelay = 0;
    int m_Frequency = 30;
    // The arm's warning: -1 no arm to warn, 0 not triggered, 1 first trigger, 2 following ones;
    // the arm's wait after each warning (-1: none asked).
    int m_ArmTriggerState = -1;
    int m_ArmWaitMs = -1;
    bool m_ArmTriggered = false; // the acquisition runs in kind 1
    uint8_t m_LastGoodTemperature = 102;
    bool m_DummyTemperatureRead = true;

    // Replaceable so that tests never wait.
    std::function<void(int ms)> sleepMs;
    std::function<int64_t()> nowMs;
    // Shows a UTF-8 text already in the interface language.
    std::function<void(const char*)> messageBox;

    uint8_t m_IntegrationIndexA = 8, m_IntegrationIndexB = 8;
    bool m_TriggerPolarityInverted = false;
    ExposureState m_Aqc; // the processing thread's, reset by its first record with the AQC off
    uint8_t m_ThresholdA = 0, m_ThresholdB = 0;
    uint8_t m_HardwareFilter = 0;
    double m_SoftwareFilter = 1.0;
    bool m_LutLoaded = false;
    std::array<uint8_t, 256> m_Lut{};
    bool m_LaserPermanent = false, m_SavedLaserPermanent = false;
    std::string m_UserDefinedFilter; // "HardwareFilterUserDefined" of the sensor's settings
    std::function<void(uint8_t hardwareFilter, double softwareFilter)> storeVideoFilters; // into the current record

private:
    void ThreadAttenteLigne();
    void ThreadTraitementLigne();
    bool readFrame(uint8_t type, uint32_t* buffer);
    // The call again while it answers BUSY (3) or TIMEOUT (7), `tries` in all, `pauseMs` apart.
    int busyRetry(const char* step, int tries, int pauseMs, const std::function<int()>& call);
    int shortRetry(const std::function<int()>& call);
    void applyExposure(LaserLineProfile& record);
    void beginArmWarning(int kind);
    void warnArm();
    void TimerProc();
    void stopTimer();

    int64_t m_LastPowerSwitch = -1;
    BriselHost* m_Host; // the application's; see the constructor
    std::atomic<bool> m_Running{false};
    std::atomic<int64_t> m_TriggerTime{0};
    std::mutex m_SettingsLock; // the integration members shared by the AQC and the host's thread
    // Frames of imagers A and B: written by thread 1, read by thread 2 after its event.
    std::array<uint32_t, kFrameWords> m_FrameA{}, m_FrameB{};
    std::unique_ptr<platform::Event> m_ImageAProcessed, m_ImageBProcessed;
    usbhead::AcquisitionThreads m_Threads;
    std::unique_ptr<CQD_ProfileFilter> m_Filter;
    std::unique_ptr<platform::Event> m_TriggerEvent; // "QDEventTrigger", for an arm driver
    std::unique_ptr<platform::MessageWindow> m_TimerWindow; // made on the host's thread by StartTimer
    bool m_TimerRunning = false;
};

} // namespace bxs
