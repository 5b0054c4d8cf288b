// The calibration's two dates as CalibrationDate records.
#include "scanner/framework/calibration_date.h"

#include "framework/calibration/calibration.h"

CalibrationDate FirstCalibrationDate(const CQD_Calibration& c)
{
    return CalibrationDate{c.m_CertifiedDay, c.m_CertifiedMonth, c.m_CertifiedYear};
}

CalibrationDate SecondCalibrationDate(const CQD_Calibration& c)
{
    return CalibrationDate{c.m_CalibratedDay, c.m_CalibratedMonth, c.m_CalibratedYear};
}

bool HasSecondDate(const CQD_Calibration& c) { return SecondCalibrationDate(c).IsSet(); }
