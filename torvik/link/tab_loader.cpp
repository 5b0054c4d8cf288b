// LeggeParametri2: open, read, derive, check the wireless parameters.
#include "torvik/link/tab_loader.h"
#include "platform/ui_text.h"

#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/reference_frame.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tracker_transform_file.h"

namespace torvik {
namespace {

// Shared exit for the failures before any value is derived. The accepted flags are already down by
// then, so only the stored path and the link are left to undo. A wireless refusal does not pass
// through here: it keeps the path and leaves the link alone.
void refuse(TabState& tab)
{
    tab.path.clear();
    ChiudePorta();
}

void plainBox(const std::u16string& text)
{
    platform::messageBox(nullptr, text, u"QuendaArm DLL", platform::MB_OK);
}

// The wireless parameters this version handles; the offending fields are cleared.
int checkWireless(ArmRecord& factory)
{
    // The first match returns, so one load shows at most one box. A type above Wi-Fi is cleared
    // here without touching wirelessVersion; the two cases below clear both fields.
    if (factory.wirelessType > kWirelessWifi) {
        factory.wirelessType = 0;
        plainBox(platform::trText("TorvikLink", "_Wireless settings ( > 2 ) not available in the version"));
        return kTabWirelessNewer;
    }
    if (factory.wirelessType == kWirelessBluetooth) {
        factory.wirelessType = 0;
        factory.wirelessVersion = 0;
        plainBox(platform::trText("TorvikLink", "_Bluetooth parameters ( > 0 ) not available in the version"));
        return kTabRadioNewer;
    }
    if (factory.wirelessType == kWirelessWifi && factory.wirelessVersion > 1) {
        factory.wirelessType = 0;
        factory.wirelessVersion = 0;
        plainBox(platform::trText("TorvikLink", "_Wi-Fi parameters ( > 1 ) not available in the version"));
        return kTabRadioNewer;
    }
    return kTabLoaded;
}

} // namespace

int LeggeParametri2(std::u16string_view path)
{
    TabState& tab = GetTabState();
    ArmStatus& status = *GetArmStatus();
    // Everything a former load left behind is dropped before the first check, so each early return
    // below already leaves the parameters unaccepted.
    status.currentProbe = 0;
    GetArmReading().serialBase = 0;
    tab.accepted = false;
    status.tabAccepted = 0;
    if (path.size() > kMaxTabPath) {
        refuse(tab);
        return kTabCannotOpen;
    }
    platform::FileStream file(platform::nativePath(path), false);
    if (!file.isOpen()) {
        refuse(tab);
        return kTabCannotOpen;
    }
    int read = kTabRefused;
    {
        platform::Archive archive(platform::Archive::Mode::Load, file);
        read = ReadTabFile(archive, GetActiveArmRecord());
    }
    if (read != kTabOk) {
        refuse(tab);
        return kTabNotValid;
    }
    // Has to come before the steps below: it fills the factory copy, from which the joint limits
    // and the wireless check are then read.
    ApplyTabParameters();
    LoadTrackerTransform(status.trackerTransformEnabled, GetArmTransforms().trackerMatrix);
    ArmRecord& factory = GetFactoryArmRecord();
    status.limitsDefined = 0;
    for (const auto& limits : factory.jointLimits)
        if (limits[0] != 0 || limits[1] != 0)
            status.limitsDefined = 1;
    // Stored ahead of the wireless check, so a wireless refusal returns with the path set but both
    // accepted flags still down.
    tab.path.assign(path);
    if (const int wireless = checkWireless(factory); wireless != kTabLoaded)
        return wireless;
    tab.accepted = true;
    status.tabAccepted = 1;
    return kTabLoaded;
}

int LeggeParametri(std::string_view path)
{
    // Only widens the path. The length limit is therefore applied to the converted text, not to
    // the bytes passed in.
    return LeggeParametri2(platform::fromCodePage(path));
}

const std::u16string& GetTabFilePath()
{
    return GetTabState().path;
}

void ApplyTabParameters()
{
    const ArmRecord& active = GetActiveArmRecord();
    // The copy is taken before the reference temperatures are unpacked, which is why the last line
    // of this function carries them over separately.
    CopyArmRecord(GetFactoryArmRecord(), active);
    ArmReading& reading = GetArmReading();
    BuildSerialRequest(reading.serialBase);
    reading.serialReply.fill(0);
    for (size_t i = 0; i < size_t(kMaxAxes); ++i) {
        // Four counts per encoder line: 9000 lines give 36000 counts per turn, or 100 per degree.
        // An unused axis with 0 lines gets a scale of 0.
        reading.countsPerDegree[i] = active.encoderLines[i] * 4 / 360.0;
        reading.axisSigns[i] = active.axisInverted[i] == 1 ? -1 : 1;
        reading.zeroOffsets[i] = active.zeroOffsets[i];
    }
    GetArmStatus()->counts.fill(0);
    reading.joints.fill(0);
    ResetApproachHistory();
    ArmRecord& record = GetActiveArmRecord();
    const int v = active.referenceTemperatures;
    // A value below 50 is one temperature for all three entries. Otherwise three values in tenths
    // of a degree are packed in groups of three decimal digits, the last group being entry 0:
    // 250230210 gives 21.0, 23.0 and 25.0 for entries 0, 1 and 2.
    if (v < 50) {
        record.referenceTemperature.fill(v);
    } else {
        record.referenceTemperature[2] = (v / 1000000) / 10.0;
        record.referenceTemperature[1] = ((v % 1000000) / 1000) / 10.0;
        record.referenceTemperature[0] = (v % 1000) / 10.0;
    }
    GetFactoryArmRecord().referenceTemperature = record.referenceTemperature;
}

} // namespace torvik
