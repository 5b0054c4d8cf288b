// English texts of the framework's strings.
#include "scanner/framework/scanner_strings.h"

std::u16string ScannerString(int id)
{
    switch (id) {
    case kStringSensorTypeUnknown: return u"Error! The sensor type is not recognized. Check your calibration file.";
    case kStringSwitchOnSensor: return u"Error! You must switch on the sensor to use it.";
    case kStringNotAvailable: return u"Not available";
    default: return {};
    }
}
