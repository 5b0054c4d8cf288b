// CQD_Ecu: the PellixII plug-in's device layer over API_PellixII (connection, power, video settings, dead pixels, coders, acquisition).
#pragma once

#include "devices/brisel/include/api_pellixii.h"
#include "scanner/pxii/pxii_frame_decoder.h"
#include "scanner/usbhead/usb_head_acquisition.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class Event;
}
struct VideoParameters;
class CQD_ProfileFilter;
class TrackerSharedState;

namespace pxii {

// Laser bytes by power index (0..7) and permanent (idle) laser bytes by idle index (0..3), per model.
inline constexpr std::array<uint8_t, 8> kLaserPowerP2_120{255, 172, 143, 114, 85, 56, 0, 0};
inline constexpr std::array<uint8_t, 8> kLaserPowerP2_80{255, 84, 70, 55, 40, 25, 0, 0};
inline constexpr std::array<uint8_t, 4> kIdleLaserP2_120{255, 190, 175, 160};
inline constexpr std::array<uint8_t, 4> kIdleLaserP2_80{255, 180, 170, 160};
inline constexpr uint8_t kLaserOffIndex = 6;
inline constexpr uint8_t kHighestIdleIndex = 3;
// The P2-80's longest exposure.
inline constexpr uint16_t kP2_80LongestExposureUs = 11111;
// The encoder-only records of acquisition mode 5: timer id and period on the frame window.
inline constexpr uintptr_t kCounterTimer = 1001;
inline constexpr uint32_t kCounterTimerPeriodMs = 100;
// An acquisition's record: format 5 with its capacities.
inline constexpr int64_t kTemperatureRefreshMs = 12000;
inline constexpr double kNoTemperature = -1000.0;

// What the device layer needs of its application, so that tests can stand in for it. Every call
// may come from the decode thread unless it says otherwise.
class PellixHost {
public:
    virtual ~PellixHost() = default;
    // Hands a record to the frame window (message 37900); ownership passes. False when it was
    // freed instead (no window, no acquisition).
    virtual bool PostLine(LaserLineProfile* record) = 0;
    // The decode settings of the next frame (model, production, pixel map, the record's AQC fields,
    // the calibration's reference area); the device layer adds the frame's own.
    virtual DecodeSettings LineSettings() = 0;
    // A copy of the current video parameters.
    virtual VideoParameters CurrentVideo() = 0;
    // Host's thread: the filters the device now applies, into the current record.
    virtual void StoreVideoFilters(uint8_t hardwareFilter, double softwareFilter) = 0;
    // Host's thread: the sensor's "HardwareFilterUserDefined" text.
    virtual std::string UserDefinedFilter() = 0;
    // The optical tracker's shared state when its library is bound, else null.
    virtual const TrackerSharedState* Tracker() = 0;
    // Host's thread: timer 1001 on the frame window (the encoder-only records); false when refused.
    virtual bool StartCounterTimer() = 0;
    virtual void StopCounterTimer() = 0;
    // Host's thread: dispatches its pending window messages (pending records among them).
    virtual void PumpMessages() = 0;
    // Whether the plug-in may show message boxes; and one shown (top-most): `text`, a UTF-8 text of the
    // "CQDPXIIApp" context marked for the catalogue, logged as it stands and shown in the interface language.
    virtual bool MessageBoxesEnabled() = 0;
    virtual void ShowMessage(const char* text) = 0;
};

// One object per application, created on the host's thread when the sensor is needed. Calls come
// from the host's thread and from the two acquisition threads; the library serialises transfers.
class CQD_Ecu {
public:
    // The caller shall guarantee that the host remains valid as long as the device layer exists.
    CQD_Ecu(PellixHost& host, Model model, uint8_t instance, bool production, int32_t idleLaserPower);
    ~CQD_Ecu();
    CQD_Ecu(const CQD_Ecu&) = delete;
    CQD_Ecu& operator=(const CQD_Ecu&) = delete;

    // Connection (pxii_ecu.cpp). Connect opens the first board from instance - 1 (0 for instance
    // 0) up to 15 that opens, checks its autotest and, with the head powered, waits for a
    // temperature reading; success is seen through IsConnected.
    void Connect();
    // True while acquiring; else the autotest answers ready (busy polled 20 times, 400 ms apart).
    bool IsConnected();
    // Stops any acquisition, switches the head off when asked to at close, closes the board.
    void Disconnect();
    // true: the head is switched off when the board closes.
    bool SetSensorStateWhenClose(bool switchOff);
    bool GetSensorPowerState();
    // Two switches at least 1,500 ms apart; whether the state now is the request.
    bool SetPowerState(bool on);
    // Versions: major x 256 + minor; 0 and false on failure.
    bool GetSensorSoftVersion(uint16_t& v);
    bool GetEcuSoftVersion(uint16_t& v);
    bool GetSensorFpgaVersion(uint16_t& v);
    bool GetEcuFpgaVersion(uint16_t& v);
    bool GetApiVersion(uint16_t& v);
    bool GetPCBRevision(uint16_t& v);
    // Degrees Celsius (raw x 75 / 255; raw 0 and 255 are no reading); strict: kNoTemperature when
    // ten reads gave none, else the last good one.
    double GetTemperature(bool strict);
    void SetLED(bool on);
    bool SetOutput(uint8_t request); // bits 4..7 of the request
    bool GetInput(uint8_t& inputs);
    // The calibration's list (at most 512 entries) against the sensor's; an erased end rewritten,
    // then loaded. False on a mismatch or a failed load.
    bool CheckDeadPixels(int count, const int32_t* columns, const int32_t* lines);
    // The sensor's list (512 entries as its memory holds them); false when it cannot be read.
    bool ReadDeadPixelList(std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES>& list);
    // Stores `list` in the sensor's memory and loads it into the correction.
    bool StoreDeadPixelList(const std::array<int32_t, BRISEL_DEAD_PIXEL_ENTRIES>& list);
    // The list of the production test (at most 512 pixels, columns and lines from 1) stored and loaded.
    bool StoreDeadPixels(int count, const int32_t* columns, const int32_t* lines);
    // The six counts (signed 26 bits); SetCoders also marks the coders initialised.
    bool SetCoders(const int64_t counts[6]);
    bool GetCoders(int64_t counts[6]);
    bool IsCodersInitializationDone();
    // 1..199 become 200; 0 and 200 on stay.
    bool SetExternalTriggerDuration(uint16_t duration);
    bool SetAcquisitionDelay(uint16_t delay);
    // The raw 1,280 x 1,024 image in four strips (each polled at most kRawImagePolls times), rows top-down.
    bool GrabImage(std::vector<uint8_t>& image);
    // GrabImage written as "VIDEO.BMP" in the current folder (or `path`).
    bool GrabImageToBitmap(const std::string& path = "VIDEO.BMP");
    static constexpr int kRawImagePolls = 50;

    // Video settings (pxii_ecu_settings.cpp). Selectors 0, 2, 3 and 27 the acquisition set, 5 and
    // 27 the hardware filter, 6 and 27 the software filter: 0, 3 (busy, or no powered head: the
    // members are stored all the same) or the library's code.
    int SetTuning(const VideoParameters& video, int selector);
    int SetIntegrationTime(uint16_t microseconds);
    bool SetIntegrationTimeIndex(uint8_t index);
    void ApplyIntegrationTimeIndex(uint8_t index);
    // By index (0..7), or a raw byte whose nearest index is kept; the value, or -1.
    int SetLaserPower(uint8_t value, bool byIndex);
    void SetLaserPermanent(bool on);
    // The idle index 0..3; a larger one is refused (logged, the index kept).
    void SetLaserPermanentIndex(uint8_t index);
    // The threshold, or -1; sends the LUT first when not sent since the last power switch.
    int SetThresholds(uint8_t threshold);
    void SetHardwareFilter(int filter);
    bool EnableHardwareFilter(bool on);
    void SetSoftwareFilter(double strength);
    void ReadBackVideoSettings();
    uint8_t GetIntegrationTimeIndex() const { return m_IntegrationIndex; }
    uint8_t GetLaserPowerIndex() const { return m_LaserPowerIndex; }
    uint8_t GetThreshold() const { return m_LutThreshold; }
    uint8_t GetIdleLaserPower() const { return m_IdleLaserPower; }
    uint8_t HardwareFilter() const { return m_HardwareFilter; }
    double SoftwareFilter() const { return m_SoftwareFilter; }
    // The automatic exposure after a decoded frame (decode thread), towards the calibration's
    // reference laser area.
    void AutoExposure(LaserLineProfile& record, const VideoParameters& video, double referenceArea);

    // Acquisition (pxii_ecu_acquisition.cpp). Mode 0 video, 1 triggered (pulse, arm notice, trigger
    // count, tracker), 2 synchronous. False when the unit refuses the acquisition mode.
    bool StartAcquisition(int mode, int decimation);
    bool RequestContinuousModeVideo();
    bool RequestContinuousModeVideoSetup(int32_t frequency, int32_t decimation);
    bool RequestContinuousModeCSYN(int32_t frequency, int32_t decimation);
    bool StartCSYNVideo(int32_t frequency, int32_t decimation);
    // One software launch (logged and nothing sent while stopped); always true.
    bool RequestAcquisition();
    // Ends the counter timer, or the threads (joined) and the unit's acquisition.
    void StopAcquisition();
    // The encoder-only mode: timer 1001 on the frame window.
    bool StartCounterTimer();
    // Timer 1001's tick (host's thread): one record with the six counts, posted.
    void OnCounterTimer();
    bool IsAcquiring() const { return m_Acquiring; }
    bool CounterTimerOn() const { return m_CounterTimerOn; }
    int32_t Frequency() const { return m_Frequency; }
    int64_t TriggerTime() const { return m_TriggerTime.load(); }
    uint32_t TriggerCounter() const { return m_TriggerCounter.load(); }
    bool ConnectedAndPowered();

    // Records posted and not yet handled (the handler decrements it).
    std::atomic<int> pendingProfiles{0};
    // Replaceable so that tests never wait.
    std::function<void(int ms)> sleepMs;
    std::function<int64_t()> nowMs;

private:
    void ProcessedImageThread();
    void ProfileThread();
    int busyRetry(const char* step, int tries, int pauseMs, const std::function<int()>& call);
    int shortRetry(const std::function<int()>& call);
    uint16_t limitExposure(double microseconds) const;
    uint8_t laserByte(uint8_t index) const;
    uint8_t idleLaserByte() const;
    struct Delays {
        uint16_t racq, rpos;
    };
    Delays delaysFor(uint16_t ti, bool armBranch) const;

    PellixHost& m_Host; // the application; see the constructor
    Model m_Model;
    uint8_t m_Instance;
    bool m_ProductionMode;
    BriselHandle m_Handle = BRISEL_HANDLE_CLOSED;
    bool m_Acquiring = false;
    bool m_CounterTimerOn = false;
    int32_t m_ArmNotifyState = -1;
    int32_t m_ArmWaitMs = -1; // -1: no arm-side event (infinite)
    std::atomic<uint8_t> m_IntegrationIndex{8};
    std::atomic<double> m_IntegrationTime{1.0};
    bool m_SwitchOffAtClose = true;
    bool m_SensorPowered = true;
    std::atomic<uint8_t> m_LaserModePending{255};
    uint8_t m_LaserPowerIndex = kLaserOffIndex;
    uint8_t m_IdleLaserPower = 0;
    bool m_LaserPermanent = false, m_LaserPermanentSaved = false;
    uint8_t m_LutThreshold = 0;
    bool m_LutLoaded = false;
    std::array<uint8_t, 256> m_Lut{};
    uint8_t m_HardwareFilter = 0;
    double m_SoftwareFilter = 1.0;
    bool m_TriggerPolarityInverted = false;
    int32_t m_Frequency = 30;
    uint16_t m_TriggerDuration = 0;
    uint16_t m_AcquisitionDelay = 0;
    int64_t m_LastPowerSwitch = -1;
    uint8_t m_LastGoodTemperature = 102;
    bool m_DummyTemperatureRead = true;
    // The automatic exposure's regulator (decode thread).
    struct Regulator {
        double previousError = 0, integral = 0;
        bool phase = false, manual = false; // manual: reset done for the automatic mode off
    } m_Regulator;

    std::atomic<bool> m_Running{false}, m_Triggered{false};
    std::atomic<uint32_t> m_TriggerCounter{0};
    std::atomic<int64_t> m_TriggerTime{0};
    // The frame: written by thread 1 between trigger sent and image processed, read by thread 2
    // after image processed, with the trigger count of its own launch.
    std::array<uint32_t, kFrameWords> m_Frame{};
    uint32_t m_FrameCounter = 0;
    int64_t m_FrameTriggerTime = 0;
    std::unique_ptr<platform::Event> m_ImageProcessed;
    usbhead::AcquisitionThreads m_Threads;
    std::unique_ptr<CQD_ProfileFilter> m_Filter;
    int64_t m_LastTemperatureRead = -kTemperatureRefreshMs;
    double m_Temperature = 30.0;
};

} // namespace pxii
