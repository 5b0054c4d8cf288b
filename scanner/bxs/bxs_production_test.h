// CBriselProdDialog: the framework's production dialog running the two-imager dead-pixel test of the Brisel head.
#pragma once

#include "scanner/framework/windows/dead_pixel_analysis.h"
#include "scanner/framework/windows/prod_dialog.h"

class CQDBXSApp;

// The model code of the test's folder and file names, and the serial-number edit's control id.
inline constexpr char16_t kBriselTestModel[] = u"BR60";
inline constexpr int kBriselSerialControl = 11024;

// Imager A or B (camera 1 or 2) as the analysis sees it: 1,280 x 1,024, columns from 9, a suspect
// differs from its block mean by more than 30, dead when suspect in at least three of the five images.
deadpixels::Imager BriselTestImager(int camera);

// For camera 1, then 2, at integration indexes 2, 4 ... 10: the raw image grabbed at full laser power
// and the calibration's LUT threshold, named "BR60-<serial> Cam<i> PLmax LUT<t> TI<label>.bmp" in the
// test folder; the settings restored (the hardware filter in force before the test too); the report
// "Rapport.txt"; "BR60-<serial>-A.dpx" and "-B.dpx" (count, then "column row" lines) in the
// Calibration folder; and, when the operator agrees, each list written to its imager's flash table.
class CBriselProdDialog : public QD_ProdDialog {
public:
    // The application outlives the dialog.
    CBriselProdDialog(CQDBXSApp& application, QWidget* parent);

protected:
    bool RunTest(const std::u16string& sensor, const std::u16string& serial) override;

private:
    CQDBXSApp& m_App;
};
