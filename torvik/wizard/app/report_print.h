// The two-page printed calibration report of a REP file (any paged device: a printer, a PDF file).
#pragma once

#include <QString>

class QPagedPaintDevice;

namespace torvik::wizard {

struct CalibrationReport;

// Texts of the report that do not come from the REP file.
struct ReportPrintTexts {
    QString issueDate;     // "%d/%m/%Y" of the day printed
    QString measuringDate; // the same, as the report's third text
    QString serialNumber;  // the arm's four characters, or the report's fifth text
};

// Draws page 1 (the report's head and the bar figures) and page 2 (the measured lengths) on
// `device`, in Italian when the report's language code is 1, else in English. False when the
// device could not be painted on.
bool printCalibrationReport(QPagedPaintDevice& device, const CalibrationReport& report, const ReportPrintTexts& texts);

} // namespace torvik::wizard
