// The toolkit in arm mode on the simulated arm: high-level start-up loads, begins and ends QDSimu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QWidget>

#include "core/host_window.h"
#include "core/tests/machine_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "framework/config/config_settings.h"

namespace {

// A toolkit-made host window: any other handle is refused at start-up.
void* testWindow()
{
    static void* window = core::createHostWindow();
    return window;
}

// An arm machine description (version 13) naming the arm by its display name.
std::vector<uint8_t> armMachine(const std::u16string& display)
{
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    core_test::Bytes b;
    b.u16(13).i32(2).str(display).i32(1).bareMatrix(identity).i32(10).i32(1);
    return b.data;
}

bool buttonWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Simulation Arm Buttons")
            return true;
    return false;
}

class SimuInTheToolkit : public core_test::MachineFolderTest {
protected:
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    }
    void TearDown() override
    {
        CQDToolkitApp::instance().EndQUENDA(1);
        core::takeLastError();
        MachineFolderTest::TearDown();
    }
};

std::string simuFile() { return core_test::binFolder() + "/Simu/QDSimu.so"; }

} // namespace

TEST_F(SimuInTheToolkit, HighLevelStartUpOnTheSimulatedArmBeginsItAndShutDownEndsIt)
{
    writeFile("simu.par", armMachine(u"Simulateur"));
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"simu.par")));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"")));
    testing::internal::CaptureStdout();
    const bool started = CQDToolkitApp::instance().InitializeQuendaToolkit(testWindow(), 5, nullptr);
    const std::string startLog = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << startLog;
    EXPECT_EQ(CQDToolkitApp::instance().MachineType(), 10);
    EXPECT_TRUE(core_test::isLoaded(simuFile()));
    // Asked for its trigger duration, then begun: its button window is up.
    EXPECT_NE(startLog.find("QDSimu::GetParameter(TriggerDuration)\n"), std::string::npos) << startLog;
    EXPECT_NE(startLog.find("QDSimu::BeginArm\n"), std::string::npos) << startLog;
    EXPECT_TRUE(buttonWindowShown());

    testing::internal::CaptureStdout();
    CQDToolkitApp::instance().EndQUENDA(1);
    const std::string endLog = testing::internal::GetCapturedStdout();
    EXPECT_NE(endLog.find("QDSimu::EndArm\n"), std::string::npos) << endLog;
    EXPECT_FALSE(buttonWindowShown());
    EXPECT_FALSE(core_test::isLoaded(simuFile()));
}
