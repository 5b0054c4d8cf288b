// The Brisel application on the simulated unit, as the app and window tests drive it.
#pragma once

#include "scanner/bxs/bxs_app.h"

#include "devices/brisel/brisel_link.h"
#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_production_test.h"
#include "framework/config/hardware_path.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "scanner/bxs/tests/frame_builder.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/framework/include/csyn_position.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"
#include "testing/simulated_setup/simulated_setup_suite.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace bxs::test {


// "Br.cal": a two-imager Brisel calibration over the whole 1,280 x 1,024 image (every pixel in the
// map); "Br-dpx.cal" the same with one dead pixel on imager A; "Other.cal" a calibration of another line.
class TestBxsApp : public CQDBXSApp {
public:
    // Atomic because the device layer may read the time on one of its threads while a test moves
    // it. It advances only when a test sets it.
    std::atomic<int64_t> clock{1000};
    // The pauses the application asked for, in order; none of them is really waited out.
    std::vector<uint32_t> sleeps;

protected:
    // Stands in for reading a calibration file: three names are known, and any other is reported
    // as unreadable.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Br.cal" && name != u"Br-dpx.cal" && name != u"Other.cal")
            return false;
        const calibration_test::Range range{0, 1024, 0, 1279};
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), range, u"Brisel BR60");
        auto second = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), range, u"Brisel BR60", 2);
        // The second calibration is built only for its imager 2. Swapping it in, rather than
        // assigning it, leaves each set of imager data with a single owner. Both flags must then
        // be set for the calibration to count as a two-imager one.
        std::swap(made->m_Imageur2, second->m_Imageur2);
        made->m_HasImageur2 = made->m_BiCamera = true;
        calibration.Copy(*made);
        // The other model number is what makes the application refuse "Other.cal" as a sensor of
        // this line.
        calibration.m_ModelNumber = name == u"Other.cal" ? 6 : kBriselSensorType;
        calibration.m_VideoDefaults.DefaultLaserPower = 2;
        calibration.m_VideoDefaults.DefaultLUTThreshold = 30;
        calibration.m_VideoDefaults.StripeWidth = 0.3;
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 120;
        // A wide exposure tolerance: every simulated point passes.
        calibration.m_VideoDefaults.DefaultMINExposureTolerance = 12;
        calibration.m_VideoDefaults.DefaultMAXExposureTolerance = 12;
        if (name == u"Br-dpx.cal") {
            calibration.m_Imageur1.NbDeadPixels = 1;
            // Taken from the calibration's own allocator, because the calibration holds these
            // arrays from here on.
            calibration.m_Imageur1.DeadPixelFirst = CalAllocArray<int32_t>(1);
            calibration.m_Imageur1.DeadPixelSecond = CalAllocArray<int32_t>(1);
            // Pixel (100, 200). The unit's flash does not list it, so the identity check fails
            // with this calibration.
            calibration.m_Imageur1.DeadPixelFirst[0] = 100;
            calibration.m_Imageur1.DeadPixelSecond[0] = 200;
        }
        return true;
    }
    std::unique_ptr<bxs::CQD_Ecu> MakeEcu() override
    {
        // Builds the application's own device object and replaces only its pauses and its clock,
        // so the tests run the real acquisition code.
        auto ecu = CQDBXSApp::MakeEcu();
        ecu->sleepMs = [](int) {};
        ecu->nowMs = [this] { return clock.load(); };
        return ecu;
    }
};

// What the callbacks noted, one entry per record in words and axes. The contents are copied out of
// the record, so tests can look at them after the callback has returned.
struct Seen {
    std::vector<std::vector<uint16_t>> words;
    std::vector<std::array<double, 6>> axes;
    std::vector<int64_t> triggerTimes; // the trigger each record came from
    int csyn = 0;
    // Runs after the record has been added, so words.size() - 1 is the index of the record being
    // handled.
    std::function<void()> onLine;
};
// The callbacks are plain functions without a context argument, so they find the current test's
// notes here. It is null outside a test, and they then do nothing.
inline Seen* g_seen = nullptr;

inline void OnLine(LaserLineProfile* line)
{
    if (!g_seen || !line)
        return;
    g_seen->words.emplace_back(line->words, line->words + line->wordCount);
    std::array<double, 6> a;
    // Copies the record's axis values as raw bytes, which needs them to be exactly the six doubles
    // of the array.
    std::memcpy(a.data(), line->axisValues, sizeof line->axisValues);
    g_seen->axes.push_back(a);
    if (g_seen->onLine)
        g_seen->onLine();
}

inline void OnCsyn(CSYNPosition*)
{
    if (g_seen)
        ++g_seen->csyn;
}

class BxsApp : public simulated::SimulatedSetupSuite {
protected:
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        // Each software trigger: one frame per imager, a point each, the coders in the frames.
        unit.onTrigger = [this](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
            ++triggers;
            bxs::test::Frame a(0), b(1);
            a.point(10, 0, 3200).encoders({1000, 0, -500, 0, 0, 0});
            b.point(20, 1, 1600).encoders({1000, 0, -500, 0, 0, 0});
            for (int k = 0; k < 2; ++k) {
                const bxs::test::Frame& f = k == 0 ? a : b;
                briselsim::Bytes bytes(bxs::kFrameWords * 4);
                std::memcpy(bytes.data(), f.data(), bytes.size());
                u.fifos[size_t(k)].push_back(bytes);
            }
            // The event follows both frames, so whoever it wakes finds a frame for each imager.
            ++u.pendingEvents;
        };
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Br.cal")));
        ASSERT_TRUE(app.Install(&host));
        app.sleepMs = [this](uint32_t ms) { app.sleeps.push_back(ms); };
        g_seen = &seen;
    }
    void TearDown() override
    {
        // The order counts: records still arriving are ignored from here on, then the application
        // ends its sensor and uninstalls while the device is still there, and the device goes
        // last.
        g_seen = nullptr;
        app.EndSensor();
        app.Uninstall(true);
        brisel::installDevice(nullptr);
    }
    // Lets the host's thread run until `count` records reached the callback (bounded).
    bool waitForLines(size_t count)
    {
        // Records reach the callback through the host's message loop, so waiting means pumping
        // messages; a plain sleep would never see one. Gives false after 20 s.
        return platform::pumpMessagesUntil([&] { return seen.words.size() >= count; }, 20000);
    }
    void configureAxes()
    {
        CounterAxisConfig config{};
        config.m_Enabled[0] = config.m_Enabled[2] = 1;
        config.m_PlugNumber[0] = 1;
        // Plug numbers count from 1 and axes from 0, so axis 2 is on plug 3.
        config.m_PlugNumber[2] = 3;
        // Counts per unit: the 1,000 counts in the frames become 10.0 on axis 0, and -500 at 50
        // per unit become -10.0 on axis 2.
        config.m_CSYNResolution[0] = 100;
        config.m_CSYNResolution[2] = 50;
        app.COUNTER_INITIALISE(&config);
    }

    briselsim::BriselUnit unit;
    QWidget host;
    TestBxsApp app;
    Seen seen;
    int triggers = 0;
};

} // namespace bxs::test
