// CalibrationDate: a day, month and year of a calibration, and the two dates a calibration carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CQD_Calibration;

struct CalibrationDate {
    uint8_t day;
    uint8_t month;
    int32_t year;

    unsigned GetDay() const { return day; }
    unsigned GetMonth() const { return month; }
    int32_t GetYear() const { return year; }
    // A date with a zero field counts as absent.
    bool IsSet() const { return day != 0 && month != 0 && year != 0; }
    // year x 10000 + month x 100 + day, for comparing two dates.
    int64_t SortKey() const { return int64_t(year) * 10000 + month * 100 + day; }
};

static_assert(sizeof(CalibrationDate) == 8);
static_assert(offsetof(CalibrationDate, year) == 4);

// The date at the start of the calibration (its certification) and the one further in (its calibration).
CalibrationDate FirstCalibrationDate(const CQD_Calibration& calibration);
CalibrationDate SecondCalibrationDate(const CQD_Calibration& calibration);
bool HasSecondDate(const CQD_Calibration& calibration);

// More than 366 days less one second between the date (local midnight) and `nowSeconds`
// (seconds since 1970); false for a date that is not set or cannot be represented.
bool IsOlderThanOneYear(const CalibrationDate& date, int64_t nowSeconds);
// "%02d/%02d/%04d" (day, month, year), or "Not available" for a date that is not set.
std::u16string FormatCalibrationDate(const CalibrationDate& date);
