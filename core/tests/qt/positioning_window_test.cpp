// A positioning through the exports on the recording plug-in: window, codes 12, 13, 14, 31 and 10, stripes shown, sphere files.
#include "core/include/quenda_core.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "core/laser_queues.h"
#include "core/tests/qt/window_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "core/tests/toolkit_test_support.h"
#include "framework/ui/dialog_view_positioning.h"
#include "core/cmd_positioning.h"
#include "core/dialog_positioning.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/calibration/tests/sphere_scene.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/scandata/cbq_file.h"
#include "platform/message_box.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace {

using namespace window_test;

class Positioning : public WindowTest {
protected:
    bool open(size_t n, bool extended = false, uint8_t automatic = 0)
    {
        const std::vector<QD_PublicIndex> records = indices(n);
        void* window = nullptr;
        unsigned char play = 0;
        bool opened;
        if (extended) {
            std::vector<CQDToolkitIndex> full(n);
            for (size_t i = 0; i < n; ++i) {
                std::memset(&full[i], 0, sizeof full[i]);
                std::memcpy(&full[i], &records[i], sizeof records[i]);
            }
            opened = QD_OpenPositioningWindowExt(testWindow(), 0, full.data(), uint8_t(n), 0, &window, &play, 100, 25.0,
                                                 0, 0, automatic, 255);
        } else {
            opened = QD_OpenPositioningWindow(testWindow(), 0, records.data(), uint8_t(n), 0, &window, &play, 100, 25.0,
                                              0, 0, automatic, 255);
        }
        if (opened) {
            EXPECT_NE(window, nullptr);
            EXPECT_EQ(play, 1);
        }
        return opened;
    }
    CQD_DialogPositioning* window() const
    {
        CQD_CmdPositioning* command = CQD_CmdPositioning::Current();
        return command ? command->Window() : nullptr;
    }
    // Scan pressed by the client (the begin of an acquisition hands over to the open window), then the scanner started.
    void scan()
    {
        ASSERT_TRUE(app().BeginAcquisition(1));
        pump();
        ASSERT_EQ(count(QD_CB_COMMAND_STARTS), 1u);
        ASSERT_TRUE(QD_StartScannerAcquisitionInPositioning());
    }

};

TEST_F(Positioning, RunsThroughTheExportsAndReportsCode10)
{
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(open(3));
    EXPECT_TRUE(QD_IsPositioningWindowOpened());
    scan();
    uint32_t method = 99;
    std::memcpy(&method, last(QD_CB_COMMAND_STARTS)->data.data(), 4);
    EXPECT_EQ(method, 0u);
    EXPECT_NE(recorder.plugin.callLog("TestPlugin_CallLog").find("BeginAcquisition(1)"), std::string::npos);

    // Lines 1 and 2 a millimetre apart are shown; line 3 at the same pose as line 2 is not.
    line();
    line();
    g_step = 2.0 / 3.0;
    line();
    ASSERT_EQ(count(QD_CB_POSITION_REQUEST), 3u);
    uint32_t request[2];
    std::memcpy(request, last(QD_CB_POSITION_REQUEST)->data.data(), 8);
    EXPECT_EQ(request[0], 5u);
    EXPECT_EQ(request[1], 3u);
    CQD_DialogViewPositioning* view = window()->View();
    EXPECT_EQ(view->GetCount(0), 2u);
    EXPECT_EQ(count(QD_CB_LINE_READY), 0u) << "the window takes the lines, the client is not told";

    // Stop writes the sphere files of the current index; they read back as scan files.
    QD_StopScan();
    pump();
    EXPECT_EQ(count(QD_CB_ACQUISITION_ENDS), 1u);
    EXPECT_EQ(count(QD_CB_DIGITIZATION_ENDS), 1u);
    for (int list : {0, 1}) {
        CQD_CBQFile file(CQD_String(CQD_DialogPositioning::SphereFile(list, "I0").toStdU16String()), nullptr);
        ASSERT_TRUE(file.Open(0)) << list;
        ASSERT_NE(file.GetStripeList(), nullptr);
        EXPECT_EQ(file.GetStripeList()->GetSize(), 2u);
        EXPECT_EQ(file.GetName2(), u"Positioning Sphere");
    }

    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_FALSE(QD_IsPositioningWindowOpened());
    const Event* result = last(QD_CB_POSITIONING_RESULTS);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->data.size(), 4u + 3 * 176 + 9); // 541
    uint32_t n = 0;
    std::memcpy(&n, result->data.data(), 4);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result->data.data() + 4 + 176)), "I1");
    EXPECT_EQ(result->data[4 + 3 * 176], 1) << "closed without a saved result";
    double deviation = 0;
    std::memcpy(&deviation, result->data.data() + 5 + 3 * 176, 8);
    EXPECT_EQ(deviation, 1000.0);
}

// What the opening keeps: at most 60 indexes, a window without records where adding is allowed (not on
// an arm), the support direction stored unless 255.
TEST_F(Positioning, OpensWithItsOptions)
{
    ASSERT_TRUE(start(9));
    const std::vector<QD_PublicIndex> records = indices(60);
    auto openPlain = [&](const QD_PublicIndex* r, uint8_t n, uint8_t allowAddDelete, uint8_t direction) {
        return QD_OpenPositioningWindow(testWindow(), 1, r, n, 0, nullptr, nullptr, 15, 0, allowAddDelete, 0, 0,
                                        direction);
    };
    EXPECT_TRUE(openPlain(records.data(), 60, 0, 255));
    EXPECT_EQ(app().Indices().GetNbIndices(), 60);
    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_TRUE(openPlain(nullptr, 0, 1, 255));
    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_TRUE(openPlain(records.data(), 1, 0, 3));
    EXPECT_EQ(QD_GetConfigSupportDirection(), 3);
    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_TRUE(openPlain(records.data(), 1, 0, 255));
    EXPECT_EQ(QD_GetConfigSupportDirection(), 3);
    EXPECT_TRUE(QD_ClosePositioningWindow());
}

TEST_F(Positioning, ExtendedRecordsMakeTheLongerResult)
{
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(open(3, true));
    EXPECT_TRUE(QD_ClosePositioningWindow());
    const Event* result = last(QD_CB_POSITIONING_RESULTS);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->data.size(), 4u + 3 * 208 + 9); // 637
}

// The positioning statuses of code 10 as the window leaves them.
TEST_F(Positioning, StatusAfterComputeAndClose)
{
    struct Case {
        const char* diameter;
        uint8_t status;
    };
    const Case cases[] = {
        {"0", 2}, // no usable diameter: Compute stops
        {"-3", 2},
        {"abc", 3}, // read as 25: the identification runs, and fails without a scan
    };
    ASSERT_TRUE(start(10));
    for (const Case& c : cases) {
        ASSERT_TRUE(open(1));
        CQD_DialogPositioning* w = window();
        ASSERT_NE(w, nullptr);
        w->findChild<QLineEdit*>(QString::number(CQD_DialogPositioning::controlDiameter))->setEnabled(true);
        w->findChild<QLineEdit*>(QString::number(CQD_DialogPositioning::controlDiameter))->setText(c.diameter);
        w->Compute();
        EXPECT_EQ(CQD_CmdPositioning::Current()->positioningStatus, c.status) << c.diameter;
        if (c.status == 2) {
            EXPECT_NE(w->Messages().indexOf("Warning: incorrect diameter"), -1);
            EXPECT_NE(w->Messages().indexOf(QString(c.diameter) + " is not a valid number"), -1);
        }
        EXPECT_TRUE(QD_ClosePositioningWindow());
    }
}

TEST_F(Positioning, AutomaticModeComputesAndClosesWithoutQuestions)
{
    std::vector<std::string> boxes;
    auto previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        boxes.push_back(platform::toUtf8(request.text));
        return platform::IDNO;
    });
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(open(1, false, 1));
    scan();
    line();
    line();
    QD_StopScan();
    pump();
    platform::setMessageBoxHandler(std::move(previous));
    EXPECT_FALSE(QD_IsPositioningWindowOpened()) << "closed by itself";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const Event* result = last(QD_CB_POSITIONING_RESULTS);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->data[4 + 176], 3) << "two lines identify no sphere: failed, nothing saved";
}

// A line the scanner delivers while it reports itself busy pauses the positioning: it is neither queued
// nor shown, and lines after the pause are not taken.
TEST_F(Positioning, ALineWhileTheScannerIsBusyPausesAndIsNotQueued)
{
    auto setBusy = reinterpret_cast<void (*)(bool)>(recorder.plugin.symbol("TestPlugin_SetBusyAnswer"));
    ASSERT_NE(setBusy, nullptr);
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(open(1));
    scan();
    line();
    ASSERT_EQ(window()->View()->GetCount(0), 1u);
    setBusy(true);
    line();
    setBusy(false);
    pump(); // the pause the busy line posted
    EXPECT_EQ(count(QD_CB_ACQUISITION_ENDS), 1u) << "paused";
    EXPECT_EQ(window()->View()->GetCount(0), 1u);
    EXPECT_EQ(app().Queues()->queuedLines(), 0) << "the busy line is not queued";
    const size_t requests = count(QD_CB_POSITION_REQUEST);
    line();
    EXPECT_EQ(count(QD_CB_POSITION_REQUEST), requests) << "paused: the line is not taken";
    EXPECT_EQ(window()->View()->GetCount(0), 1u);
    EXPECT_TRUE(QD_ClosePositioningWindow());
}

TEST_F(Positioning, CounterMachinesAskTheClientForNoPosition)
{
    ASSERT_TRUE(start(9));
    ASSERT_TRUE(open(1));
    scan();
    line();
    line();
    EXPECT_EQ(count(QD_CB_POSITION_REQUEST), 0u);
    EXPECT_EQ(CQD_CmdPositioning::Current()->LineCounter(), 2u);
    EXPECT_TRUE(QD_ClosePositioningWindow());
}

TEST_F(Positioning, ASecondWindowOrAScanWindowIsRefusedWhileOneIsOpen)
{
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(open(1));
    const std::vector<QD_PublicIndex> records = indices(1);
    EXPECT_FALSE(QD_OpenScanWindow(records.data(), 1, 0, nullptr));
    EXPECT_EQ(core::takeLastError(), 39u);
    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_TRUE(QD_ClosePositioningWindow()) << "none open: true";
}

// A sphere scan generated from a known mounting, measured with a mounting a little off, through the whole
// window: Stop writes it, Compute finds the mounting (0),
// Save stores it in the index, Reload brings back the acquired scan, Delete scan removes both files.
class PositioningSphere : public Positioning {
protected:
    static CQD_Matrix toMatrix(const ident_test::Rigid& r)
    {
        CQD_Matrix m;
        ident_test::ToColumnMajor(r, m.m);
        return m;
    }
    void SetUp() override
    {
        Positioning::SetUp();
        previous = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(platform::toUtf8(request.text));
            return platform::IDYES;
        });
    }
    void TearDown() override
    {
        // A shown view holds a GL context: the window closes and is deleted while the application lives.
        QD_ClosePositioningWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setMessageBoxHandler(std::move(previous));
        Positioning::TearDown();
    }
    // Opens the window on one index whose positioning is `current` and puts the scan into its view.
    CQD_DialogPositioning* openWithScan()
    {
        std::vector<QD_PublicIndex> records = indices(1);
        std::memcpy(records[0].positioning, toMatrix(current).m, sizeof records[0].positioning);
        if (!QD_OpenPositioningWindow(testWindow(), 0, records.data(), 1, 1, nullptr, nullptr, 100, 25.0, 0, 0, 0, 255))
            return nullptr;
        CQD_DialogPositioning* w = window();
        for (const ident_test::SceneLine& l : lines) {
            auto points = std::make_unique<CQD_ListPoint>();
            for (const ident_test::Vec& p : l.points) {
                const ident_test::Vec m = (l.pose * current)(p);
                points->Add(std::make_unique<CQD_CameraPoint>(m[0], m[1], m[2], uint8_t(1)));
            }
            w->View()->AddLoadedStripe(0, std::move(points), toMatrix(l.pose));
        }
        return w;
    }
    void compute(CQD_DialogPositioning* w, const char* diameter)
    {
        QLineEdit* field = w->findChild<QLineEdit*>(QString::number(CQD_DialogPositioning::controlDiameter));
        field->setEnabled(true);
        field->setText(diameter);
        w->OnCommand(CQD_DialogPositioning::controlCompute);
    }
    static bool exists(int list) { return std::filesystem::exists(path(list)); }
    static std::string path(int list) { return CQD_DialogPositioning::SphereFile(list, "I0").toStdString(); }

    ident_test::SphereScene scene; // a 25 mm sphere
    std::vector<ident_test::SceneLine> lines = ident_test::GenerateLines(scene);
    ident_test::Rigid current = ident_test::FromPose(14, -33, 158, ident_test::Radians(22), ident_test::Radians(73),
                                                     ident_test::Radians(-12));
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previous;
};

TEST_F(PositioningSphere, ComputeSaveReloadAndDeleteScan)
{
    ASSERT_TRUE(start(10));
    CQD_DialogPositioning* w = openWithScan();
    ASSERT_NE(w, nullptr);
    CQD_DialogViewPositioning* view = w->View();
    w->OnCommand(CQD_DialogPositioning::controlStop);
    ASSERT_TRUE(exists(0) && exists(1));

    compute(w, "25");
    EXPECT_EQ(CQD_CmdPositioning::Current()->positioningStatus, CQD_DialogPositioning::resultDone);
    EXPECT_TRUE(boxes.empty()) << "within 1 mm: no warning";
    EXPECT_NE(w->Messages().indexOf("Diameter = 25.0"), -1) << w->Messages().toStdString();
    EXPECT_NE(w->Messages().indexOf("Standard Deviation ="), -1);
    const ident_test::Rigid found = ident_test::FromColumnMajor(w->PositioningMatrix().m);
    EXPECT_LT(ident_test::Distance(found.t, scene.mounting.t), 0.05);
    EXPECT_LT(ident_test::RotationDifference(found, scene.mounting), 0.02);
    // The identified points are list 0's file and view list; list 1 still shows the acquired scan.
    {
        CQD_CBQFile file(CQD_String(CQD_DialogPositioning::SphereFile(0, "I0").toStdU16String()), nullptr);
        ASSERT_TRUE(file.Open(0));
        EXPECT_EQ(file.GetName2(), u"Arm Positioning Sphere");
        ASSERT_NE(file.GetStripeList(), nullptr);
        EXPECT_GT(file.GetStripeList()->GetSize(), 0u);
        EXPECT_EQ(view->GetCount(0), file.GetStripeList()->GetSize());
    }
    EXPECT_EQ(view->GetCount(1), lines.size());
    // The identified points lie on the true sphere.
    const std::unique_ptr<CQD_ListPoint> first = view->GetItem(0, 0)->CopyValidPoints();
    ASSERT_TRUE(first && first->GetSize() > 0);
    const CQD_Point* p = first->GetAt(0);
    EXPECT_NEAR(ident_test::Distance({p->x, p->y, p->z}, scene.centre), scene.radius, 0.05);

    // Save: the index keeps the positioning; closing then asks nothing and reports 0.
    w->OnCommand(CQD_DialogPositioning::controlSave);
    EXPECT_TRUE(w->Saved());
    const std::optional<CQDToolkitIndex> record = app().Indices().GetIndex(0);
    ASSERT_TRUE(record);
    for (int k = 0; k < 16; ++k)
        EXPECT_DOUBLE_EQ(record->positioning[k], w->PositioningMatrix().m[k]) << k;
    EXPECT_GT(record->quality[0], 0.0);
    EXPECT_LT(record->quality[0], 0.05) << "the sphere fit's sigma";

    // Reload: the acquired scan back into view list 0, written again as list 0's file.
    w->OnCommand(CQD_DialogPositioning::controlReload);
    EXPECT_EQ(view->GetCount(0), lines.size());
    {
        CQD_CBQFile file(CQD_String(CQD_DialogPositioning::SphereFile(0, "I0").toStdU16String()), nullptr);
        ASSERT_TRUE(file.Open(0));
        EXPECT_EQ(file.GetName2(), u"Positioning Sphere");
        EXPECT_EQ(file.GetStripeList()->GetSize(), lines.size());
    }

    // Delete scan, answered Yes: both files gone, the view empty, Scan ready for a new scan.
    w->OnCommand(CQD_DialogPositioning::controlDeleteScan);
    EXPECT_EQ(boxes.back(), "Are you sure you want to delete the scanned sphere?");
    EXPECT_FALSE(exists(0));
    EXPECT_FALSE(exists(1));
    EXPECT_EQ(view->GetCount(0), 0u);
    EXPECT_TRUE(w->findChild<QPushButton*>(QString::number(CQD_DialogPositioning::controlScan))->isEnabled());
    const size_t asked = boxes.size();
    EXPECT_TRUE(QD_ClosePositioningWindow());
    EXPECT_EQ(boxes.size(), asked);
    EXPECT_EQ(last(QD_CB_POSITIONING_RESULTS)->data[4 + 176], 0);
}

// A wrong nominal diameter on a machine without orientation: the identification holds the nominal radius
// but cannot absorb it (no rotation moves the scanner round the sphere), so the free sphere through the
// identified points keeps the true 25 mm and Compute warns (4); a nominal within 1 mm of it gives 0.
TEST_F(PositioningSphere, ADiameterMoreThanOneMillimetreOffWarns)
{
    scene.orientation = false;
    lines = ident_test::GenerateLines(scene);
    ASSERT_TRUE(start(9));
    CQD_DialogPositioning* w = openWithScan();
    ASSERT_NE(w, nullptr);
    w->OnCommand(CQD_DialogPositioning::controlStop);

    compute(w, "27");
    EXPECT_EQ(CQD_CmdPositioning::Current()->positioningStatus, CQD_DialogPositioning::resultDiameterOff)
        << w->Messages().toStdString();
    const double deviation = CQD_CmdPositioning::Current()->diameterDeviation;
    EXPECT_NEAR(deviation, -2.0, 0.1) << "the true sphere, not the nominal one";
    const double measured = 27 + deviation;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QString::asprintf("Warning ! The calculated diameter (%.3f mm) is too far from the real "
                                          "diameter (27.000 mm). Please check your sphere diameter.",
                                          measured)
                            .toStdString());
    EXPECT_NE(w->Messages().indexOf(QString::asprintf("Diameter = %6.3lf mm (-%6.3lf)", measured, -deviation)), -1)
        << w->Messages().toStdString();
    EXPECT_TRUE(w->findChild<QPushButton*>(QString::number(CQD_DialogPositioning::controlSave))->isEnabled())
        << "the result may still be saved";

    // Within 1 mm of what the scan measures: done, no box.
    boxes.clear();
    compute(w, QString::number(measured + 0.9, 'f', 3).toStdString().c_str());
    EXPECT_EQ(CQD_CmdPositioning::Current()->positioningStatus, CQD_DialogPositioning::resultDone)
        << w->Messages().toStdString();
    EXPECT_TRUE(boxes.empty());
}

// The view's commands sent to the window reach the view; so do the arrow keys while the view has the focus.
TEST_F(PositioningSphere, ViewCommandsAndArrowKeysReachTheView)
{
    ASSERT_TRUE(start(10));
    CQD_DialogPositioning* w = openWithScan();
    ASSERT_NE(w, nullptr);
    CQD_DialogViewPositioning* view = w->View();
    w->OnCommand(CQD_DialogViewPositioning::commandLasso);
    EXPECT_EQ(QD_GetConfigSelectMode(), 3);
    w->OnCommand(CQD_DialogViewPositioning::commandRectangle);
    EXPECT_EQ(QD_GetConfigSelectMode(), 0);
    w->OnCommand(CQD_DialogViewPositioning::commandFitAll);

    // Other test programs share the display and take its focus whenever they open a window: make this
    // window Qt's active one directly instead of waiting for the display to give it the focus.
    QApplication::setActiveWindow(w);
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    // The view steps only while no list is hidden: show the original scan.
    w->findChild<QCheckBox*>(QString::number(CQD_DialogPositioning::controlHideOriginal))->setChecked(false);
    w->OnCommand(CQD_DialogPositioning::controlHideOriginal);
    view->GetItem(0, 0)->SetSelected(true);
    // Shift held (the view's selection mode), then Right, sent to the window.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(view, &shift);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(w, &right);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    EXPECT_FALSE(view->GetItem(0, 0)->IsSelected());
    EXPECT_TRUE(view->GetItem(0, 1)->IsSelected()) << "the selection stepped to the next line";

    // Delete (32770) removes the selected line.
    w->OnCommand(CQD_DialogViewPositioning::commandDelete);
    EXPECT_EQ(view->GetCount(0), lines.size() - 1);
    EXPECT_TRUE(QD_ClosePositioningWindow());
}

} // namespace
