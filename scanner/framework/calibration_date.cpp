// The calibration's two dates as CalibrationDate records.
#include "scanner/framework/calibration_date.h"

#include "framework/calibration/calibration.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "scanner/framework/scanner_strings.h"

// Reads the certification and calibration dates out of a calibration, and judges or formats either
// one. Both IsOlderThanOneYear and FormatCalibrationDate deal with an unset date before converting
// anything.
CalibrationDate FirstCalibrationDate(const CQD_Calibration& c)
{
    return CalibrationDate{c.m_CertifiedDay, c.m_CertifiedMonth, c.m_CertifiedYear};
}

CalibrationDate SecondCalibrationDate(const CQD_Calibration& c)
{
    return CalibrationDate{c.m_CalibratedDay, c.m_CalibratedMonth, c.m_CalibratedYear};
}

bool HasSecondDate(const CQD_Calibration& c) { return SecondCalibrationDate(c).IsSet(); }

bool IsOlderThanOneYear(const CalibrationDate& date, int64_t nowSeconds)
{
    if (!date.IsSet())
        return false;
    const int64_t then = platform::fromLocalTime(date.year, date.month, date.day);
    // A negative time counts as not representable, which also makes dates before 1970 answer
    // false. The limit is 366 * 86400 - 1, so a difference of exactly 366 days is already too old.
    return then >= 0 && nowSeconds - then > 31622399;
}

std::u16string FormatCalibrationDate(const CalibrationDate& date)
{
    if (!date.IsSet())
        return ScannerString(kStringNotAvailable);
    return platform::fromUtf8(platform::formatC("%02d/%02d/%04d", int(date.day), int(date.month), int(date.year)));
}
