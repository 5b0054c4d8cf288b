// UsbHeadApplication: the application part the Brisel and PellixII plug-ins answer alike over their device layer.
#pragma once

#include "framework/ui/trace_log.h"
#include "scanner/framework/counter_slots.h"
#include "scanner/framework/scanner_base.h"

#include <cstdint>
#include <memory>

namespace usbhead {

// The exports and hooks both USB-head applications forward alike to their device layer `Layer`,
// which this object holds: null while the sensor is not connected, when each call does nothing and
// answers false or 0. Host thread only.
template <class Layer>
class UsbHeadApplication : public CQD_ScannerBase {
public:
    bool IsConnected() override { return m_pEcu && m_pEcu->IsConnected(); }
    bool COUNTER_PRESET(CounterAxisConfig* config, double* values) override
    {
        return PresetCoders(m_pEcu.get(), config, values);
    }
    bool COUNTER_CURRENT_READ(double* values) override { return ReadCoders(m_pEcu.get(), CounterConfig(), values); }
    bool COUNTER_DUMMY(const char* query, void*, int32_t* out) override
    {
        return AnswerPresetDone(m_pEcu.get(), query, out);
    }
    bool RequestAcquisition() override { return m_pEcu && m_pEcu->RequestAcquisition(); }
    bool SetOutput(uint8_t value) override { return m_pEcu && m_pEcu->SetOutput(value); }
    uint16_t GetSensorState() override { return m_pEcu && m_pEcu->GetSensorPowerState() ? 1 : 0; }
    void SetBlueLED(uint8_t on) override
    {
        if (m_pEcu)
            m_pEcu->SetLED(on != 0);
    }

    // The device layer; null while the sensor is not connected.
    Layer* Ecu() const { return m_pEcu.get(); }

protected:
    // The hooks of the starts below: the device's check before each start (a missing device may be
    // connected again), and the stop of whatever runs.
    virtual bool EnsureStartDevice() = 0;
    virtual void StopRunningAcquisition() = 0;
    // Before a one-shot start of the device: what the line's own flags need.
    virtual void OneShotStarting() {}

    // A one-shot start of that device kind (`video`: the video set-up's own): the device checked, a
    // running video stopped first, the one-shot and video flags and m_Running set, OneShotStarting,
    // the device started; a refused start clears the two flags.
    bool StartOneShotAcquisition(int kind, int32_t decimation, bool video)
    {
        if (!EnsureStartDevice())
            return false;
        if (m_VideoRunning) {
            TraceLog(u"La fenetre video est lancee, on arrete son acquisition\n");
            StopRunningAcquisition();
        }
        m_OneShotRunning = true;
        m_VideoRunning = video;
        m_Running = true;
        OneShotStarting();
        if (m_pEcu->StartAcquisition(kind, decimation))
            return true;
        m_OneShotRunning = m_VideoRunning = false;
        return false;
    }
    // Before another mode's start: the device checked, whatever runs stopped, posted records wanted;
    // false without a device.
    bool PrepareModeStart()
    {
        if (!EnsureStartDevice())
            return false;
        StopRunningAcquisition();
        m_Running = true;
        return true;
    }

    std::unique_ptr<Layer> m_pEcu;
};

} // namespace usbhead
