// The calibration file messages (English texts) shown through the platform's message box.
#include "framework/calibration/calfile_messages.h"

#include "platform/message_box.h"

namespace calfile {

void ShowInvalidFile(const CQD_String& fileName, const CQD_String& fullPath)
{
    std::u16string text;
    if (fileName.empty()) {
        text = u"No calibration file is defined. Please choose a calibration.";
    } else {
        text = u"Invalid file ";
        text += fullPath;
        text += u".";
    }
    platform::messageBox(nullptr, text, u"", platform::MB_OK | platform::MB_ICONERROR);
}

namespace {
UnknownSensorTypeReporter g_unknownTypeReporter = nullptr;
} // namespace

void SetUnknownSensorTypeReporter(UnknownSensorTypeReporter reporter) { g_unknownTypeReporter = reporter; }

void ShowUnknownSensorType()
{
    if (g_unknownTypeReporter) {
        g_unknownTypeReporter();
        return;
    }
    platform::messageBox(nullptr,
                         u"Error! The sensor type is not recognized by the program. Check your calibration file.",
                         u"", platform::MB_OK);
}

}  // namespace calfile
