// The toolkit's windows and dialogs as a technician sees them, in every language: every text fits its control,
// no control leaves its parent or stands over another.
#include "core/include/quenda_core.h"
#include "core/include/quenda_host.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>

#include "core/cmd_arm_touch_probe.h"
#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "core/dialog_add_index.h"
#include "core/dialog_arm_touch_probe_calibration.h"
#include "core/dialog_create_probe.h"
#include "core/dialog_drawing_parameters.h"
#include "core/dialog_options.h"
#include "core/dialog_positioning.h"
#include "core/dialog_preset.h"
#include "core/dialog_scanning.h"
#include "core/dialog_select_calibration.h"
#include "core/dialog_select_machine.h"
#include "core/tests/qt/window_test_support.h"
#include "core/touch_probes.h"
#include "platform/qt/ui_translation.h"
#include "testing/widget_fit.h"

namespace {

using namespace window_test;

// Opens the toolkit's windows and dialogs in each interface language and fails when
// widget_fit::report returns any text about them. Positioning, scan and probe calibration windows
// need start() first. They are then opened through the toolkit's own functions, fetched from the
// running command, checked and closed, and their deferred deletes are delivered before the next
// one opens. The small dialogs need no started toolkit: a factory builds each anew per language
// and expectEachFits destroys it after the check.
class WindowFit : public WindowTest {
protected:
    // An ASSERT here leaves only this helper, so a missing window is recorded as a failure and the
    // caller still goes on to its closing steps. The report text itself goes into the failure
    // message, beside the window title and the language code.
    void expectFits(QWidget* window, std::string_view language)
    {
        ASSERT_NE(window, nullptr);
        const std::string found = widget_fit::report(window);
        EXPECT_TRUE(found.empty()) << window->windowTitle().toStdString() << " [" << language << "]:\n" << found;
    }
    // Builds a dialog in each language and checks it.
    void expectEachFits(const std::function<std::unique_ptr<QWidget>()>& build)
    {
        // Text widths depend on the font resolution, so a run at another resolution than the one
        // asked for would measure the wrong sizes; it stops before building anything.
        ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
        EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
            // Built inside the callback, so the dialog is created while this language is selected,
            // and destroyed at the end of the callback before the next language comes.
            std::unique_ptr<QWidget> dialog = build();
            expectFits(dialog.get(), code);
        }));
    }
};

TEST_F(WindowFit, PositioningWindow)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    ASSERT_TRUE(start(10));
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        // The window is opened twice per language, once with addDelete 0 and once with 1, since
        // the two values may lay out different controls.
        for (unsigned char addDelete : {0, 1}) {
            const std::vector<QD_PublicIndex> records = indices(2);
            // An ASSERT inside the lambda returns from the lambda only; the failure is recorded
            // and the remaining languages can still run.
            ASSERT_TRUE(QD_OpenPositioningWindow(testWindow(), 0, records.data(), 2, 1, nullptr, nullptr, 100, 25.0,
                                                 addDelete, 1, 0, 255));
            expectFits(CQD_CmdPositioning::Current()->Window(), code);
            EXPECT_TRUE(QD_ClosePositioningWindow());
            // Qt holds back objects passed to deleteLater() until an event loop handles them, and
            // no loop runs here. Sending these events by hand destroys such windows before the
            // next one opens.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }));
}

TEST_F(WindowFit, ScanWindow)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    ASSERT_TRUE(start(10));
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        const std::vector<QD_PublicIndex> records = indices(2);
        void* handle = nullptr;
        ASSERT_TRUE(QD_OpenScanWindow(records.data(), 2, 0, &handle));
        expectFits(app().ScanCommand()->Window(), code);
        // The scan is ended through the handle that opening it returned: the stop command goes to
        // that command, not to the window.
        ASSERT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }));
}

TEST_F(WindowFit, ProbeCalibrationWindow)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    ASSERT_TRUE(start(1));
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        QD_ProbeRecord record{};
        // The record is zeroed first and at most size minus one bytes are copied, so the name
        // keeps its terminating zero.
        std::strncpy(record.name, "Ball 4", sizeof record.name - 1);
        record.diameter = 4.0;
        void* handle = nullptr;
        ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(&record, 1, 1, 25.0, 0, &handle));
        expectFits(app().ArmTouchProbeCommand()->Window(), code);
        app().ArmTouchProbeCommand()->Window()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }));
}

TEST_F(WindowFit, SmallDialogs)
{
    // Factories, not finished dialogs: expectEachFits calls each one once per language.
    const std::vector<std::function<std::unique_ptr<QWidget>()>> dialogs{
        [] { return std::make_unique<CDialogOptions>(nullptr); },
        [] { return std::make_unique<CDialogDrawingParameters>(nullptr, DrawingParameters{}); },
        [] { return std::make_unique<CQD_DialogAddIndex>(nullptr); },
        [] { return std::make_unique<CQD_DialogSelectCalibration>(nullptr); },
        [] { return std::make_unique<CDialogSelectMachine>(nullptr, true); },
        [] { return std::make_unique<CDialogPreset>(nullptr, true); },
    };
    for (const auto& build : dialogs)
        expectEachFits(build);
    // Declared before the lambda that passes its address, so it outlives each dialog built on it.
    CQD_TouchProbes probes("/nonexistent/QDTouchProbe.ini");
    expectEachFits([&] { return std::make_unique<CQD_DialogCreateProbe>(&probes, nullptr); });
}

// The same windows in each interface language: the translations fit as the English texts do.
TEST_F(WindowFit, EveryLanguage)
{
    ASSERT_TRUE(start(10));
    const std::vector<QD_PublicIndex> records = indices(2);
    // The language is selected by hand before each window opens, and both windows of one language
    // are closed before the next is selected. English is left out here.
    for (const char* code : {"FR", "DE", "IT", "JP", "RU", "CN"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(platform::selectUiLanguage(code));
        ASSERT_TRUE(QD_OpenPositioningWindow(testWindow(), 0, records.data(), 2, 1, nullptr, nullptr, 100, 25.0, 1, 1,
                                             0, 255));
        expectFits(CQD_CmdPositioning::Current()->Window(), code);
        EXPECT_TRUE(QD_ClosePositioningWindow());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        void* handle = nullptr;
        ASSERT_TRUE(QD_OpenScanWindow(records.data(), 2, 0, &handle));
        expectFits(app().ScanCommand()->Window(), code);
        ASSERT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Puts back the language that start() asks for, so the last code of the loop does not stay
    // selected.
    platform::selectUiLanguage("US");
}

} // namespace
