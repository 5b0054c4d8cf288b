// CQD_Ecu: the first-generation control unit: connection, one command at a time, message decoding,
// machine driver and counters, files and images.
#pragma once

#include "scanner/pxs/ecu_codes.h"
#include "scanner/pxs/ecu_driver_record.h"
#include "scanner/pxs/ecu_link.h"
#include "scanner/pxs/ecu_sensor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Event;
}

namespace pxs {

class EcuFrame;
class CQD_EcuFileTransfer;

// A command frame: 0xFD, the code, the parameters; bytes not set are 0.
class EcuCommand {
public:
    static constexpr size_t kCapacity = 602;

    explicit EcuCommand(uint8_t code);
    EcuCommand& u8(uint8_t v);
    EcuCommand& u16(uint16_t v);
    EcuCommand& u32(uint32_t v);
    EcuCommand& f64(double v);
    EcuCommand& bytes(const void* data, size_t n);
    // A text as its length byte and its 8-bit characters.
    EcuCommand& text(const std::string& t);
    // Fixes the length to send (the command's own length; bytes past what was written stay 0).
    EcuCommand& length(size_t n);

    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return length_; }
    uint8_t code() const { return bytes_[1]; }

private:
    std::array<uint8_t, kCapacity> bytes_{};
    size_t written_ = 2;
    size_t length_ = 2;
};

struct EcuSettings {
    EcuLinkSettings link;
    // Where "Lut.txt" is looked for (the host program's folder).
    std::string lutFolder;
    // Where VIDEO.BMP is written; empty: the current folder.
    std::string videoBitmapFolder;
    // Instance of the plug-in; names its events.
    int instance = 0;
};

class CQD_Ecu {
public:
    // Guards of a command: nothing pending (A), connected as well (C), the sensor on as well (S).
    enum class Guard { None, Pending, Connected, SensorOn };

    // `frame` is borrowed: the plug-in frame window outlives its control-unit object.
    CQD_Ecu(EcuFrame& frame, SocketWindowFactory createSocketWindow, EcuSettings settings);
    ~CQD_Ecu();
    CQD_Ecu(const CQD_Ecu&) = delete;
    CQD_Ecu& operator=(const CQD_Ecu&) = delete;

    // --- Transport
    bool ConnectToUnit();
    bool IsConnected() const;
    // The frame window's handler of 37899: the event in the low 16 bits of lParam, the error in the high.
    void OnSocketEvent(unsigned event, unsigned error);
    void CloseSocket3();
    void CloseSocket2();
    void SendCommand(const EcuCommand& frame);

    // --- Exchange
    // 0 when the reply came, -1 when the time ran out; 0 at once inside another wait.
    int WaitReply(uint32_t milliseconds);
    void MatchReply();
    void LogRefusedCommand(uint8_t code);

    // --- Acquisition control
    bool StartTriggeredAcquisition(uint8_t triggerKind);
    bool StartPacedAcquisition(int rate);
    bool StartContinuousAcquisition(uint8_t frequency);
    bool StartContinuousAcquisitionMode0(uint8_t frequency);
    bool StartContinuousVideo();
    bool StartContinuousMode();
    bool StopContinuousMode();
    bool RequestAcquisition(bool eventHeld);

    // --- Commands
    uint16_t GetSoftwareRelease();
    uint16_t QuerySensorState();
    int SetHardwareFilter(uint8_t filter);
    bool SetExternalTriggerDuration(uint16_t duration);
    bool SetSensorState(uint8_t state);
    bool GetFirmwareVersion(uint8_t* out);
    // At most 149 pairs fit one frame; longer lists are refused.
    // The most dead pixels one C_SET_DPX frame carries; the unit replaces its list with each frame.
    static constexpr size_t kMaxDeadPixels = (EcuCommand::kCapacity - 6) / 4; // 149
    // Replaces the unit's dead-pixel list; false, nothing sent, for more than kMaxDeadPixels.
    bool SetDeadPixels(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second);
    bool EnableHardwareFilter(uint8_t flag);
    bool GetUnitDate(std::string* out);
    void Stop();
    bool SetSensorStateWhenClose(uint8_t flag);
    bool SendUnitControl(uint8_t subCode);
    bool EnableAutomaticVideoSettings(uint8_t enable, double lineWidth, uint8_t laserPower, uint8_t integration,
                                      uint8_t lutThreshold, double delta);
    bool SetAcquisitionDelay(uint16_t delay);
    bool SetOutput(uint8_t value);
    bool ReadInput();
    int SetLaserPower(uint8_t power);
    int SetIntegration(uint8_t value);
    bool SetIdleLaserPower(uint8_t value);
    bool SetLaserPermanent(uint8_t value);
    bool SetBlueLed(uint8_t value);
    bool RequestBitmap();
    int WriteLut(uint8_t threshold);
    // `parameters`: the plug-in's video-parameter bytes (0 threshold, 2 laser power, 3 integration).
    int SetTuning(const uint8_t* parameters, int which);
    bool ReadBackVideoSettings();
    int RequestZoneAdjustment(uint8_t p1, uint16_t p2, uint16_t p3, uint8_t p4, uint8_t p5, uint8_t p6, uint8_t p7);
    int WriteZoranRegisters(const uint8_t registers[26]);
    bool RequestAcquisitionCommand();
    uint32_t UpdateUnitSoftware(const std::string& text);
    uint32_t DownloadDriverBatch();
    int BmvInit(uint8_t value);
    int BmvRead(uint8_t value);
    int BmvReadBmp(uint8_t value);
    bool StartTouchProbe(uint8_t mode);
    bool StopTouchProbe();

    // --- Machine driver and counters
    int SetOffsetsOrigin(const double values[8]);
    int SetOffsetsState(const double values[8]);
    int SetOffsetsMotor(const int64_t values[8]);
    int SendDriverParameters();
    int DetectDriver();
    int IdentifyDriver();
    int SetAxisSpeed(unsigned axis, double speed);
    int SetMotorMode(uint8_t mode);
    int ReferenceAxes();
    int ReadAxisPositions();
    int ExecuteMove(const double values[8]);
    int SimulateMove(const double values[8]);
    int PresetPositions(uint8_t axis, const double values[8]);
    int SetDriverModes(uint8_t value);
    int SetDriverMode(uint8_t selector, uint8_t value);
    int GetDriverData(uint8_t kind);
    bool PresetCounter(uint8_t axis, double value);
    bool ReadCounters();
    bool ReadCounterState();
    bool SetCounterAxes(const uint8_t channels[6], const double values[6]);
    // Copies the ten per-axis tables into the driver record (the channels through the channel map);
    // sends nothing. False, with the record unchanged, when a channel is beyond 0 to 7.
    bool SetDriverParameters(const int32_t p1[8], const double p2[8], const uint8_t p3[8], const uint8_t p4[8],
                             const double p5[8], const uint8_t p6[8], const double p7[8], const double p8[8],
                             const double p9[8], const double p10[8]);

    // --- Files and images
    bool SendFileData(const uint8_t* block, size_t size, const std::string& remoteName);
    bool SendFile(const std::string& localPath, const std::string& remoteName);
    bool FetchFile(const std::string& localPath, const std::string& remoteName);
    bool CloseSocketAndExecDosCommand(const std::string& commandLine);
    bool ExecDosCommand(const std::string& commandLine, const std::string& answerPath, uint8_t mode);
    void SaveVideoBitmap();

    // --- Decoding
    void Decode();
    bool CanAcceptProfile() const { return pendingProfiles_ < kMaxPendingProfiles; }
    void AddPendingProfile() { ++pendingProfiles_; }
    void ReleasePendingProfile()
    {
        if (pendingProfiles_ > 0)
            --pendingProfiles_;
    }

    // --- State read by the application and the dialogs
    uint16_t GetSensorState() const;
    uint8_t GetLaserPower() const { return sensor_->laserPower; }
    uint8_t GetIntegrationIndex() const { return sensor_->integration; }
    uint8_t GetLutThreshold() const { return sensor_->LutThreshold(); }
    uint8_t GetInput() const { return sensor_->inputByte; }
    uint16_t GetDriverSoftwareRelease() const { return sensor_ ? sensor_->driverRelease : 0; }
    void SetSoftwareFilter(double strength) { sensor_->SetSoftwareFilter(strength); }

    CQD_EcuLink& Link() { return *link_; }
    CQD_EcuSensor& Sensor() { return *sensor_; }
    EcuDriverRecord& Driver() { return driver_; }
    bool NoAnswer() const { return noAnswer_ != 0; }
    bool CommandPending() const { return commandAnswered_ == 0; }
    bool AcquisitionAllowed() const { return acquisitionAllowed_; }
    bool Pacing() const { return pacing_; }
    int PacingRate() const { return pacingRate_; }
    uint32_t LastRequestTime() const { return lastRequestTime_; }
    bool TriggeredRunning() const { return triggeredRunning_; }
    int PendingProfiles() const { return pendingProfiles_; }
    uint16_t Release() const { return release_; }
    uint8_t SensorStateResult() const { return sensorStateResult_; }
    uint32_t FirmwareVersion() const { return firmwareVersion_; }
    const std::string& UnitDate() const { return unitDate_; }
    uint32_t BooleanResult() const { return booleanResult_; }
    bool TransferIdle() const;
    // Whether the last file transfer or DOS command answer ended without all of it (the local file
    // was then left as it was).
    bool TransferFailed() const;

    static constexpr int kMaxPendingProfiles = 20;

private:
    // The common shape of a command: guard, send, wait. False when the guard refused it.
    bool run(const EcuCommand& frame, int16_t key, uint32_t timeoutMs, Guard guard, bool logRefusal = true);
    // A command of one byte parameter, guarded by nothing pending.
    bool runWithByte(uint8_t code, uint8_t value, uint32_t timeoutMs);
    bool guardPasses(Guard guard) const;
    int connectionResult() const { return IsConnected() ? 1 : 0; }
    void decodeMessage(uint8_t code, bool& requestAtEnd);
    void decodeDriverAnswer(uint8_t code);
    void decodeStopContinuous();
    void skipToFrameStart();
    void armWarning(bool triggered, uint8_t triggerKind);
    bool startOneShotMode(bool triggeredStart, uint8_t triggerKind);

    EcuFrame& frame_; // the plug-in frame window; it outlives this object
    EcuSettings settings_;
    std::unique_ptr<CQD_EcuLink> link_;
    EcuDriverRecord driver_;
    std::unique_ptr<CQD_EcuSensor> sensor_;
    std::unique_ptr<CQD_EcuFileTransfer> transfer_;
    std::unique_ptr<platform::Event> triggerEvent_;
    std::unique_ptr<platform::Event> acquisitionEvent_;

    int32_t decodeRunning_ = 0;
    uint32_t noAnswer_ = 0;
    uint32_t commandAnswered_ = 1;
    int16_t expectedKey_ = 0;
    uint8_t lastCode_ = 0;
    uint8_t lastSubCode_ = 0;
    int32_t waitRunning_ = 0;
    bool acquisitionAllowed_ = false;
    bool triggeredRunning_ = false;
    bool pacing_ = false;
    int32_t pacingRate_ = 0;
    uint32_t lastRequestTime_ = 0;
    int32_t armWaitMode_ = -1;
    bool armWaitSlow_ = false;
    std::array<double, kDriverAxes> axisSpeedCache_{-1, -1, -1, -1, -1, -1, -1, -1};

    uint16_t release_ = 0;
    uint8_t sensorStateResult_ = 0;
    uint32_t firmwareVersion_ = 0;
    std::string unitDate_;
    uint32_t booleanResult_ = 0;
    int32_t pendingProfiles_ = 0;
    bool reconnectNoticeShown_ = false;
    // After a block of unknown length the stream is read again from the next frame start.
    bool resynchronising_ = false;
};

} // namespace pxs
