// English texts of the framework's strings.
#include "scanner/framework/scanner_strings.h"

std::u16string ScannerString(int id)
{
    switch (id) {
    case kStringSensorTypeUnknown: return u"Error! The sensor type is not recognized. Check your calibration file.";
    case kStringSwitchOnSensor: return u"Error! You must switch on the sensor to use it.";
    case kStringNotAvailable: return u"Not available";
    case kStringCalibrationValidUntil:
        return u"Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology "
               u"device, the scanner must undergo calibration yearly.\n\nThe current calibration of your scanner "
               u"is valid until %s.\n\nPlease contact the technical support of your scanner's maker.";
    case kStringCalibrationExpired:
        return u"Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology "
               u"device, the scanner must undergo calibration yearly.\n\nYour scanner's calibration has ceased "
               u"being valid since %s.\n\nPlease contact the technical support of your scanner's maker.";
    case kStringDeletePresetQuestion: return u"Are you sure you want to delete this configuration ?";
    case kStringDeletePresetCaption: return u"Confirm Setting Delete";
    case kStringNoLaserTrace: return u"No laser trace found. Adjust the video parameters";
    case kStringDetailsCollapsed: return u"Details >>>";
    case kStringDetailsExpanded: return u"Details <<<";
    case kStringSave: return u"&Save";
    case kStringLaserWidth: return u"Laser width: %.1f / %u [S=%.1f]";
    default: return {};
    }
}
