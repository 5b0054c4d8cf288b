// The TAB information rows and the reference-mark dialog's joint rows.
#include "torvik/wizard/model/tab_info.h"
#include "platform/ui_text.h"

#include "platform/numbers.h"
#include "platform/text.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/language_strings.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <algorithm>
#include <cstring>

namespace torvik::wizard {

namespace {

// Turns the factory and active arm records into display text for two dialogs. tabInfoRows() passes
// its pairs through one local helper that cuts both cells, in a fixed order: the arm's features, a
// blank row and a heading, then the probe profiles. referenceMarkRowLabels() first settles how
// many joints are listed and then renames the last one if it stands for a table or an additional
// axis. Both read the global records anew at each call and keep nothing between calls.
constexpr size_t kCellChars = 49;

std::u16string text(const char* s)
{
    return platform::fromUtf8(s);
}

// The text is loaded only for a non-zero flag; zero shows a dash.
std::u16string either(int32_t flag, int textId)
{
    return flag ? LoadLangString(textId) : u"-";
}

// Changes a to z only, so accented letters in a translated text keep their case.
std::u16string upper(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return s;
}

} // namespace

std::vector<std::pair<std::u16string, std::u16string>> tabInfoRows()
{
    const ArmRecord& f = GetFactoryArmRecord();
    const ArmRecord& a = GetActiveArmRecord();
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    auto row = [&](std::u16string first, std::u16string second) {
        rows.emplace_back(first.substr(0, kCellChars), second.substr(0, kCellChars));
    };
    const std::u16string enabled = LoadLangString(kTextOnOff), active = LoadLangString(kTextEnabled);
    auto with = [](const std::u16string& a, const std::u16string& b) { return a + u" (" + b + u")"; };
    // Reads at most three characters, so the tag needs no terminator within them.
    row(LoadLangString(2209), platform::fromUtf8(std::string(a.tag, strnlen(a.tag, 3))));
    row(LoadLangString(2210), platform::fromUtf8(std::to_string(f.axisCount)));
    // A zero markReset means reset at rest, and resetDialog is then not looked at.
    row(LoadLangString(2211), f.markReset ? (f.resetDialog ? LoadLangString(kTextMark) + u" + " + LoadLangString(2212)
                                                           : LoadLangString(kTextMark))
                                          : LoadLangString(kTextRest));
    row(LoadLangString(2215), f.button3 ? enabled : u"-");
    row(LoadLangString(kTextTwoButtonProbe), f.twoButtonProbe ? enabled : u"-");
    row(LoadLangString(2216), either(f.triggeredProbe, kTextEnabled));
    // The factory flag is tested first, so with both flags set the row names the text 2438 and not
    // the probe.
    row(LoadLangString(2217), f.scannerTriggerEcu     ? with(enabled, LoadLangString(2438))
                              : a.scannerTriggerProbe ? with(enabled, LoadLangString(kTextProbe))
                                                      : u"-");
    const char* speeds[] = {"COM: 9.600, 8, 1, NO", "COM: 19.200, 8, 1, NO", "COM: 38.400, 8, 1, NO"};
    // A packet connection wins whatever serialSpeed holds. The range test guards the array index,
    // so a speed of 3 shows a question mark.
    row(LoadLangString(2218), f.connection == kConnectionPacket               ? u"USB"
                              : a.serialSpeed >= 0 && a.serialSpeed <= 2 ? text(speeds[a.serialSpeed])
                                                                          : u" ?");
    row(LoadLangString(2219), either(f.virtualKinematic, kTextEnabled));
    row(LoadLangString(2290), f.markResetMemory ? enabled : u"-");
    row(LoadLangString(2291), either(f.temperatureCompensation, kTextEnabled));
    row(LoadLangString(kTextAdditionalAxis),
        f.extraScannerAxis ? (f.extraScannerAxisEnabled ? enabled : with(enabled, LoadLangString(kTextNotAvailable)))
                           : u"-");
    row(LoadLangString(2357), f.powerSupplyTest >= 1 ? active : u"-");
    row(LoadLangString(2352), f.batteryType >= 1 ? active + platform::fromUtf8(platform::formatC(" (v%i)", f.batteryType))
                                                 : u" -");
    // Any other wireless type leaves this null, which the next row shows as a dash.
    const char* wireless = f.wirelessType == kWirelessBluetooth ? "Bluetooth" : f.wirelessType == kWirelessWifi ? "Wi-Fi" : nullptr;
    row(platform::trText("TorvikWizard", "Wireless"), wireless ? platform::fromUtf8(platform::formatC("%s (v%i)", wireless, f.wirelessVersion)) : u"-");
    std::u16string limits;
    // A joint counts as limited when either bound is non-zero; limits on joints 1 and 3 give "1 3
    // ". Two zero bounds mean no limit.
    for (int i = 0; i < std::clamp(a.axisCount, 0, kMaxAxes); ++i)
        if (a.jointLimits[size_t(i)][0] != 0 || a.jointLimits[size_t(i)][1] != 0)
            limits += platform::fromUtf8(platform::formatC("%i ", i + 1));
    row(LoadLangString(2443), limits.empty() ? u"-" : limits);
    // This row is left out entirely without a table, so the positions of the rows after it are not
    // fixed.
    if (a.rotatingTable)
        row(LoadLangString(2461), active);
    row(platform::trText("TorvikWizard", "Autodetect"), f.probeAutodetect >= 1 ? enabled : u"-");
    row(u"", u"");
    row(upper(LoadLangString(kTextProbesManagement)), u"");
    // The clamp keeps a count outside the valid range from asking for a profile that cannot exist.
    for (int i = 0; i < std::clamp(f.profileCount, 0, kMaxProbeProfiles); ++i) {
        const ArmRecord& p = *GetProbeProfileRecord(i);
        // A profile without a name still takes a row, so the rows stay in step with the profile
        // numbers.
        if (p.probeName.empty()) {
            row(platform::trText("TorvikWizard", "_not defined"), u"");
            continue;
        }
        // Shows the diameter: a radius of 1.5 gives "3.000mm".
        std::u16string value = platform::fromUtf8(platform::formatC("%.3fmm", 2.0 * double(p.probeRadius)));
        // Either scanner trigger takes precedence over triggeredProbe, so a profile with both is
        // listed as a scanner.
        value += u", " + (p.scannerTriggerProbe || p.scannerTriggerEcu ? LoadLangString(2217)
                          : p.triggeredProbe                           ? std::u16string(u"Renishaw")
                                                                       : platform::trText("TorvikWizard", "Standard"));
        if (p.extraScannerAxisEnabled)
            value += u", " + LoadLangString(kTextAdditionalAxis);
        if (p.markResetMemory)
            value += u", " + LoadLangString(kTextMemorizeReset);
        if (p.twoButtonProbe)
            value += u", " + LoadLangString(kTextTwoButtonProbe);
        row(p.probeName, value);
    }
    return rows;
}

std::vector<std::u16string> referenceMarkRowLabels(int currentProbe)
{
    const ArmRecord& f = GetFactoryArmRecord();
    const ArmRecord& a = GetActiveArmRecord();
    const ArmRecord* probe = currentProbe <= 0 ? &f : GetProbeProfileRecord(currentProbe - 1);
    // A null profile record counts as a probe that does not use the additional axis.
    const bool probeUsesAxis = probe && probe->extraScannerAxisEnabled;
    int count = std::clamp(a.axisCount, 0, kMaxAxes);
    // With seven active axes and a probe that does not use the additional one, six rows remain.
    // The max keeps the count at 0 when there are no axes.
    if (f.extraScannerAxis && !probeUsesAxis)
        count = std::max(0, count - 1);
    std::vector<std::u16string> labels;
    for (int i = 1; i <= count; ++i)
        labels.push_back(upper(LoadLangString(kTextJoint)) + platform::fromUtf8(platform::formatC(" %i", i)));
    if (!labels.empty()) {
        // The table takes precedence over the additional axis. The label replaces the last
        // joint's, so seven rows end with joint 6 and then the table.
        if (a.rotatingTable)
            labels.back() = LoadLangString(2019);
        else if (f.extraScannerAxis && probeUsesAxis)
            labels.back() = LoadLangString(kTextAdditionalAxis);
    }
    return labels;
}

} // namespace torvik::wizard
