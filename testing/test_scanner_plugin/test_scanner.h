// TestScanner: a scanner application without a device, every pure operation answered simply (framework tests, test plug-in).
#pragma once

#include "scanner/framework/capabilities.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/scanner_base.h"

// A test steers this scanner through its public fields: they decide what the connection, scanning
// and switch-off queries answer, and `requests` counts restarts asked for. The remaining
// operations either return a fixed answer or pass straight to the CQD_ScannerBase helpers, so the
// base's own logic is what gets exercised. No lines are produced here; a derived class has to do
// that.
class TestScanner : public CQD_ScannerBase {
public:
    explicit TestScanner(CQD_CmdVideoSetup::DialogFactory factory = {})
    {
        // The command manager takes the unique_ptr, and the member keeps only a plain pointer to
        // the same object. The downcast holds because the command added is the one constructed in
        // this very expression.
        m_VideoSetupCommand = static_cast<CQD_CmdVideoSetup*>(
            CommandManager().AddCommand(std::make_unique<CQD_CmdVideoSetup>(*this, std::move(factory))));
    }
    bool Install(void* host) override { return CreateFrame(host); }
    bool Uninstall(bool) override
    {
        DestroyFrame();
        return true;
    }
    void* Setup(void* settings) override { return KeepDisplaySettings(settings); }
    bool IsSupported(const char* name) override { return IsCapabilityIn(name, kCapabilityNames, kCapabilityCount); }
    void OnLanguageChange() override {}
    // The comma expression sets `connected` and yields 1. With `connectable` false the answer is 0
    // and `connected` keeps its earlier value.
    int32_t BeginSensor() override { return connectable ? (connected = true, 1) : 0; }
    // Leaves `connected` untouched, so IsConnected still answers as before; a derived class that
    // needs a real disconnect clears it itself.
    bool EndSensor() override { return true; }
    bool IsConnected() override { return connected; }
    double GetWidthStripe() override { return 1.0; }
    bool BeginDigitization(scanner_api::ErrorCallback cb, void*, void*) override
    {
        m_ErrorCallback = cb;
        return true;
    }
    bool EndDigitization() override { return true; }
    bool BeginAcquisition(scanner_api::LineCallback cb, int32_t, int32_t, int32_t) override
    {
        // The callback is stored before m_Running is set, and EndAcquisition clears them in the
        // reverse order, so m_Running is not true here without the callback that was passed in.
        m_LineCallback = cb;
        m_Running = true;
        return true;
    }
    bool EndAcquisition(void*) override
    {
        m_Running = false;
        m_LineCallback = nullptr;
        return true;
    }
    int32_t MaximumAuthorizedFrequency() override { return 100; }
    double GetFrequencyMax() override { return 100; }
    bool VideoSetup(int32_t show, uint8_t layout, void** window, scanner_api::VideoSetupCallback1 a, scanner_api::VideoSetupCallback2 b,
                    scanner_api::VideoSetupCallback3 c) override
    {
        return RunVideoSetup(show, layout, window, a, b, c);
    }
    bool CloseVideoSetup() override { return true; }
    bool EnableVideoSetup(bool) override { return true; }
    bool IsVideoSetupVisible() override { return false; }
    // The assignment's value is the result, so this locks and answers true even when already
    // locked.
    bool LockVideoSetup() override { return m_VideoSetupLocked = true; }
    bool UnlockVideoSetup() override
    {
        // Only the lock is dropped: no acquisition is requested and m_RestartAfterUnlock is not
        // consulted. unlockRequestingDropped takes the base's path instead.
        m_VideoSetupLocked = false;
        return true;
    }
    int32_t NumberOfVideoSetting() override { return CountVideoPresets(); }
    int32_t SetVideoSetting(const char*) override { return 1; }
    int32_t SetVideoSettings(int32_t, int32_t, int32_t, int32_t) override { return 1; }
    // Reports success without writing the outputs, so callers must initialise their variables
    // first; GetVideoSettings2 leaves its outputs alone too.
    int32_t GetVideoSettings(int32_t*, int32_t*, int32_t*) override { return 1; }
    void SetVideoSettings2(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void GetVideoSettings2(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*) override {}
    bool FillTitleOfVideoSetting(char** titles) override { return FillVideoPresetTitles(titles); }
    bool StoreCalibration(void*) override { return true; }
    bool UpdateCalibration(void*) override { return true; }
    // Points at the base's own calibration object, so the result is not null and the caller must
    // not delete it.
    CQD_Calibration* GetCalibration() override { return &Calibration(); }
    bool SensorScanning() override { return scanning; }
    // The windows see the host's scan as the running acquisition.
    bool AcquisitionRunning() override { return SensorScanning(); }
    // Answers from the field alone; a test sets it to play the user's switch-off.
    bool SensorSwitchOffByUser() override { return switchedOff; }
    void SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber s) override { SubscribeCsyn(s); }
    void UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber s) override { UnsubscribeCsyn(s); }

    // Lets a test see whether the base has noted a restart to make once the video setup is
    // unlocked.
    bool restartPending() const { return m_RestartAfterUnlock; }
    // Counts the request and answers true without starting anything, so m_Running and the callback
    // stay as they are.
    bool RequestAcquisition() override { return ++requests, true; }
    bool unlockRequestingDropped() { return UnlockVideoSetupRequestingDropped(); }
    // As a plug-in does after reading its calibration.
    void calibrationLoaded() { ApplyVideoParametersToCalibration(); }
    CQD_CmdVideoSetup* videoCommand() const { return m_VideoSetupCommand; }

    bool connectable = true;
    bool connected = false;
    // True from the start, so AcquisitionRunning answers true before any BeginAcquisition; a test
    // of the idle state has to clear it.
    bool scanning = true;
    int requests = 0; // RequestAcquisition calls
    bool switchedOff = false;
};
