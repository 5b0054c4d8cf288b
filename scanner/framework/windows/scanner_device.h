// ScannerDevice: what the framework's windows need of a plug-in's device object (its CQD_Ecu).
#pragma once

#include <cstdint>
#include <string>

struct VideoParameters;

// Each plug-in line has its own device object; it offers the framework's windows (video set-up,
// production test, properties) this interface, directly or through a small adapter. Every call runs
// on the thread that owns the windows (the host's); the device serialises its own exchanges.
class ScannerDevice {
public:
    virtual ~ScannerDevice() = default;

    // Video settings, one at a time.
    virtual void SetLaserPower(uint8_t index) = 0;
    virtual void SetThresholds(uint8_t threshold) = 0;
    virtual void SetIntegrationTimeIndex(uint8_t index) = 0;
    virtual uint8_t GetIntegrationTimeIndex() const = 0;
    virtual void SetHardwareFilter(int32_t filter) = 0;
    // Also recomputes the device's profile filter.
    virtual void SetSoftwareFilter(double strength) = 0;
    // The whole record (index 27) or the field an index names.
    virtual void SetTuning(const VideoParameters& parameters, int32_t index) = 0;

    // The production dead-pixel test. A device without them answers what a missing feature does:
    // the getters 0, the grab false.
    virtual uint8_t GetLaserPowerIndex() const { return 0; }
    virtual uint8_t GetThreshold() const { return 0; }
    virtual void EnableHardwareFilter(bool) { }
    // Reads the device's current laser power, integration and threshold into what the getters answer.
    virtual void ReadBackVideoSettings() { }
    // Replaces the sensor's dead-pixel list by `count` columns and rows (null arrays with 0: none).
    virtual void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows)
    {
        (void)count, (void)columns, (void)rows;
    }
    // After the production test emptied the list for its grabs and the operator refused the new one:
    // the list the emptying replaced, back in the sensor. A device that keeps nothing does nothing.
    virtual void RestoreDeadPixels() { }
    // One raw 8-bit image of the whole imager written as a BMP file at `path` (replaced whole);
    // false when no image came.
    virtual bool GrabImageToBitmap(const std::u16string& path)
    {
        (void)path;
        return false;
    }

    // The sensor's two temperatures in degrees Celsius; -1000 each when it reports none.
    virtual void GetTemperatures(double& first, double& second) const { first = second = -1000; }
};
