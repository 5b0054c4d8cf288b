// The exports the Brisel and PellixII applications forward alike to their device layer.
#pragma once

#include <cstdint>

namespace usbhead {

// Each takes the application's device layer, null while the sensor is not connected: the call
// then does nothing and answers false or 0.
template <class Ecu> bool SetOutput(Ecu* ecu, uint8_t value) { return ecu && ecu->SetOutput(value); }
template <class Ecu> uint16_t SensorPowerState(Ecu* ecu) { return ecu && ecu->GetSensorPowerState() ? 1 : 0; }
template <class Ecu> void SetBlueLED(Ecu* ecu, uint8_t on)
{
    if (ecu)
        ecu->SetLED(on != 0);
}

} // namespace usbhead
