// Tests of the preset at the start of a counter machine's acquisition, through a recording dialog runner.
#include "core/counter_preset.h"

#include <gtest/gtest.h>

#include <vector>

#include "scanner/framework/include/counter_axis_config.h"

namespace {

// Runs core::presetCountersIfNeeded against counters made of lambdas and a dialog runner that
// records each request instead of opening a window. SetUp installs the runner and the callbacks,
// which read the fixture's fields when they are called, so a test steers a run by changing
// presetDone, confirm or a callback first. Afterwards it inspects shown, parents and written.
// TearDown must put the previous runner back, because the installed one captures this fixture.
class Preset : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = core::setPresetDialogRunner([this](void* parent, core::PresetRequest& request) {
            shown.push_back(request);
            parents.push_back(parent);
            // Overwrites just the axes in use, so an unused axis keeps whatever value the request
            // arrived with.
            for (int k = 0; k < 6; ++k)
                if (request.used[k])
                    request.values[k] = typed[k];
            return confirm;
        });
        counters.presetDone = [this](int32_t& done) {
            done = presetDone;
            return true;
        };
        counters.read = [](double values[6]) {
            for (int k = 0; k < 6; ++k)
                values[k] = 100.0 + k;
            return true;
        };
        // Leaves written empty until a preset is really sent, which lets a test prove that no
        // write took place.
        counters.write = [this](const double values[6]) {
            written.assign(values, values + 6);
            return true;
        };
        config.m_Enabled[0] = 1;
        config.m_Enabled[2] = 7; // any non-zero entry marks the axis in use
        config.m_Enabled[6] = 1; // the spare entries are no axes
    }
    void TearDown() override { core::setPresetDialogRunner(previous); }

    core::PresetDialogRunner previous;
    core::PresetCounters counters;
    CounterAxisConfig config{};
    std::vector<core::PresetRequest> shown;
    std::vector<void*> parents;
    std::vector<double> written;
    // Kept well apart from the 100 to 105 that read supplies, so each written value reveals its
    // source.
    double typed[6] = {1, 2, 3, 4, 5, 6};
    int32_t presetDone = 0;
    bool confirm = true;
    int window = 0;
};

TEST_F(Preset, CountersNotPresetAskTheUserForTheEnabledAxesAndPresetThem)
{
    EXPECT_TRUE(core::presetCountersIfNeeded(config, true, &window, counters));
    ASSERT_EQ(shown.size(), 1u);
    const core::PresetRequest& request = shown[0];
    const bool used[6] = {true, false, true, false, false, false};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(request.used[k], used[k]) << k;
        EXPECT_EQ(request.values[k], 100.0 + k) << k; // the dialog opens on the counters' values
    }
    EXPECT_TRUE(request.axisCompensation);
    EXPECT_EQ(parents[0], &window);
    // Axes the user was not asked about keep the counters' values.
    EXPECT_EQ(written, (std::vector<double>{1, 101, 3, 103, 104, 105}));
}

TEST_F(Preset, NothingHappensWhenPresetOrDeclined)
{
    presetDone = 1;
    EXPECT_FALSE(core::presetCountersIfNeeded(config, false, nullptr, counters));
    EXPECT_TRUE(shown.empty());
    presetDone = 0;
    confirm = false;
    EXPECT_FALSE(core::presetCountersIfNeeded(config, false, nullptr, counters));
    // Still one request in total: the first call stopped at presetDone, the second showed the
    // dialog and was declined.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].axisCompensation);
    EXPECT_TRUE(written.empty());
}

TEST_F(Preset, UnreadableCountersStartFromZeroAndAnUnaskableQueryShowsNothing)
{
    counters.read = [](double values[6]) {
        values[0] = 1e300; // garbage left by a failed read
        return false;
    };
    confirm = false;
    core::presetCountersIfNeeded(config, false, nullptr, counters);
    ASSERT_EQ(shown.size(), 1u);
    // Axis 1 was not touched by the failed read, so its zero comes from the code under test.
    EXPECT_EQ(shown[0].values[1], 0.0);
    counters.presetDone = [](int32_t&) { return false; };
    EXPECT_FALSE(core::presetCountersIfNeeded(config, false, nullptr, counters));
    // The count stays at the one request from the earlier call.
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
