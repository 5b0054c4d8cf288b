// The REP viewer: a stored report's charts and statistics, its printed report, a preview and a PDF of it.
#pragma once

#include "torvik/wizard/model/rep_file.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPrinter;

namespace torvik::wizard {

class ZoneChart;
struct ReportPrintTexts;

class CFileREP : public QDialog {
public:
    explicit CFileREP(QWidget* parent = nullptr);

    // Reads the file; a refusal shows its message and keeps what was shown.
    bool ReadCalibrationReport(const std::string& utf8Path);
    const CalibrationReport& report() const { return report_; }
    // The printed report's texts today (dates, the arm's serial text when it answers).
    ReportPrintTexts printTexts() const;
    // The report on a printer; the document is named after the program.
    bool Print(QPrinter& printer);
    // The report as a PDF file.
    bool PrintToPdf(const QString& path);
    void Preview();
    QString statistic(int which) const;

private:
    void refresh();

    CalibrationReport report_;
    std::string path_;
    ZoneChart* charts_[4];
    QLabel* statistics_[3];
    QLineEdit* barLength_;
};

} // namespace torvik::wizard
