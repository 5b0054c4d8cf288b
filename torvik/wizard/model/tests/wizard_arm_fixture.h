// The wizard model tests against armsim's USB arm: the loaded arm reset and read through the link.
#pragma once

#include "testing/armsim/armsim.h"
#include "testing/armsim/armsim_usb.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/torvik_settings.h"
#include "wizard_fixture.h"

namespace torvik::wizard::test {

class WizardArmFixture : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        setArmClock(&clock);
        GetDriverState() = DriverState{};
        GetArmStatus()->settingsStore = std::u16string(kWizardSettingsStore);
        ProfileWriteInt(u"Options", u"Autodetect", 0, kWizardSettingsStore);
        bus.attach(arm);
        bus.install();
        arm.update([](armsim::ArmState& s) { s.referenced = true; });
    }
    void TearDown() override
    {
        GetDriverState() = DriverState{};
        for (int i = 0; i < kMaxProbeProfiles; ++i)
            *GetProbeProfileRecord(i) = ArmRecord{};
        LinkFixture::TearDown();
        setArmClock(nullptr);
    }
    // loadArm, then the link opened over USB and the arm reset.
    void connect(int profiles = 0)
    {
        loadArm(profiles);
        ApplyTabParameters();
        GetArmStatus()->tabAccepted = 1;
        GetArmStatus()->tabVersion = 44;
        AprePorta("USB");
        ASSERT_EQ(ResetEncoder(), kDriverOk);
    }
    void press(uint8_t firstButtons)
    {
        arm.update([&](armsim::ArmState& s) { s.buttons = firstButtons; });
    }

    torvik::test::FakeClock clock;
    armsim::ArmSim arm;
    armsim::UsbBus bus;
};

} // namespace torvik::wizard::test
