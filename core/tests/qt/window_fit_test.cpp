// The toolkit's windows as a technician sees them: every text fits its control, no control leaves its parent.
#include "core/include/quenda_core.h"
#include "core/include/quenda_host.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "core/dialog_positioning.h"
#include "core/dialog_scanning.h"
#include "core/tests/qt/window_test_support.h"
#include "platform/qt/ui_translation.h"
#include "testing/widget_fit.h"

namespace {

using namespace window_test;

class WindowFit : public WindowTest {
protected:
    void expectFits(QWidget* window)
    {
        ASSERT_NE(window, nullptr);
        const std::string found = widget_fit::report(window);
        EXPECT_TRUE(found.empty()) << window->windowTitle().toStdString() << ":\n" << found;
    }
};

TEST_F(WindowFit, PositioningWindow)
{
    ASSERT_TRUE(start(10));
    for (unsigned char addDelete : {0, 1}) {
        const std::vector<QD_PublicIndex> records = indices(2);
        ASSERT_TRUE(QD_OpenPositioningWindow(testWindow(), 0, records.data(), 2, 1, nullptr, nullptr, 100, 25.0,
                                             addDelete, 1, 0, 255));
        expectFits(CQD_CmdPositioning::Current()->Window());
        EXPECT_TRUE(QD_ClosePositioningWindow());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowFit, ScanWindow)
{
    ASSERT_TRUE(start(10));
    const std::vector<QD_PublicIndex> records = indices(2);
    void* handle = nullptr;
    ASSERT_TRUE(QD_OpenScanWindow(records.data(), 2, 0, &handle));
    expectFits(app().ScanCommand()->Window());
    ASSERT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The same windows in each interface language: the translations fit as the English texts do.
TEST_F(WindowFit, EveryLanguage)
{
    ASSERT_TRUE(start(10));
    const std::vector<QD_PublicIndex> records = indices(2);
    for (const char* code : {"FR", "DE", "IT", "JP", "RU", "CN"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(platform::selectUiLanguage(code));
        ASSERT_TRUE(QD_OpenPositioningWindow(testWindow(), 0, records.data(), 2, 1, nullptr, nullptr, 100, 25.0, 1, 1,
                                             0, 255));
        expectFits(CQD_CmdPositioning::Current()->Window());
        EXPECT_TRUE(QD_ClosePositioningWindow());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        void* handle = nullptr;
        ASSERT_TRUE(QD_OpenScanWindow(records.data(), 2, 0, &handle));
        expectFits(app().ScanCommand()->Window());
        ASSERT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::selectUiLanguage("US");
}

} // namespace
