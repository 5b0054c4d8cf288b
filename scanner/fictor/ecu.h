// CQD_Ecu: the simulated device layer of the scanner simulator: settings, exposure, and the line thread.
#pragma once

#include "scanner/fictor/exposure.h"
#include "scanner/fictor/stripe_generator.h"
#include "scanner/framework/profile_filter.h"
#include "scanner/framework/video_parameters.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CQD_Calibration;

namespace platform {
class Event;
}

namespace fictor {
class TriggerHandshake;
}

class CQD_Ecu {
public:
    // `owner` answers the frame window that receives message 37900 (asked at each line, so a frame
    // made again by a later Install is found); `video` the application's current record at the
    // start; `calibration` the sensor's, which outlives this.
    using OwnerWindow = std::function<uintptr_t()>;
    CQD_Ecu(OwnerWindow owner, const VideoParameters& video, const CQD_Calibration& calibration);
    ~CQD_Ecu();
    CQD_Ecu(const CQD_Ecu&) = delete;
    CQD_Ecu& operator=(const CQD_Ecu&) = delete;

    bool Connect();
    void Disconnect();
    bool IsConnected() const { return m_Connected; }
    uint16_t GetSensorState() const { return m_SensorOn && m_Connected ? 1 : 0; }

    // Trigger mode 0 free run, 1 external trigger, 2 without trigger. A running acquisition is
    // stopped first, so one thread at most generates lines.
    bool StartAcquisition(int triggerMode, int32_t decimation);
    // Without trigger; true when started (the application paces the lines at `frequency`).
    bool StartCSYNAcquisition(int32_t frequency, int32_t decimation);
    bool StartContinuousAcquisition(int32_t frequency, int32_t decimation, int32_t subMode);
    bool StartMachinePositionMode() { return false; }
    bool RequestAcquisition();
    void StopAcquisition(bool dropPending);

    int32_t SetTuning(const VideoParameters& parameters, int32_t index);
    void SetIntegrationTimeIndex(uint8_t index);
    int32_t SetIntegrationTime(double ms);
    void ReadBackVideoSettings();
    uint8_t GetIntegrationTimeIndex() const;
    double GetIntegrationTime() const;
    uint8_t GetLaserPowerIndex() const { return m_LaserPower; }
    uint8_t GetThreshold() const { return m_LutThreshold; }
    uint8_t SetThresholds(uint8_t threshold);
    void SetLaserPower(uint8_t index) { m_LaserPower = index; }
    void SetIdleLaserPower(uint8_t value) { m_IdleLaserPower = value; }
    uint8_t GetIdleLaserPower() const { return m_IdleLaserPower; }
    bool SetAcquisitionDelay(uint16_t value);
    bool SetSensorOn(bool on);
    bool SetLaserPermanent(uint8_t value);
    bool SetTriggerDuration(uint16_t microseconds);
    uint16_t GetTriggerDuration() const { return m_TriggerDuration; }
    void SetHardwareFilter(int32_t n);
    void SetSoftwareFilter(double x);
    bool GetCoders(int64_t counts[6]) const;
    // The simulated control unit counts from the arm's model, so a preset of its coders has nothing to set.
    bool SetCoders(const int64_t*) { return true; }
    bool IsCodersInitializationDone() const { return true; }
    void SetBlueLED(bool) {}

    // Shared with the application's line handler.
    bool IsAcquiring() const { return m_Acquiring; }
    bool IsStopping() const { return m_Stopping; }
    bool IsIdle() const { return m_Idle; }
    int PendingRequests() const { return m_Pending; }
    void LineHandled();
    uint32_t RequestTime() const { return m_RequestTime; }
    int32_t LineFrequency() const { return m_LineFrequency; }
    bool PacingOn() const { return m_PacingOn; }
    void SetPacing(bool on) { m_PacingOn = on; }
    uint8_t LUTEntry(int i) const { return m_Lut[i & 255]; }
    const fictor::TriggerHandshake& Handshake() const { return *m_Handshake; }

private:
    void SimulationThread();
    void ApplyAutoExposure(const LaserLineProfile& line, const VideoParameters& video);
    void SetIntegrationTimeLocked(double ms);
    void DropPendingExposure();

    const OwnerWindow m_Owner;
    const CQD_Calibration& m_Calibration;
    const bool m_Production;
    CQD_ProfileFilter m_Filter;
    std::unique_ptr<fictor::TriggerHandshake> m_Handshake;
    std::unique_ptr<platform::Event> m_RequestEvent;
    std::unique_ptr<platform::Event> m_StopEvent;
    std::thread m_Thread;

    std::atomic<bool> m_Connected{false};
    std::atomic<bool> m_Acquiring{false};
    std::atomic<bool> m_Stopping{false};
    std::atomic<bool> m_Idle{true};
    std::atomic<bool> m_Quit{false};
    std::atomic<int> m_Pending{0};   // requested lines the application has not handled yet
    std::atomic<int> m_Unserved{0};  // requested lines the thread has not generated yet
    std::atomic<uint32_t> m_RequestTime{0};
    std::atomic<int32_t> m_LineFrequency{30};
    std::atomic<bool> m_PacingOn{false};
    bool m_TriggerMode = false;
    bool m_SensorOn = false;
    bool m_LaserPermanent = false;
    uint16_t m_TriggerDuration = 0;
    uint16_t m_AppliedTriggerDuration = 0;
    uint16_t m_AcquisitionDelay = 0;
    uint8_t m_LaserPower = 0;
    uint8_t m_IdleLaserPower = 0;
    uint8_t m_LutThreshold = 0;
    bool m_LutLoaded = false;
    uint8_t m_Lut[256] = {};

    // Exposure, tuning and the regulator: written by both threads, under the lock.
    mutable std::mutex m_Lock;
    VideoParameters m_Tuning{};
    uint8_t m_IntegrationIndex = 8;
    double m_IntegrationTime = 1.0;
    float m_HalfExposure = 0.0f;
    bool m_ExposureSetOnce = false;
    bool m_PendingExposureSet = false;
    float m_PendingExposure[3] = {};
    int32_t m_HardwareFilter = 0;
    double m_SoftwareFilter = 0.0;
    fictor::AqcState m_Aqc[2];
    bool m_AqcResetDone = false;
    bool m_PreviousParity = false;
    double m_LastExposure = 1000.0;

    // The simulation thread's own.
    fictor::StripeState m_Stripe;
};
