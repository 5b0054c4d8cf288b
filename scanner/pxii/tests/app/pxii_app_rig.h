// The PellixII application on the simulated unit, as the app and window tests drive it.
#pragma once

#include "scanner/pxii/pxii_app.h"

#include "devices/brisel/brisel_link.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/pxii/tests/pxii_frame_builder.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"
#include "testing/simulated_setup/simulated_setup_suite.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace pxii::test {

// "P2-120.cal" and "P2-80.cal" are the two models over the whole imager; "Other.cal" is another line's.
class TestPellixApp : public CQDPXIIApp {
public:
    int64_t now = 100000;
    std::vector<int> slept;

protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"P2-120.cal" && name != u"P2-80.cal" && name != u"Other.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {1, 1024, 1, 1280},
                                                     name == u"P2-80.cal" ? u"PellixII P2-80" : u"PellixII P2-120");
        calibration.Copy(*made);
        calibration.m_ModelNumber = name == u"P2-120.cal" ? 8 : name == u"P2-80.cal" ? 11 : 6;
        calibration.m_VideoDefaults.DefaultLaserPower = 2;
        calibration.m_VideoDefaults.DefaultLUTThreshold = 30;
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 128;
        calibration.m_VideoDefaults.AutomaticVideoSetupAvailable = true;
        // A wide exposure tolerance: every point of the simulated frames passes.
        calibration.m_VideoDefaults.DefaultMINExposureTolerance = 4;
        calibration.m_VideoDefaults.DefaultMAXExposureTolerance = 4;
        return true;
    }
    std::unique_ptr<pxii::CQD_Ecu> MakeEcu() override
    {
        auto ecu = CQDPXIIApp::MakeEcu();
        ecu->sleepMs = [this](int ms) {
            slept.push_back(ms);
            now += ms;
        };
        ecu->nowMs = [this] { return now; };
        return ecu;
    }
};

// The lines the host got, with their words (the record itself is freed after the call).
struct Line {
    LaserLineProfile record;
    std::vector<uint16_t> words;
};
inline std::vector<Line> g_lines;
inline std::function<void()> g_onLine;

inline void OnLine(LaserLineProfile* line)
{
    if (line)
        g_lines.push_back({*line, std::vector<uint16_t>(line->words, line->words + line->wordCount)});
    if (g_onLine)
        g_onLine();
}

class PellixApp : public simulated::SimulatedSetupSuite {
protected:
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        unit.onTrigger = [this](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
            ++launches;
            pxii::test::Frame f;
            f.point(100, 640, 8, 4);
            u.fifos[0].push_back(pxii::test::bytesOf(f));
            ++u.pendingEvents;
        };
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"P2-120.cal")));
        ASSERT_TRUE(app.Install(&host));
        g_lines.clear();
        g_onLine = nullptr;
    }
    void TearDown() override
    {
        g_onLine = nullptr;
        app.EndSensor();
        app.Uninstall(true);
        brisel::installDevice(nullptr);
    }
    // Pumps the host's loop until `n` lines came (or a generous time passed).
    void waitForLines(size_t n)
    {
        platform::pumpMessagesUntil([&] { return g_lines.size() >= n; }, 20000);
    }

    briselsim::BriselUnit unit;
    std::atomic<int> launches{0};
    QWidget host;
    TestPellixApp app;
};

} // namespace pxii::test
