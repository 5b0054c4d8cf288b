// Tests of the axis-correction binder against the two test correction libraries.
#include "core/generic_axis_correction.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/tests/plugin_test_support.h"

using core_test::binFolder;
using core_test::isLoaded;

// Exercises CQD_GenericAxisCorrection with real shared libraries, from the choice of file name
// through loading and correcting to unloading. A test builds the binder from a library name,
// checks IsLoaded, and then calls Begin, the corrections and End. QUENDA_TEST_AXIS_BEGIN sets the
// library's answer to Begin, so tests that depend on it set or clear it before constructing the
// binder.
TEST(GenericAxisCorrection, LibraryNameFollowsTheTolvaneOption)
{
    EXPECT_EQ(CQD_GenericAxisCorrection::LibraryName(true), u"QDTolAxisCorrection.so");
    EXPECT_EQ(CQD_GenericAxisCorrection::LibraryName(false), u"QDAxisCorrection.so");
}

TEST(GenericAxisCorrection, BareNameLoadsFromTheHostFolderAndCorrectsInPlace)
{
    ::unsetenv("QUENDA_TEST_AXIS_BEGIN");
    // The message is printed during construction, so the capture has to start before the binder
    // exists.
    testing::internal::CaptureStdout();
    CQD_GenericAxisCorrection correction(CQD_GenericAxisCorrection::LibraryName(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Axis compensation used.\n");
    ASSERT_TRUE(correction.IsLoaded());
    EXPECT_EQ(correction.Begin(), 0);
    double values[6] = {1, 2, 3, 4, 5, 6};
    double block[3] = {0.5, 0, 0};
    correction.DoCorrection(values, block);
    // Worked through: 1 + 2 + 0.5 = 3.5.
    EXPECT_EQ(values[0], 3.5); // the Tol library steps by 2, plus the block's first value
    correction.UnDoCorrection(values, block);
    EXPECT_EQ(values[5], 6.0);
    correction.End();
}

TEST(GenericAxisCorrection, BeginAnswerComesFromTheLibrary)
{
    ::setenv("QUENDA_TEST_AXIS_BEGIN", "-1", 1);
    CQD_GenericAxisCorrection correction(CQD_GenericAxisCorrection::LibraryName(false));
    ASSERT_TRUE(correction.IsLoaded());
    EXPECT_EQ(correction.Begin(), -1);
    ::unsetenv("QUENDA_TEST_AXIS_BEGIN");
}

TEST(GenericAxisCorrection, AbsentLibraryLeavesEveryOperationHarmless)
{
    testing::internal::CaptureStdout();
    CQD_GenericAxisCorrection correction(u"QDNoAxisCorrection.so");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(correction.IsLoaded());
    // A loaded library can answer -1 too, as the test above shows, so IsLoaded is what tells the
    // two cases apart.
    EXPECT_EQ(correction.Begin(), -1);
    double values[6] = {1, 2, 3, 4, 5, 6};
    correction.DoCorrection(values, nullptr);
    correction.End();
    EXPECT_EQ(values[0], 1.0);
}

TEST(GenericAxisCorrection, DestructionFreesTheLibrary)
{
    {
        // The inner scope ends the binder's life before the check that the library has left the
        // process.
        CQD_GenericAxisCorrection correction(CQD_GenericAxisCorrection::LibraryName(false));
        ASSERT_TRUE(correction.IsLoaded());
    }
    EXPECT_FALSE(isLoaded(binFolder() + "/QDAxisCorrection.so"));
}
