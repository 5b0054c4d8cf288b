// The Brisel application's sensor states on the simulated unit: switched off and on, a unit that stops answering.
#include "scanner/bxs/tests/bxs_app_rig.h"
#include "testing/brisel_unit_sim/sensor_switching.h"

namespace bxs::test {
namespace {

// The scanning application as the host, for one test.
struct ScanningHost {
    ScanningHost() { CQD_ScannerBase::SetHostIsScanningApplication(true); }
    ~ScanningHost() { CQD_ScannerBase::SetHostIsScanningApplication(false); }
};

} // namespace

TEST_F(BxsApp, SwitchingTheSensorOffAndOnPowersItAndRestoresItsSettings)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_EQ(app.GetSensorState(), 1);
    app.SetVideoSettings2(6, 44, 6, 44, 3);
    briselsim::CheckSwitchingOffAndOn(app, unit);
    int32_t threshold = 0, laser = 0, integration = 0;
    app.GetVideoSettings(&threshold, &laser, &integration);
    EXPECT_EQ(threshold, 44) << "the unit's settings kept";
}

TEST_F(BxsApp, AStartOnAUnitThatStoppedAnsweringAsksForRetriesUntilItAnswers)
{
    auto scanning = std::make_unique<ScanningHost>();
    ASSERT_EQ(app.BeginSensor(), 1);
    app.BeginDigitization(nullptr, nullptr, nullptr);
    auto unplug = [this](bool answering) {
        std::lock_guard lock(unit.lock());
        unit.autotest = answering ? 0 : 0xEE;
    };

    struct Case {
        const char* what;
        std::vector<int> answers; // to "Can not connect", in turn; the unit answers again after the last Retry
        bool started;
    } cases[] = {
        {"Retry twice, then the unit is back", {platform::IDRETRY, platform::IDRETRY}, true},
        {"Cancel", {platform::IDCANCEL}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unplug(false);
        std::vector<std::u16string> texts;
        size_t asked = 0;
        platform::MessageBoxHandler previous =
            platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
                texts.push_back(r.text);
                if (r.text.find(u"Can not connect") == std::u16string::npos)
                    return platform::IDOK;
                const int answer = asked < c.answers.size() ? c.answers[asked] : platform::IDCANCEL;
                ++asked;
                if (asked == c.answers.size() && answer == platform::IDRETRY)
                    unplug(true);
                return answer;
            });
        const bool started = app.BeginAcquisition(OnLine, 3, 30, 1);
        platform::setMessageBoxHandler(previous);
        EXPECT_EQ(started, c.started);
        // The lost unit is reported once; each failed connection shows the device layer's box, then the question.
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts[0].find(u"No response from the E.C.U"), std::u16string::npos);
        size_t questions = 0, failedConnections = 0;
        for (const std::u16string& t : texts) {
            questions += t == u"Can not connect the ECU.\nCheck the connection and click on Retry.";
            failedConnections += t == u"Cannot connect to Brisel!";
        }
        EXPECT_EQ(questions, c.answers.size());
        EXPECT_EQ(failedConnections, c.answers.size());
        if (started) {
            EXPECT_TRUE(waitForLines(1)) << "the new connection delivers";
            app.EndAcquisition(nullptr);
        }
        unplug(true);
        if (!app.IsConnected())
            ASSERT_EQ(app.BeginSensor(), 1);
    }

    // Outside the scanning application nobody can be asked: the start fails at once.
    scanning.reset();
    unplug(false);
    platform::ScopedMessageBoxAnswer boxes(platform::IDRETRY);
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 3, 30, 1));
    EXPECT_EQ(boxes.count(), 0u);
    unplug(true);
}

} // namespace bxs::test
