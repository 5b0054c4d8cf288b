// The window functions without their windows, the scan lock, the progress state and the release of stripe chains.
#include "core/tests/toolkit_test_support.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/include/quenda_core.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace {

using core_test::testWindow;
using core_test::silentCallback;
using core_test::ToolkitStartUp;

// Gives n zeroed records whose positioning is the identity matrix, with ones at 0, 5, 10 and 15,
// the diagonal of a 4 by 4 matrix.
std::vector<QD_PublicIndex> indices(size_t n)
{
    std::vector<QD_PublicIndex> records(n);
    for (QD_PublicIndex& r : records) {
        std::memset(&r, 0, sizeof r);
        r.positioning[0] = r.positioning[5] = r.positioning[10] = r.positioning[15] = 1;
    }
    return records;
}

// Fixes the arguments the refusal tests do not vary, so that each call shows just the one that
// should cause the refusal.
bool openPositioning(const QD_PublicIndex* records, unsigned char count, unsigned char method = 1,
                     unsigned char allowAddDelete = 0, unsigned char supportDirection = 255)
{
    return QD_OpenPositioningWindow(testWindow(), method, records, count, 1, nullptr, nullptr, 15, 0, allowAddDelete, 0, 0,
                                    supportDirection);
}

// The refusals only: a window that opens is tested among the Qt tests (positioning_window_test.cpp).
TEST_F(ToolkitStartUp, PositioningWindowRefusesBeforeOpening)
{
    ASSERT_TRUE(init("rec.cal", 9));
    // All 61 records are valid and the array really holds them, so the first refusal below is due
    // to the number alone. The later calls pass a count of 1 to test the method by itself.
    const auto records = indices(61);
    EXPECT_FALSE(openPositioning(records.data(), 61));
    EXPECT_EQ(core::takeLastError(), 37u);
    EXPECT_FALSE(openPositioning(records.data(), 1, 2));
    EXPECT_EQ(core::takeLastError(), 15u);
    EXPECT_FALSE(openPositioning(records.data(), 1, 4));
    EXPECT_EQ(core::takeLastError(), 15u);
    // A count without records is refused even where adding is allowed, never read from the null pointer.
    EXPECT_FALSE(openPositioning(nullptr, 3, 1, 1));
    EXPECT_EQ(core::takeLastError(), 37u);

    // Closing succeeds when no window is open, whereas starting an acquisition in one fails with
    // 62.
    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_FALSE(QD_IsPositioningWindowOpened());
    EXPECT_FALSE(QD_StartScannerAcquisitionInPositioning());
    EXPECT_EQ(core::takeLastError(), 62u);
    EXPECT_FALSE(QD_OpenScanWindow(nullptr, 0, 0, nullptr));
    EXPECT_EQ(core::takeLastError(), 37u);
    EXPECT_FALSE(QD_OpenScanWindow(records.data(), 61, 0, nullptr)); // more than a window holds
    EXPECT_EQ(core::takeLastError(), 37u);
    EXPECT_FALSE(QD_OpenDrawingParametersWindow()); // unattended: no modal window
    EXPECT_EQ(core::takeLastError(), 41u);
}

TEST_F(ToolkitStartUp, NoIndicesOnAnArmAreRefused)
{
    ASSERT_TRUE(init("rec.cal", 10));
    // Adding indices is allowed here, and an empty list is still refused with 37.
    EXPECT_FALSE(openPositioning(nullptr, 0, 1, 1));
    EXPECT_EQ(core::takeLastError(), 37u);
}

TEST_F(ToolkitStartUp, ScanWindowOnAnArrayOfNoRecordsGoesOnToOpen)
{
    // A counter machine whose counters were never set up: refused (35) only after the sensor connects.
    ASSERT_TRUE(init("rec.cal", 1));
    // The pointer decides, not the count: with a count of 0, null is refused at once with 37,
    // while the address of a real record passes that check and gets as far as 35.
    QD_PublicIndex record{};
    void* window = nullptr;
    EXPECT_FALSE(QD_OpenScanWindow(nullptr, 0, 0, &window));
    EXPECT_EQ(core::takeLastError(), 37u);
    EXPECT_FALSE(QD_OpenScanWindow(&record, 0, 0, &window));
    EXPECT_EQ(core::takeLastError(), 35u) << "past the records and the connection";
    EXPECT_FALSE(app().IsScanWindowOpened());
}

TEST_F(ToolkitStartUp, CalibrationMatrixOfEachRecordOnly)
{
    ASSERT_TRUE(init("rec.cal", 9));
    CQDToolkitIndex record{};
    // Every element gets its own index as value, so matrix[15] == 15 shows that the end of the
    // matrix was copied too.
    for (int k = 0; k < 16; ++k)
        record.positioning[k] = k;
    record.quality[1] = 0.25;
    app().Indices().SetIndices(&record, 1);
    double matrix[16] = {};
    double q0 = -1, q1 = -1;
    QD_GetCalibrationMatrix(0, matrix, &q0, &q1, nullptr);
    EXPECT_EQ(matrix[15], 15);
    EXPECT_EQ(q0, 0);
    EXPECT_EQ(q1, 0.25);
    double untouched[16] = {7};
    // Index 1 is one past the only record, so the matrix is not written and keeps its 7. Outputs
    // that are not wanted may be null.
    QD_GetCalibrationMatrix(1, untouched, &q0, nullptr, nullptr);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(q0, 0);
}

TEST_F(ToolkitStartUp, ScanLockNeedsARunningScanWithoutPositions)
{
    ASSERT_TRUE(init("rec.cal", 9));
    // The toolkit is started, so 63 is about the scan itself and not the start-up error 24.
    // Unlocking is refused in the same way as locking.
    EXPECT_FALSE(QD_UnlockScan());
    EXPECT_EQ(core::takeLastError(), 63u);
    EXPECT_FALSE(QD_LockScan()); // no acquisition runs
    EXPECT_EQ(core::takeLastError(), 63u);
}

TEST_F(ToolkitStartUp, VideoWindowDrivesThePlugin)
{
    // Asking before start-up answers false and leaves no error, since a window that is not open is
    // a normal answer.
    EXPECT_FALSE(QD_IsVideoSettingWindowOpened());
    EXPECT_EQ(core::takeLastError(), 0u);
    ASSERT_TRUE(init("rec.cal", 9));
    // Starts as a real window, so the null checked below must have been stored by the call.
    void* window = testWindow();
    EXPECT_TRUE(QD_OpenVideoSettingWindow(1, 0, &window));
    EXPECT_EQ(window, nullptr); // the plug-in gave no window
    EXPECT_TRUE(QD_LockVideoSetting());
    EXPECT_TRUE(QD_UnlockVideoSetting());
    EXPECT_TRUE(QD_CloseVideoSettingWindow());
    EXPECT_TRUE(QD_SetApplicationHwnd(testWindow()));
    EXPECT_EQ(QD_PreTranslateMessage(nullptr), 0);
}

TEST_F(ToolkitStartUp, HighLevelTasksNeedAStartedToolkitAndReportInABox)
{
    std::vector<std::string> boxes;
    // Collects the text of each box and answers 1 at once, so the test runs without a user.
    auto previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        boxes.push_back(platform::toUtf8(request.text));
        return 1;
    });
    // Before start-up the error stays for the caller to fetch and no box appears. Once started it
    // is the reverse: each task shows a box and leaves no error.
    QDHL_Positioning();
    EXPECT_EQ(core::takeLastError(), 24u);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(init("rec.cal", 9));
    QDHL_Options(1);
    QDHL_Scan(nullptr);
    EXPECT_EQ(core::takeLastError(), 0u); // reported to the user, then cleared
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Internal error");
    // The handler refers to the local boxes, so it must be replaced before they go out of scope.
    platform::setMessageBoxHandler(std::move(previous));
}

// Follows one computation through its states: -1 when idle, the set value while it runs, 1 once it
// has ended. A reset is refused while it runs, because it would wipe progress still in use.
TEST(LongComputation, ProgressResetAndCancel)
{
    CQDToolkitApp& app = CQDToolkitApp::instance();
    EXPECT_FALSE(QD_Cancel(0)); // nothing runs
    EXPECT_TRUE(QD_ResetProgress());
    EXPECT_EQ(QD_GetProgress(), -1.0);
    app.BeginComputation();
    app.SetProgress(0.5);
    EXPECT_FALSE(QD_ResetProgress());
    EXPECT_EQ(QD_GetProgress(), 0.5);
    EXPECT_FALSE(app.CheckCancelRequest());
    EXPECT_TRUE(QD_Cancel(0));
    // The check does more than report the request: it sets error 67 and ends the computation,
    // which is why progress reads 1 and the reset below succeeds.
    EXPECT_TRUE(app.CheckCancelRequest());
    EXPECT_EQ(core::takeLastError(), 67u);
    EXPECT_EQ(QD_GetProgress(), 1.0);
    EXPECT_TRUE(QD_ResetProgress());

    // A computation on another thread stops at its next check while the host waits.
    app.BeginComputation();
    // The computation was begun before the thread starts, so Cancel(1) finds one running however
    // late the worker is scheduled.
    std::thread worker([&] {
        while (!app.CheckCancelRequest())
            std::this_thread::yield();
    });
    EXPECT_TRUE(QD_Cancel(1));
    worker.join();
    EXPECT_EQ(core::takeLastError(), 67u);
}

// Builds a chain of two stripes, one with shading and one without, so both cases of that pointer
// pass through the release.
TEST(StripeChain, ClearScanFreesEveryStripeAndClearsTheHead)
{
    QD_ScanStripe* head = nullptr;
    for (int k = 0; k < 2; ++k) {
        // Stripes and their arrays come from the toolkit's own allocator because QD_ClearScan is
        // what releases them.
        auto* stripe = static_cast<QD_ScanStripe*>(CQDToolkitApp::AllocateClientBuffer(sizeof(QD_ScanStripe)));
        // Sets the pointers that are not filled in below to null, so the release finds no stray
        // addresses in them.
        std::memset(stripe, 0, sizeof *stripe);
        stripe->points = static_cast<double*>(CQDToolkitApp::AllocateClientBuffer(3 * sizeof(double)));
        stripe->shading = k == 0 ? static_cast<double*>(CQDToolkitApp::AllocateClientBuffer(3 * sizeof(double)))
                                 : nullptr;
        // Each stripe goes in front, so the one made last, without shading, is the head.
        stripe->next = head;
        head = stripe;
    }
    QD_ClearScan(&head); // the leak checker sees anything left
    EXPECT_EQ(head, nullptr);
    // A null address of the head is accepted and does nothing.
    QD_ClearScan(nullptr);
}

TEST(ScanFileExports, NullArgumentsAnswerTheirErrorsAndAnEmptyChainWithoutAFileIsDone)
{
    double matrix[16] = {};
    // Starts as a non-null address that is no stripe, so the test shows that loading replaces it
    // without following it.
    QD_ScanStripe* chain = reinterpret_cast<QD_ScanStripe*>(&matrix);
    uint16_t name[4] = {'x', 0};
    // Starts as "x", so the empty name checked below shows that it was reset.
    EXPECT_FALSE(QD_LoadCWQ(nullptr, &chain, matrix, name));
    EXPECT_EQ(core::takeLastError(), 64u);
    EXPECT_EQ(chain, nullptr);
    // A failed load still resets its outputs: no chain, a matrix with ones on its diagonal and an
    // empty name. The caller cannot mistake old contents for loaded ones.
    EXPECT_EQ(matrix[0], 1.0);
    EXPECT_EQ(matrix[15], 1.0);
    EXPECT_EQ(name[0], 0);
    // An empty chain where there is no file: nothing to delete, true.
    const uint16_t file[] = {'/', 'n', 'o', 'n', 'e', '/', 'a', '.', 'c', 'w', 'q', 0};
    EXPECT_TRUE(QD_SaveCWQ(file, nullptr, matrix, nullptr));
    EXPECT_EQ(core::takeLastError(), 0u);
    // Saving without a file name answers 27, while loading without one answers 64.
    EXPECT_FALSE(QD_SaveCWQ(nullptr, nullptr, matrix, nullptr));
    EXPECT_EQ(core::takeLastError(), 27u);
}

} // namespace
