// The framework's test plug-in: a scanner without a device that synthesises numbered lines on its own thread.
#include "scanner/framework/capabilities.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/laser_line_profile.h"
#include "scanner/framework/scanner_base.h"

#include <atomic>
#include <thread>

namespace {

// Lines of format 4 (two header words, one point of two words), counts rising with the trigger.
class CQDFrameworkTestApp : public CQD_ScannerBase {
public:
    CQDFrameworkTestApp()
    {
        m_VideoSetupCommand = static_cast<CQD_CmdVideoSetup*>(CommandManager().AddCommand(
            std::make_unique<CQD_CmdVideoSetup>(*this, CQD_CmdVideoSetup::DialogFactory{})));
    }
    ~CQDFrameworkTestApp() override { StopThread(); }

    bool Install(void* host) override { return CreateFrame(host); }
    bool Uninstall(bool) override
    {
        StopThread();
        DestroyFrame();
        return true;
    }
    void* Setup(void* settings) override { return KeepDisplaySettings(settings); }
    bool IsSupported(const char* name) override { return IsCapabilityIn(name, kCapabilityNames, kCapabilityCount); }
    void OnLanguageChange() override {}
    int32_t BeginSensor() override
    {
        m_Connected = true;
        return 1;
    }
    bool EndSensor() override
    {
        m_Connected = false;
        return true;
    }
    bool IsConnected() override { return m_Connected; }
    double GetWidthStripe() override { return 0.5; }
    bool BeginDigitization(ScannerErrorCallback callback, void*, void*) override
    {
        m_ErrorCallback = callback;
        m_Digitizing = true;
        return true;
    }
    bool EndDigitization() override
    {
        m_Digitizing = false;
        return true;
    }
    // Modes 1 and 2 produce `filter` lines; above 5 only the callback is kept.
    bool BeginAcquisition(ScannerLineCallback callback, int32_t mode, int32_t filter, int32_t) override
    {
        if (!m_Digitizing)
            return false;
        StopThread();
        m_LineCallback = callback;
        if (mode == 1 || mode == 2) {
            m_Running = true;
            m_Stop = false;
            m_Thread = std::thread([this, filter] { Produce(filter); });
        }
        return true;
    }
    bool EndAcquisition(void*) override
    {
        StopThread();
        m_LineCallback = nullptr;
        return true;
    }
    int32_t MaximumAuthorizedFrequency() override { return 200; }
    double GetFrequencyMax() override { return 200.0; }
    bool VideoSetup(int32_t show, uint8_t layout, void** window, VideoSetupCallback1 a, VideoSetupCallback2 b,
                    VideoSetupCallback3 c) override
    {
        return RunVideoSetup(show, layout, window, a, b, c);
    }
    bool CloseVideoSetup() override { return true; }
    bool EnableVideoSetup(bool) override { return true; }
    bool IsVideoSetupVisible() override { return false; }
    bool LockVideoSetup() override { return m_VideoSetupLocked = true; }
    bool UnlockVideoSetup() override
    {
        m_VideoSetupLocked = false;
        return true;
    }
    int32_t NumberOfVideoSetting() override { return CountVideoPresets(); }
    int32_t SetVideoSetting(const char*) override { return 0; }
    int32_t SetVideoSettings(int32_t, int32_t, int32_t, int32_t) override { return 1; }
    int32_t GetVideoSettings(int32_t* threshold, int32_t* power, int32_t* integration) override
    {
        const VideoParameters& p = CurrentVideoParameters();
        if (threshold)
            *threshold = p.LUTThreshold;
        if (power)
            *power = p.LaserPower;
        if (integration)
            *integration = p.IntegrationTime;
        return 1;
    }
    void SetVideoSettings2(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void GetVideoSettings2(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*) override {}
    bool FillTitleOfVideoSetting(char** titles) override { return FillVideoPresetTitles(titles); }
    bool StoreCalibration(void*) override { return true; }
    bool UpdateCalibration(void*) override { return true; }
    CQD_Calibration* GetCalibration() override { return &Calibration(); }
    void SubscribeToAcquisitionCSYN(CSYNSubscriber subscriber) override { SubscribeCsyn(subscriber); }
    void UnSubscribeFromAcquisitionCSYN(CSYNSubscriber subscriber) override { UnsubscribeCsyn(subscriber); }

private:
    void Produce(int lines)
    {
        for (int i = 0; i < lines && !m_Stop.load(); ++i) {
            LaserLineProfile* line =
                AllocateLaserLineProfile(line_format::kSimulator.wordCapacity, line_format::kSimulator.colourCapacity);
            if (!line)
                continue;
            line->words[0] = line_format::kSimulator.code;
            line->words[1] = 2;
            line->words[2] = uint16_t(i % 2048);
            line->words[3] = uint16_t(i);
            line->wordCount = 4;
            line->pointCount = 1;
            line->validPointCount = 1;
            line->triggerId = i;
            line->lineCounter = uint32_t(i);
            for (int k = 0; k < 6; ++k)
                line->encoderCounts[k] = int64_t(i) * (k + 1);
            line->positionFlag = uint8_t(i);
            AddPendingLine();
            PostLine(line);
        }
    }
    void StopThread()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        m_Running = false;
    }

    bool m_Connected = false;
    bool m_Digitizing = false;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// The plug-in's single application object, made when the library loads.
CQDFrameworkTestApp theApp;

} // namespace
