// The process-wide state at load: the start time, the serialisable classes, nothing set before start-up.
#include "core/start_time.h"
#include "core/toolkit_error.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/ui/command.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The object stored in an archive and read back by its class name.
template <class T>
std::unique_ptr<T> ThroughArchive(const T& object)
{
    platform::MemoryStream out;
    {
        platform::Archive store(platform::Archive::Mode::Store, out);
        store.WriteObject(&object);
    }
    platform::MemoryStream in(out.bytes());
    platform::Archive load(platform::Archive::Mode::Load, in);
    return load.ReadObjectOf<T>();
}

TEST(ProcessGlobals, CounterValuesNearTheTopOfTheRangeConvertWithoutOverflow)
{
    struct Case {
        uint64_t counts, frequency;
    } const cases[] = {
        {UINT64_MAX - 5, 1000000000},  {UINT64_MAX - 7, 3000000000ull}, {UINT64_MAX, 2400000000ull},
        {18446744073ull, 10000000},    {999999999, 1000000000},         {0, 3579545},
    };
    for (const Case& c : cases) {
        const unsigned __int128 exact = (unsigned __int128)c.counts * 1000000000u / c.frequency;
        ASSERT_LE(exact, (unsigned __int128)UINT64_MAX) << c.counts;
        EXPECT_EQ(core::counterNanoseconds(c.counts, c.frequency), uint64_t(exact)) << c.counts << " / " << c.frequency;
    }
}

TEST(ProcessGlobals, TheStartTimeIsTakenAtLoadAndKept)
{
    const uint64_t start = core::startTime();
    EXPECT_GT(start, 0u);
    EXPECT_LE(start, core::counterNowNanoseconds());
    EXPECT_EQ(core::startTime(), start);
}

TEST(ProcessGlobals, TheToolkitsSerialisableClassesAreKnownByName)
{
    for (const char* name : {"CQD_Axis", "CQD_AxisMachine", "CQD_CBQFile", "CQD_Cmd", "CQD_File", "CQD_GenericArm",
                             "CQD_GL", "CQD_IndexMachineHead", "CQD_Light", "CMatrix", "CQD_Matrix", "CQD_ObList",
                             "CQD_Point", "CQD_Reference", "CQD_RWFile", "CQD_RWQFile", "CQD_TrackBall", "CQDVM"})
        EXPECT_NE(platform::RuntimeClass::FromName(name), nullptr) << name;

    // A command goes through an archive by its class name.
    const std::unique_ptr<CQD_Cmd> read = ThroughArchive(CQD_Cmd(u"scan"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRuntimeClass(), &CQD_Cmd::runtimeClass);
}

// In a process of its own, as loaded: no error is set (what QD_GetLastErrorCode reads; the C host checks
// the export itself first thing), and an archive holding a matrix object reads before QD_InitQUENDA.
TEST(ProcessGlobals, AsLoadedNoErrorIsSetAndAMatrixArchiveReads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = core::peekLastError() == 0;
            CQD_Matrix matrix;
            matrix.EulerToMatrix(1, 2, 3, 10, 20, 30);
            const std::unique_ptr<CQD_Matrix> read = ThroughArchive(matrix);
            ok = ok && read && *read == matrix;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
