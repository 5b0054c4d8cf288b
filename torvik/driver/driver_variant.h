// What differs between the two driver libraries: the exports whose behaviour the 32-bit driver changes.
//
// Each library links exactly one definition of `driverVariant` (driver64.cpp for QuendaArm2,
// driver32.cpp for QuendaArm); the exports (driver_exports.cpp) are the same file in both.
#pragma once

#include <string_view>

namespace torvik::driver {

class CTorvikDLLApp;

struct DriverVariant {
    bool console; // the console, tray icon and status windows (64-bit driver)
    // Each called without the driver lock held: it takes the lock itself.
    int (*aprePorta)(const char* port);
    int (*chiudePorta)();
    int (*leggeParametri2)(std::u16string_view path);
    int (*resetEncoder)();
    int (*leggeQuota)(double* pose, int* event);
    int (*leggeQuota2)(double* pose, int* event, double* diameter);
    int (*gestioneTastatori)();
};

const DriverVariant& driverVariant();
// The library's application object (made and started at load).
CTorvikDLLApp& driverApp();
// The library's end (unload): ExitInstance, unless the process's exit has already ended and
// destroyed the application object.
void endDriverApp();

// The 64-bit forms, which the 32-bit variant reuses where it does not differ.
int standardLeggeParametri2(std::u16string_view path);
int standardGestioneTastatori();

} // namespace torvik::driver
