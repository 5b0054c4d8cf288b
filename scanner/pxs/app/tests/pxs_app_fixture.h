// The first-generation Pellix application's test fixture: the application over the simulated unit,
// calibrations from memory, message boxes recorded and answered.
#pragma once

#include "scanner/pxs/app/pxs_app.h"

#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/setting_access.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pxs_test {

using testing_sim::PxsUnitSim;

// Calibrations from memory: "Pxs.cal" of model 1, "Other.cal" of model 4. Message boxes are
// recorded and answered with `answer`.
class TestPxsApp : public CQDPXSApp {
public:
    std::vector<std::u16string> boxes;
    int answer = platform::IDCANCEL;
    int reads = 0;
    std::string unitFolder; // where the unit's software is carried; empty: none
    // Changes each calibration read (dates, serial number, dead pixels...).
    std::function<void(CQD_Calibration&)> adjust;

    std::string UnitSoftwareFolder() const override { return unitFolder; }

protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        ++reads;
        if (name != u"Pxs.cal" && name != u"Other.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 479, 0, 511});
        calibration.Copy(*made);
        calibration.m_ModelNumber = name == u"Pxs.cal" ? 1 : 4;
        calibration.m_TypeCapteur = CQD_String(u"PXS-TEST");
        if (adjust)
            adjust(calibration);
        return true;
    }
    int ShowMessage(const CQD_String& text, unsigned) override
    {
        boxes.push_back(text);
        return answer;
    }
};

class PxsAppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("pxs-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "tmp");
        // The unit's files fetched during a test land in the test's own folder.
        ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        // The data folder too: what a test writes there (calibrations, reports, the log) is its own.
        // The sensor's folder in it exists, as on an installed system (the camera image goes there).
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        std::filesystem::create_directories(platform::nativePath(QD_GetHardwarePath(2)));
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Pxs.cal")));
        const CQD_String section = qd_config::sectionSensor();
        ASSERT_TRUE(qd_config::setText(section, u"EcuAddress", CQD_String(u"127.0.0.1")));
        const std::string port = std::to_string(sim.port());
        ASSERT_TRUE(qd_config::setText(section, u"EcuPort", CQD_String(std::u16string(port.begin(), port.end()))));
        sim.update([](PxsUnitSim::State& s) {
            s.release = 47;
            s.lineWords = testing_sim::PxsLineWords([](int c) { return uint16_t(0x20 * c); }, 0, 0);
        });
        app = std::make_unique<TestPxsApp>();
        ASSERT_TRUE(app->Install(&host));
    }
    void TearDown() override
    {
        app->EndAcquisition(nullptr);
        app->EndSensor();
        app->Uninstall(true);
        app.reset();
        std::filesystem::remove_all(folder);
        ::unsetenv("TMPDIR");
    }
    size_t framesWithCode(uint8_t code)
    {
        size_t n = 0;
        for (const auto& f : sim.frames())
            n += f.size() > 1 && f[1] == code;
        return n;
    }

    PxsUnitSim sim;
    std::filesystem::path folder;
    QWidget host;
    std::unique_ptr<TestPxsApp> app;
};

} // namespace pxs_test
