// The reset's failure texts and the conversion of an old TAB file.
#include "torvik/wizard/model/connection_steps.h"

#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tab_loader.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <algorithm>
#include <string>

namespace torvik::wizard {

// Turns reset result codes into messages, builds the converted file's name and the tray text, and
// rewrites a loaded calibration in the current TAB layout. The conversion works on the shared
// active record: it changes the tag, stores the record, then loads the new file back.
ResetFailureReport resetFailureReport(int r)
{
    const std::u16string message = LoadLangString(kTextErrorNumber) + u" " + platform::fromUtf8(std::to_string(r));
    ResetFailureReport report;
    if (r == -1 || r == -2)
        report.box = message + u":\n" + LoadLangString(kTextArmNotFound);
    else if (r == -11 || r == -12)
        report.box = message + u":\n" + LoadLangString(kTextArmNotFound) + u"\n[USB]";
    else if (r >= -25 && r <= -21)
        report.box = message + u":\n" + LoadLangString(kTextArmNotFound) + u"\n[USB / wireless]";
    else if (r == -3)
        report.box = message + u":\n" + LoadLangString(kTextCommunicationError);
    else if (r == -4)
        report.logLine = LoadLangString(kTextResetMarksCancelled);
    return report;
}

std::u16string convertedTabName(const ArmRecord& active)
{
    // A shorter name is used whole; "AB12345" gives "AB12_44.tab".
    return active.name.substr(0, 4) + u"_" + platform::fromUtf8(std::to_string(kCurrentTabVersion)) + u".tab";
}

std::u16string trayTipText(const std::u16string& armName, const std::u16string& state)
{
    // The cut applies to the joined text, so a long arm name pushes out the end of the state.
    return (u"QuendaArm WIZARD\n" + armName + u": " + state).substr(0, kTrayTipChars);
}

int convertLoadedTab(const std::u16string& path)
{
    ArmRecord& active = GetActiveArmRecord();
    char kept[4];
    // Kept so that a failed write or replacement can put the old tag back.
    std::copy_n(active.tag, 4, kept);
    active.setTag(("t" + std::to_string(kCurrentTabVersion)).c_str());
    platform::MemoryStream stream;
    int r = kTabRefused;
    {
        // Storing to memory first means a failed write never touches the file at `path`. The
        // archive is flushed and destroyed before the bytes are read.
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        r = WriteTabFile(archive, active);
        archive.Flush();
    }
    const std::string bytes(stream.bytes().begin(), stream.bytes().end());
    if (r != kTabOk || !platform::replaceFile(platform::nativePath(path), bytes)) {
        active.setTag(kept);
        return kConversionCannotCreate;
    }
    // The new tag is not rolled back if this load fails, as the file has already been replaced.
    const int loaded = LeggeParametri2(path);
    return loaded < 0 ? loaded : kConversionDone;
}

} // namespace torvik::wizard
