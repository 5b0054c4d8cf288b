// armsim's USB: a bus of simulated arms behind the driver's USB interface, installed as its backend.
#pragma once

#include "testing/armsim/armsim.h"
#include "torvik/link/usb_api.h"

#include <memory>
#include <mutex>
#include <vector>

namespace armsim {

// The arms attached, by instance number. Arms are observed, not owned: each must outlive the bus
// (or be detached first).
class UsbBus {
public:
    void attach(ArmSim& arm);
    void detachAll();
    // The arm at `instance` is pulled out: its pipes fail with the invalid-handle error.
    void unplug(int instance);
    // Makes the next backend load fail with this result (kUsbLibraryMissing or kUsbFunctionMissing).
    void failLoad(int result) { loadFailure_ = result; }

    // Installs the bus as the driver's USB backend until destroyed (or uninstall()).
    void install();
    void uninstall();
    ~UsbBus();

    struct Slot {
        ArmSim* arm;
        bool plugged;
    };
    std::mutex mutex;
    std::vector<Slot> slots;

private:
    int loadFailure_ = torvik::kUsbLoaded;
    bool installed_ = false;
    torvik::UsbApiLoader previous_;
};

} // namespace armsim
