// The calibration file messages, in the interface language, shown through the platform's message box.
#include "framework/calibration/calfile_messages.h"

#include "platform/message_box.h"

#include <QCoreApplication>

namespace calfile {

// The choice of text rests on `fileName` alone; `fullPath` is only printed, so a caller must pass
// the name it was given even when the path has been resolved.
void ShowInvalidFile(const CQD_String& fileName, const CQD_String& fullPath)
{
    std::u16string text;
    if (fileName.empty()) {
        text = QCoreApplication::translate("calfile", "No calibration file is defined. Please choose a calibration.")
                   .toStdU16String();
    } else {
        // The path goes in after translation, so each translated text has to keep its %1.
        text = QCoreApplication::translate("calfile", "Invalid file %1.")
                   .arg(QString::fromStdU16String(fullPath))
                   .toStdU16String();
    }
    platform::messageBox(nullptr, text, u"", platform::MB_OK | platform::MB_ICONERROR);
}

namespace {
// Null selects the default box; the pointer is a plain global without locking.
UnknownSensorTypeReporter g_unknownTypeReporter = nullptr;
} // namespace

void SetUnknownSensorTypeReporter(UnknownSensorTypeReporter reporter) { g_unknownTypeReporter = reporter; }

void ShowUnknownSensorType()
{
    // An installed reporter replaces the box entirely, so one error gives one message.
    if (g_unknownTypeReporter) {
        g_unknownTypeReporter();
        return;
    }
    const std::u16string text =
        QCoreApplication::translate(
            "calfile", "Error! The sensor type is not recognized by the program. Check your calibration file.")
            .toStdU16String();
    platform::messageBox(nullptr, text, u"", platform::MB_OK);
}

}  // namespace calfile
