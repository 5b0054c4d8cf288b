// CBriselVideoSetupDialog: the two-camera video set-up of the Brisel plug-in, its integration rules and quality line.
#pragma once

#include "scanner/framework/windows/high_contrast_video_setup.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdint>
#include <string>

class CBriselCameraView;
class CQDBXSApp;

// The integration indexes (0..14) of cameras A and B.
struct BriselIntegrations {
    uint8_t a = 0, b = 0;
    bool operator==(const BriselIntegrations&) const = default;
};

// Camera `camera` (1 A, 2 B) moved to `position`. Linked: both take it. Otherwise the other camera is
// kept from combining with the moved one's extreme: the moved camera at 12 or more with the other at 0
// puts the other at 1, the moved one at 0 with the other at 12 or more puts it at 11.
BriselIntegrations MoveBriselIntegration(BriselIntegrations current, int camera, uint8_t position, bool linked);

// One camera's statistics of a record: mean laser intensity, rejected points, AQC intensity, mean position.
struct BriselCameraStatistics {
    double laserIntensity = 0;
    uint32_t rejected = 0;
    double aqcIntensity = 0;
    double position = 0;
};

// The quality line: both cameras' statistics averaged over the records with a stripe, refreshed once
// more than 1000 ms passed, as camera A's text, the record rate, camera B's text.
class BriselQualityLine {
public:
    // A camera's text: in production "F:<filter>; W:..; Bad:..; S:..; AvgC:.." (hardware filter's
    // short name, `precision` decimals, 1 to 5), otherwise the laser-width text (intensity and rejected points).
    static std::string CameraFormat(bool production, int precision, uint8_t hardwareFilter);

    // One record; `stripe` false for a record without points (counted for the rate only).
    void Add(bool stripe, const BriselCameraStatistics& a, const BriselCameraStatistics& b);
    // The line when more than 1000 ms passed since the last one (the first call starts the clock);
    // the sums then restart. False otherwise.
    bool Take(const std::string& cameraFormat, bool production, uint32_t nowMs, std::string& text);

private:
    double m_Sums[2][3] = {}; // laser intensity, AQC intensity, position
    uint64_t m_Rejected[2] = {};
    uint32_t m_Calls = 0, m_Stripes = 0;
    uint32_t m_LastMs = 0;
    bool m_Started = false;
};

// The framework's video set-up with the shared high-contrast editor, reworked for two imagers: camera
// views A (1035) and B (1037), thresholds A and B each sent to its imager, an integration trackbar per
// camera (11051 A, 11050 B) with the link 11065 that keeps them equal and the rule above, both applied
// at once with ApplyIntegrationTimeIndexes; the quality line carries both cameras. No compact layout.
// Every device call goes to the application's device layer, asked again at each use (skipped
// without one). Host thread only.
class CBriselVideoSetupDialog : public CQD_HighContrastVideoSetupDialog {
    Q_DECLARE_TR_FUNCTIONS(CBriselVideoSetupDialog)

public:
    enum Id {
        idCameraB = 1037,
        idThresholdBBar = 1024,
        idThresholdBLabel = 11027,
        idThresholdBEdit = 11035,
        idLink = 11065,
        idLabelA = 11074,
        idLabelB = 11075
    };
    // The integration time labels between the trackbars, 1/60 s to 1/8000 s.
    static constexpr int kIntegrationLabels[8] = {11052, 11060, 11059, 11058, 11057, 11056, 11055, 11053};
    static constexpr int kQualityPeriodMs = 1000;

    // The caller shall guarantee that `application` outlives the dialog; `command` owns its window.
    CBriselVideoSetupDialog(CQDBXSApp& application, CQD_CmdVideoSetup& command, QWidget* parent);

    void LayOut(int) override { }
    void ShowRecord(const LaserLineProfile* record) override;
    void EnableSensorControls(bool enable) override;
    void UpdateAqcState() override;
    // Shows a quality line in the status line: on one line when it fits, else camera B's part on a second.
    void ShowQualityLine(const std::string& text);
    // The widest quality line the window shows (production texts, five decimals), which the status line fits.
    static std::string LongestQualityLine();
    // A quality line cut before camera B's part (one piece when it has no separator).
    static QStringList SplitQualityLine(const QString& text);
    // View A (camera 1) or B (camera 2); null before OnInitDialog.
    CBriselCameraView* View(int camera) const;

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
    CQD_DialogViewCamera* CreateCameraView() override;
    CQD_String DefaultSensorTitle() const override { return CQD_String(u"Brisel BR60"); }
    void BeforeCustomPresetShown() override;
    void SetCameraWindows(int firstX, int lastX, int firstY, int lastY, const CQD_String& name,
                          CQD_Calibration* calibration) override;
    void ClearCameraViews() override;
    void PutRecordIntoControls() override;
    void SendThreshold(uint8_t value) override;
    void OnPlainIntegrationScroll(int action) override;
    void OnPlainSecondScroll() override;
    void LayOutPlainIntegration(QAbstractSlider* main, QAbstractSlider* second) override;
    bool OnlyTheModesAreaBar() const override { return true; }
    // The device's threads settle before the window goes.
    int ClosingPauseMs() const override { return 100; }
    void AfterIntegrationLayout(bool editor, int mode) override;

private:
    void BuildBriselControls();
    void OnThresholdBScroll();
    void OnThresholdBEdited();
    // A new threshold B (-1: none) into the record and imager B.
    void TakeThresholdB(int value);
    void OnLink();
    void MoveIntegration(int camera, int position);
    void ApplyIntegration();
    void ShowIntegrations(BriselIntegrations indexes);

    CQDBXSApp& m_Brisel; // outlives the dialog
    CBriselCameraView* m_ViewB = nullptr; // a child control: deleted with the dialog
    QString m_ThresholdBText = QStringLiteral("32");
    BriselQualityLine m_Quality;
    std::string m_CameraFormat = BriselQualityLine::CameraFormat(false, 1, 0); // taken at each show
};

CQD_CmdVideoSetup::DialogFactory MakeBriselVideoSetupDialogFactory(CQDBXSApp& application);
