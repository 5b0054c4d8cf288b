// The framework's strings: English sources, translated by the interface's catalogue.
#include "scanner/framework/scanner_strings.h"

#include <QCoreApplication>

namespace {

// Maps the plug-in's string numbers to English sources, which ScannerString then translates
// through Qt. QT_TRANSLATE_NOOP only marks a literal for extraction and returns it unchanged, so
// the lookup happens at each call and follows the translators installed then. The "ScannerString"
// context must be the same in the marks and in the translate call, or the catalogue entry is not
// found and the English text comes back.
const char* sourceText(int id)
{
    switch (id) {
    case kStringSensorTypeUnknown: return QT_TRANSLATE_NOOP("ScannerString", "Error! The sensor type is not recognized. Check your calibration file.");
    case kStringSwitchOnSensor: return QT_TRANSLATE_NOOP("ScannerString", "Error! You must switch on the sensor to use it.");
    case kStringNotAvailable: return QT_TRANSLATE_NOOP("ScannerString", "Not available");
    case kStringCalibrationValidUntil:
        // The %s is returned unfilled: the caller puts the date in, and a translation must keep
        // the placeholder.
        return QT_TRANSLATE_NOOP("ScannerString", "Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology "
               "device, the scanner must undergo calibration yearly.\n\nThe current calibration of your scanner "
               "is valid until %s.\n\nPlease contact the technical support of your scanner's maker.");
    case kStringCalibrationExpired:
        return QT_TRANSLATE_NOOP("ScannerString", "Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology "
               "device, the scanner must undergo calibration yearly.\n\nYour scanner's calibration has ceased "
               "being valid since %s.\n\nPlease contact the technical support of your scanner's maker.");
    case kStringDeletePresetQuestion: return QT_TRANSLATE_NOOP("ScannerString", "Are you sure you want to delete this configuration ?");
    case kStringDeletePresetCaption: return QT_TRANSLATE_NOOP("ScannerString", "Confirm Setting Delete");
    case kStringNoLaserTrace: return QT_TRANSLATE_NOOP("ScannerString", "No laser trace found. Adjust the video parameters");
    case kStringDetailsCollapsed: return QT_TRANSLATE_NOOP("ScannerString", "Details >>>");
    case kStringDetailsExpanded: return QT_TRANSLATE_NOOP("ScannerString", "Details <<<");
    // In Qt button and menu texts the ampersand marks the next letter as the shortcut.
    case kStringSave: return QT_TRANSLATE_NOOP("ScannerString", "&Save");
    // Takes a floating value, an unsigned integer and another floating value, in that order;
    // translations must keep it.
    case kStringLaserWidth: return QT_TRANSLATE_NOOP("ScannerString", "Laser width: %.1f / %u [S=%.1f]");
    default: return nullptr;
    }
}

} // namespace

std::u16string ScannerString(int id)
{
    // The null test matters: an unknown number must not reach translate, and yields an empty
    // string instead.
    const char* source = sourceText(id);
    return source ? QCoreApplication::translate("ScannerString", source).toStdU16String() : std::u16string();
}
