// Test fixture of the application object: a private data folder and the recording plug-in as the sensor.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "core/axis_machine.h"
#include "core/calibration_probe.h"
#include "core/host_window.h"
#include "core/tests/machine_test_support.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/text.h"

namespace core_test {

// The host window every start-up passes (a toolkit-made one: any other handle is refused).
inline void* testWindow()
{
    static void* window = core::createHostWindow();
    return window;
}
inline void silentCallback(uint8_t, void*, int32_t) {}

// Boxes answered unattended, and stand-in calibration files in the data folder: a replaced
// calibration probe decides what each one names.
inline void placeCalibrationStubs(std::initializer_list<const char*> names)
{
    ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    const std::filesystem::path calibrations =
        std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(1))) / "Calibration";
    std::filesystem::create_directories(calibrations);
    for (const char* name : names)
        std::ofstream(calibrations / name) << "x";
}

// Start-up against the recording plug-in of family "CoreRecorder", named by a replaced probe.
class ToolkitStartUp : public MachineFolderTest {
protected:
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        placeCalibrationStubs({"rec.cal", "bad.cal"});
        m_Previous = core::setCalibrationProbe([](CQD_String& model, CQD_String& family) {
            if (QD_GetConfigCurrentSensor() != u"rec.cal")
                return false;
            model = u"Recorder";
            family = u"CoreRecorder";
            return true;
        });
    }
    void TearDown() override
    {
        app().EndQUENDA(1);
        core::setCalibrationProbe(std::move(m_Previous));
        ::unsetenv("QUENDA_TEST_SENSOR_STATE_FAILS");
        core::takeLastError();
        // A machine set up during the test loads the process-wide axis correction: later tests'
        // machines must not pass their values through it.
        CQD_AxisMachine::CloseAxisCorrection();
        MachineFolderTest::TearDown();
    }
    static CQDToolkitApp& app() { return CQDToolkitApp::instance(); }
    bool init(const char* calibration, int type = 1)
    {
        char version[20];
        return app().InitQUENDA(testWindow(), type, calibration, version, silentCallback, 3, "US", 0);
    }
    core::CalibrationProbe m_Previous;
};

} // namespace core_test
