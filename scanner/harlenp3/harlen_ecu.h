// CQD_Ecu: the Harlen/P3 device layer: one head through API_HarlenP3 and, when present, one TriECU board.
#pragma once

#include "devices/harlenp3/include/api_harlenp3.h"
#include "devices/triecu/include/api_triecu.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/profile_filter.h"
#include "scanner/harlenp3/auto_exposure.h"
#include "scanner/harlenp3/encoder_pairing.h"
#include "scanner/harlenp3/harlen_line_decoder.h"
#include "scanner/harlenp3/harlen_network.h"
#include "scanner/harlenp3/harlen_tables.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CQD_Calibration;
struct LaserLineProfile;

namespace platform {
class Event;
class MessageWindow;
} // namespace platform

namespace harlen_p3 {

class HarlenHost;
class HdrHead;

// Trigger modes of a start: untriggered video, external trigger, internal trigger.
enum TriggerMode : int { kTriggerVideo = 0, kTriggerExternal = 1, kTriggerInternal = 2 };
inline constexpr uintptr_t kPositionTimerId = 1001;
inline constexpr int32_t kLineWords = 4098;
inline constexpr int32_t kLineColours = 2048;

class CQD_Ecu {
public:
    // Created and used on the host's thread; `host` outlives it.
    CQD_Ecu(HarlenHost& host, NetworkSettings network);
    ~CQD_Ecu();
    CQD_Ecu(const CQD_Ecu&) = delete;
    CQD_Ecu& operator=(const CQD_Ecu&) = delete;

    // Connection (harlen_ecu.cpp).
    void Connect(int attemptsLeft);
    bool GetStatus(bool askHead) const;
    void Disconnect(bool closeBoard);
    bool HasSensor() const { return m_Sensor != nullptr; }
    bool HasBoard() const { return m_Board != nullptr; }
    bool GetVersions(uint16_t* v1, uint16_t* v2, uint16_t* v3, uint16_t* library);
    bool SetPowerState(bool on);
    int GetSensorState() const;
    double GetTemperatures(bool strict, double* imager = nullptr);
    bool BoardPowered() const { return m_BoardPowered; }

    // Settings.
    int32_t SetTuning(const VideoParameters& parameters, int32_t index);
    int32_t SetIntegrationTimeIndex(uint8_t index);
    int32_t SetIntegrationTime(double microseconds);
    int32_t SetThresholds(uint8_t threshold);
    int32_t SetLaserPower(uint8_t index);
    void SetLaserPermanentIndex(uint8_t index) { m_PermanentLaserIndex = index; }
    bool SetLaserPermanent(bool on);
    int32_t SetHardwareFilter(int32_t filter);
    bool EnableHardwareFilter(bool on);
    void SetSoftwareFilter(double strength);
    bool SetExternalTriggerDuration(uint16_t duration);
    bool SetAcquisitionDelay(uint16_t delay);
    bool SetDeadPixels(int32_t count, const int32_t* columns, const int32_t* rows);
    void SetLed(bool on);
    bool SetSwitchOffOnClose(bool keepPowered);
    bool ReadCounts(int64_t counts[6]);
    bool PresetCounts(const int64_t counts[6]);
    bool IsPresetDone();
    bool GetInput(uint8_t& input);
    bool SetOutput(uint8_t output);
    // The production grab: one raw frame of the whole imager as "VIDEO.BMP" (or `file`); false when none came.
    bool GrabImageToBitmap(const std::u16string& file);
    // The head's HDR registers for the HDR dialog, valid while the head stays open (null without head).
    std::unique_ptr<HdrHead> MakeHdrHead();
    uint8_t GetIntegrationTimeIndex() const { return m_IntegrationIndex; }
    uint8_t GetLaserPowerIndex() const { return m_LaserPowerIndex; }
    uint8_t GetThreshold() const { return m_Threshold; }
    uint8_t GetPermanentLaserIndex() const { return m_PermanentLaserIndex; }
    int32_t GetHardwareFilter() const { return m_HardwareFilter; }
    double GetSoftwareFilter() const { return m_SoftwareFilter; }
    uint16_t ExternalTriggerDuration() const { return m_ExternalTriggerDuration; }
    uint16_t AcquisitionDelay() const { return m_AcquisitionDelay; }
    double IntegrationTime() const { return m_IntegrationTime; }

    // Acquisition (harlen_ecu_acquisition.cpp).
    bool StartAcquisition(int triggerMode, int32_t decimation);
    bool StartContinuous(int32_t frequency, int32_t decimation);
    bool StartCSYNAcquisition(int32_t frequency, int32_t decimation);
    bool StartCSYNVideo(int32_t frequency, int32_t decimation);
    bool RequestAcquisition();
    void StopAcquisition(bool doNotWait);
    bool StartPositionTimer();
    bool IsAcquiring() const { return m_Acquiring; }
    bool PositionTimerActive() const { return m_PositionTimerActive; }
    bool Pacing() const { return m_Pacing; }
    void SetPacing(bool on) { m_Pacing = on; }
    int32_t Frequency() const { return m_Frequency; }
    uint32_t LaunchTime() const { return m_LaunchTime; }
    uint16_t DistanceCode() const { return m_DistanceCode; }
    // The arm side's wait before each trigger that the last start found (ms; -1: no arm-side event).
    int32_t ArmWaitMs() const { return m_ArmWaitMs; }
    const ImageWindow& Window() const { return m_Window; }

private:
    friend class EcuTestAccess;
    class BoardStream;

    // Connection steps.
    void OpenDevices();
    void BringHeadToIdle(int attemptsLeft);
    void ReconcileCalibration();
    bool EarlyHead() const;
    void LogFailure(const char16_t* format, int32_t result) const;
    // Acquisition steps.
    void ImageThread();
    void GetAndProcessImage();
    bool BuildProfile(LaserLineProfile& line, const uint8_t* image, size_t size, uint32_t frame);
    void PairWithEncoder(LaserLineProfile& line, uint32_t frame, bool& ok);
    void UpdateDistanceIndicator(const LaserLineProfile* line, bool good);
    void UpdateOutputByTemperature();
    void ApplyDeferredIntegration();
    void PositionTimerProc();
    int32_t NextTriggerId();

    HarlenHost& m_Host;
    const NetworkSettings m_Network;
    const bool m_ProductionMode;

    // The libraries' handles; the head's is used under the device lock.
    HarlenDevice* m_Sensor = nullptr;
    TrivEcuContext* m_Board = nullptr;
    mutable std::recursive_mutex m_DeviceLock;
    std::unique_ptr<platform::Event> m_TriggerEvent; // "QDEventTrigger"
    std::unique_ptr<platform::MessageWindow> m_TimerWindow; // the position timer, on the host's thread

    // Settings (host's thread; the image thread reads them at launches under the device lock).
    ImageWindow m_Window;
    uint16_t m_DistanceCode = 0;
    int32_t m_HardwareFilter = 0;
    int32_t m_RememberedFilter = -1;
    double m_SoftwareFilter = 1.0;
    int32_t m_ArmWaitMs = -1; // -1: no arm-side event (INFINITE)
    bool m_InvertTriggerPolarity = false;
    uint16_t m_ExternalTriggerDuration = 0;
    uint16_t m_AcquisitionDelay = 0;
    std::atomic<uint8_t> m_IntegrationIndex{8};
    std::atomic<double> m_IntegrationTime{1.0};
    bool m_SwitchOffBoardOnClose = true;
    uint8_t m_LaserPowerIndex = 6;
    uint8_t m_PermanentLaserIndex = 0;
    bool m_LaserPermanent = false;
    bool m_LaserPermanentToRestore = false;
    bool m_PowerOnRequested = false;
    uint8_t m_Threshold = 0;
    std::atomic<bool> m_BoardPowered{false};
    std::atomic<int> m_ArmWaitMode{-1};
    std::atomic<bool> m_IntegrationApplied{false};
    bool m_DeferredPending = false;
    IntegrationParameters m_Deferred; // under the device lock

    // Acquisition, shared by the host's and the image thread.
    std::atomic<bool> m_Acquiring{false};
    std::atomic<bool> m_Triggered{false};
    std::atomic<bool> m_Posting{false};
    std::atomic<bool> m_PositionTimerActive{false};
    std::atomic<uint32_t> m_LaunchCount{0};
    std::atomic<uint32_t> m_FramesLaunched{0}; // never stepped back: the pairing's frame number
    std::atomic<uint32_t> m_LaunchTime{0};
    std::atomic<int32_t> m_Frequency{30};
    std::atomic<bool> m_Pacing{false};
    std::atomic<int32_t> m_LastTriggerId{-1};
    std::unique_ptr<platform::Event> m_WakeEvent, m_StopEvent, m_StoppedEvent;
    std::thread m_Thread;

    // The image thread's own.
    DecodeSettings m_Decode;
    std::unique_ptr<ContrastState> m_Contrast;
    EncoderPairing m_Pairing;
    AutoExposure m_Exposure;
    CQD_ProfileFilter m_ProfileFilter;
    std::vector<uint8_t> m_Image;
    VideoParameters m_StartVideo{}; // the video parameters of the running acquisition
    double m_Target = 0.0;
    int32_t m_DistanceRows[2] = {0, kSensorRows}; // the calibration's row range, for the distance indicator
    bool m_Output1On = false;
    uint32_t m_LastTemperatureCheck = 0;
    std::atomic<double> m_CoreTemperature{30.0};
    std::atomic<double> m_ImagerTemperature{30.0};
};

} // namespace harlen_p3
