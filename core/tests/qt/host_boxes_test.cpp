// A host with a display sees the toolkit's message boxes on screen: the presenter is there without the host asking for it.
#include "core/tests/toolkit_test_support.h"

#include "core/toolkit_error.h"
#include "framework/config/config_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>

namespace {

using core_test::ToolkitStartUp;

// The high-level start-up without a current machine reports it in an error box; nothing in this
// program installed a presenter, and the process is not unattended.
TEST_F(ToolkitStartUp, AHostWithADisplaySeesTheToolkitsErrorBoxOnScreen)
{
    ::unsetenv("QUENDA_MESSAGE_BOXES");
    QString seen;
    bool onTop = false;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, &onTop, timer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seen = box->text();
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                box->done(QMessageBox::Ok);
                timer->stop();
                return;
            }
    });
    timer->start(10);
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"")));
    EXPECT_FALSE(app().InitializeQuendaToolkit(core_test::testWindow(), 5, nullptr));
    EXPECT_EQ(core::takeLastError(), 2u);
    delete timer;
    ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    EXPECT_FALSE(seen.isEmpty()) << "the error box did not reach the screen";
    EXPECT_TRUE(onTop);
}

} // namespace
