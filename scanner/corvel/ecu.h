// CQD_Ecu: the Corvel plug-in's device layer over API_Corvel: connection, acquisition, settings, AQC, dead pixels.
#pragma once

#include "scanner/corvel/exposure.h"
#include "scanner/corvel/frame_decoding.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/profile_filter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CQD_Calibration;
class TrackerSharedState;
struct CorvelDevice;
struct LaserLineProfile;

namespace platform {
class Event;
}

namespace corvel_plugin {

// What the device layer needs of its application: the frame window, the current settings record,
// the optical tracker. Implemented by the application; tests give their own.
class EcuHost {
public:
    virtual ~EcuHost() = default;
    // Any thread: hands a record (or none, after a failed frame) to the frame window; false when it
    // could not be posted (the record is then freed).
    virtual bool PostRecord(LaserLineProfile* record) = 0;
    // Host thread: runs the frame window's messages while the layer waits for its records.
    virtual void PumpMessages() = 0;
    virtual void StoreVideoParameters(const VideoParameters& parameters) = 0;
    virtual void SetDecimation(int32_t decimation) = 0;
    // Whether message boxes may be shown (the host enabled them and Tolvane is off).
    virtual bool MessageBoxesEnabled() = 0;
    // The optical-tracker shared-state library (asked before each triggered launch), or none.
    virtual const TrackerSharedState* Tracker() const { return nullptr; }
};

// A text value of the section Config plus the scanner family.
std::u16string ReadFamilyText(const char16_t* name, const std::u16string& fallback);

// Where and how the head is opened (the plug-in's setting and its defaults).
struct DeviceAddress {
    std::string host = "192.168.1.100";
    uint16_t devicePort = 4321;
    uint16_t stripPort = 1235;
    uint16_t framePort = 1236;
    uint16_t timeoutMs = 500;
};

} // namespace corvel_plugin

class CQD_Ecu {
public:
    // `host` and `calibration` outlive the layer; `video` is the application's current record.
    CQD_Ecu(corvel_plugin::EcuHost& host, const CQD_Calibration& calibration, const VideoParameters& video,
            corvel_plugin::DeviceAddress address = {});
    ~CQD_Ecu();
    CQD_Ecu(const CQD_Ecu&) = delete;
    CQD_Ecu& operator=(const CQD_Ecu&) = delete;

    // Connection.
    void Connect(int tries);
    void Disconnect();
    bool IsConnected(bool ping);
    bool SetPowerState(bool on);
    bool GetSensorPowerState();

    // Acquisition (host thread).
    bool StartAcquisition(int triggerMode, int32_t decimation);
    bool StartTriggeredAcquisition(int32_t frequency, int32_t decimation);
    bool StartCSYNAcquisition(int32_t frequency, int32_t decimation);
    bool StartCSYNVideo(int32_t frequency, int32_t decimation);
    bool RequestAcquisition();
    void StopAcquisition(bool noWait);
    bool StartMachinePositionMode() { return false; }
    // A record handed to the host: one pending request less.
    void LineHandled();

    bool SetExternalTriggerDuration(uint16_t value);
    void SetLED(bool on);
    void WriteDeadPixels(int32_t count, const int32_t* x, const int32_t* y);
    double GetTemperature(bool strict);
    bool GetFpgaVersion(uint16_t& version);
    bool GetFirmwareVersion(uint16_t& version);
    bool GetApiVersion(uint16_t& version);
    // The raw camera image (752 x 480, 8-bit grey BMP) to `path`, by default "VIDEO.BMP" in the
    // current folder; false when it could not be taken whole or written.
    bool GrabImageToBitmap(const std::u16string& path = u"VIDEO.BMP");
    bool GetCoders(int64_t*) { return false; }
    bool SetCoders(const int64_t*) { return false; }
    bool IsCodersInitializationDone() { return false; }
    bool SetSensorStateWhenClose(bool) { return false; }

    // Exposure and video settings.
    int32_t SetTuning(const VideoParameters& parameters, int32_t selector);
    int32_t SetIntegrationTime(uint16_t microseconds);
    int32_t SetIntegrationTimeIndex(uint8_t index);
    uint8_t GetIntegrationTimeIndex() const { return m_IntegrationIndex; }
    bool SetAcquisitionDelay(uint16_t microseconds);
    int32_t SetLaserPower(uint8_t index);
    uint8_t GetLaserPowerIndex() const { return m_LaserIndex; }
    void SetLaserPermanentIndex(uint8_t index) { m_PermanentLaserIndex = index; }
    uint8_t GetLaserPermanentIndex() const { return m_PermanentLaserIndex; }
    void SetLaserPermanent(bool on);
    int32_t SetThresholds(uint8_t threshold);
    uint8_t GetThreshold() const { return m_LutThreshold; }
    void ReadBackVideoSettings();
    int32_t SetHardwareFilter(int32_t filter);
    bool EnableHardwareFilter(bool on);
    void SetSoftwareFilter(double strength);
    void AutoExposure(const LaserLineProfile& record);

    // Decoding (any thread): `frame` null makes an empty line.
    bool ConvertBuffer(LaserLineProfile& record, const uint8_t* frame, uint32_t requestTime, double integrationTime);

    // State shared with the application.
    bool IsAcquiring() const { return m_Acquiring; }
    bool IsDelivering() const { return m_Delivering; }
    int PendingRequests() const { return m_Pending; }
    uint32_t RequestTime() const { return m_RequestTime; }
    int32_t Frequency() const { return m_Frequency; }
    bool PacingOn() const { return m_Pacing; }
    void SetPacing(bool on) { m_Pacing = on; }
    CorvelDevice* Handle() const { return m_Handle; }
    const char16_t* ModelName() const;
    // One worker's body: the frame of the launch made at `requestTime` with that integration time.
    void GetAndProcessImage(uint32_t requestTime, double integrationTime);

    // Window geometry of the last start.
    int32_t LineOffset() const { return m_LineOffset; }
    int32_t ColumnOffset() const { return m_ColumnOffset; }
    int32_t WindowHeight() const { return m_WindowHeight; }

private:
    // One short-lived acquisition worker.
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    bool OpenDevice(int attempt);
    void PrepareDevice();
    int CountFailedTestFrames();
    // `text` (marked for the catalogue, its "%1" the model's name) in a box in the interface language, or
    // as it stands in the log when boxes are off.
    void ShowOrLog(const char* text);
    void ComputeSensorWindow();
    void SendPendingIntegration(bool pauses);
    int32_t SendIntegration(uint16_t ti, corvel_plugin::IntegrationDelays d);
    int32_t TryLaserPower(uint8_t value);
    bool ArmSynchronised() const;
    double PollTemperature();
    void JoinFinishedWorkers(bool all);

    corvel_plugin::EcuHost& m_Host;
    const CQD_Calibration& m_Calibration;
    const corvel_plugin::DeviceAddress m_Address;
    const bool m_Production;
    CorvelDevice* m_Handle = nullptr; // API_Corvel's; closed by Disconnect
    std::unique_ptr<platform::Event> m_TriggerEvent;

    std::atomic<bool> m_Acquiring{false};
    std::atomic<int> m_Pending{0};
    std::atomic<bool> m_Delivering{false};
    std::atomic<bool> m_Pacing{false};
    std::atomic<bool> m_TriggeredMode{false};
    std::atomic<int> m_ArmSync{-1};
    std::atomic<int> m_ArmWaitMs{-1};
    std::atomic<uint32_t> m_RequestTime{0};
    std::atomic<int32_t> m_Frequency{30};

    int32_t m_LineOffset = 0;
    int32_t m_ColumnOffset = 0;
    int32_t m_WindowHeight = 480;
    int32_t m_LineStart = 1;
    int32_t m_LineCount = 752;
    int32_t m_RowStart = 1;
    uint8_t m_TriggerPolarity = 1;
    uint16_t m_TriggerDuration = 0;
    uint16_t m_AcquisitionDelay = 0;
    uint8_t m_LaserIndex = 6;
    uint8_t m_PermanentLaserIndex = 0;
    bool m_LaserPermanent = false;
    bool m_SavedLaserPermanent = false;
    bool m_SensorOn = false;
    bool m_LutLoaded = false;
    int32_t m_RememberedFilter = -1;

    // Written by both threads: under m_Lock.
    mutable std::mutex m_Lock;
    VideoParameters m_Video{};
    uint8_t m_IntegrationIndex = 8;
    double m_IntegrationTime = 1.0;
    uint8_t m_LutThreshold = 0;
    int32_t m_HardwareFilter = 0;
    double m_SoftwareFilter = 1.0;
    bool m_IntegrationSent = false;
    bool m_PendingIntegration = false;
    uint16_t m_Pending3[3] = {};
    corvel_plugin::HighContrastState m_Contrast;
    corvel_plugin::AqcRecord m_Aqc[2];
    bool m_AqcReset = false;
    int m_LastParity = -1;
    double m_PreviousHighContrastTi = 1000.0;
    std::atomic<uint64_t> m_LiteTime{0};
    uint64_t m_TemperaturePoll = 0;
    bool m_TemperaturePolled = false;
    double m_Temperature = 30.0;
    CQD_ProfileFilter m_Filter;

    std::mutex m_WorkersLock;
    std::vector<std::unique_ptr<Worker>> m_Workers;
};
