// New TAB files for another stylus: the length change in the new file only, the rest re-zero, the refusals.
#include "torvik/wizard/model/stylus_length.h"

#include "wizard_fixture.h"

#include <gtest/gtest.h>

namespace torvik::wizard {
namespace {

class StylusLengthTest : public test::WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        loadArm(3);
        // With the mark reset on, the wizard has no rest page and leaves the zero offsets alone.
        // The test for rest arms turns it off again.
        GetActiveArmRecord().markReset = 1;
        // Six axes in use and two spare entries. The round numbers make any added rest count easy
        // to see.
        GetActiveArmRecord().zeroOffsets = {100, 200, 300, 400, 500, 600, 0, 0};
    }
    // kinematics[6 N + 5] of the six-parameter model, N = 6.
    static float probeLength(const ArmRecord& r) { return r.kinematics[41]; }
};

TEST_F(StylusLengthTest, WizardLengthensTheProbeInTheNewFileOnly)
{
    const ArmRecord before = GetActiveArmRecord();
    StylusWizard w;
    EXPECT_FALSE(StylusWizard::hasRestPage());
    w.planeHeight1 = 100.0;
    w.acceptFirstStylus(StylusWizard::kSphere, 2.0);
    w.planeHeight2 = 130.5;
    const std::u16string file = platform::fromUtf8(path("new.tab"));
    ASSERT_EQ(w.acceptNewStylus(StylusWizard::kConic, 2.0, file), u"");
    // A sphere's height counts less its radius, a conic's as measured: 130.5 - (100 - 2) = 32.5.
    // The 2.0 given for the conic stylus has no effect.
    EXPECT_DOUBLE_EQ(w.probeLengthChange(), 32.5);
    ASSERT_EQ(w.finish(file), kStylusWritten);

    ArmRecord written;
    ASSERT_TRUE(readTabHead(path("new.tab"), written));
    EXPECT_FLOAT_EQ(probeLength(written), probeLength(before) + 32.5f);
    EXPECT_EQ(written.profileCount, 0) << "the new file carries no probe profiles";
    EXPECT_EQ(written.zeroOffsets, before.zeroOffsets) << "an arm reset at its marks keeps its offsets";
    EXPECT_EQ(probeLength(GetActiveArmRecord()), probeLength(before)) << "the loaded calibration is unchanged";
    // Dropping the profiles concerns the written file alone; the loaded arm still has its three.
    EXPECT_EQ(GetActiveArmRecord().profileCount, 3);
}

TEST_F(StylusLengthTest, RestArmsReZeroOnlyWhenTheFileWasWritten)
{
    GetActiveArmRecord().markReset = 0;
    StylusWizard w;
    ASSERT_TRUE(StylusWizard::hasRestPage());
    w.restCounts = {11, 22, 33, 44, 55, 66};
    w.planeHeight1 = w.planeHeight2 = 50;
    w.newChoice = StylusWizard::kSphere;
    w.newRadius = 1.5;
    EXPECT_DOUBLE_EQ(w.probeLengthChange(), -1.5) << "a sphere stylus's centre sits a radius above the plane";

    const std::array<int32_t, 8> before = GetActiveArmRecord().zeroOffsets;
    // The new offsets must reach memory only after the file is written. Otherwise this failed
    // attempt would already have moved them, and the repeat below would add the counts twice.
    EXPECT_EQ(w.finish(platform::fromUtf8(path("no such folder/new.tab"))), kStylusCannotCreate);
    EXPECT_EQ(GetActiveArmRecord().zeroOffsets, before) << "a failed write changes nothing in memory";

    ASSERT_EQ(w.finish(platform::fromUtf8(path("rest.tab"))), kStylusWritten);
    // Each rest count is added to its old offset, as in 200 + 22 = 222 and 600 + 66 = 666. The
    // first axis is the exception: it becomes 0, not 100 + 11.
    const std::array<int32_t, 8> moved = {0, 222, 333, 444, 555, 666, 0, 0};
    EXPECT_EQ(GetActiveArmRecord().zeroOffsets, moved);
    ArmRecord written;
    ASSERT_TRUE(readTabHead(path("rest.tab"), written));
    EXPECT_EQ(written.zeroOffsets, moved);
}

TEST_F(StylusLengthTest, RefusalsKeepTheUserOnTheStep)
{
    StylusWizard w;
    const std::u16string loaded = platform::fromUtf8(tabPath());
    EXPECT_EQ(w.acceptNewStylus(-1, 2, platform::fromUtf8(path("x.tab"))), u"Select the correct stylus");
    EXPECT_EQ(w.acceptNewStylus(StylusWizard::kConic, 2, loaded), u"The name of the two TAB files is the same.");
    const std::string tabBefore = readFile(tabPath());
    // The step before refused this name already, but finish and the writing function each check it
    // again, so neither depends on the user having passed through that step.
    EXPECT_EQ(w.finish(loaded), kStylusSameFile);
    EXPECT_EQ(writeTabWithProbeLengthChange(loaded, 5), kStylusSameFile);
    EXPECT_EQ(readFile(tabPath()), tabBefore) << "the loaded TAB file is never overwritten";
}

TEST_F(StylusLengthTest, ManualLengthOfAnM8StylusAndTheFourParameterModel)
{
    const float before = probeLength(GetActiveArmRecord());
    EXPECT_DOUBLE_EQ(manualStylusDelta(1, 50), 5);
    EXPECT_DOUBLE_EQ(manualStylusDelta(0, 20), 2);
    // The change of 5 worked out above is added to the probe length in the new file, and the
    // loaded record keeps its own.
    ASSERT_EQ(writeTabWithProbeLengthChange(platform::fromUtf8(path("m8.tab")), manualStylusDelta(1, 50)),
              kStylusWritten);
    ArmRecord written;
    ASSERT_TRUE(readTabHead(path("m8.tab"), written));
    EXPECT_FLOAT_EQ(probeLength(written), before + 5);
    EXPECT_EQ(probeLength(GetActiveArmRecord()), before);

    ArmRecord four;
    four.modelType = 0;
    four.axisCount = 6;
    // This model has four values per axis, so the probe length follows those of six axes, at 4 x 6
    // = 24. With 15 axes the index would be 60, outside the array, and the answer is a null
    // pointer that callers must check for.
    EXPECT_EQ(probeLengthOf(four), &four.kinematics[24]);
    four.axisCount = 15;
    EXPECT_EQ(probeLengthOf(four), nullptr) << "beyond the record's values";
}

} // namespace
} // namespace torvik::wizard
