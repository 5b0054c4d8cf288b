// CQD_DialogVideoSetup: the framework's modeless video set-up dialog: live settings, presets, AQC, statistics, layouts.
#pragma once

#include <QCoreApplication>
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/windows/dialog_view_camera.h"
#include "scanner/framework/windows/video_status.h"

#include <QString>
#include <QTimer>

#include <string>

class CQD_Calibration;
class CQD_ScannerBase;
class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ScannerDevice;

// Every plug-in built on the framework offers it through its "ScannerVideoSetup" command
// (`CQD_CmdVideoSetup` with `MakeVideoSetupDialogFactory`). The dialog edits the plug-in's current
// `VideoParameters` only through `CQD_ScannerBase::StoreVideoParameter`, so the calibration's
// active filters follow every change, and sends each change to the plug-in's `ScannerDevice` when
// there is one. All of it runs on the thread that owns the dialog (the host's).
class CQD_DialogVideoSetup : public CQD_VideoSetupDialogBase {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogVideoSetup)

public:
    // Control ids of the dialog template.
    enum Id {
        idPreset = 1015,
        idSavePreset = 1039,
        idDeletePreset = 1040,
        idCamera = 1035,
        idStatus = 1041,
        idThresholdBar = 1023,
        idThresholdLabel = 11022,
        idThresholdEdit = 11034,
        idIntegrationBar = 11051,
        idLaserPower0 = 1016,
        idHardwareFilter0 = 1061,
        idNoiseReduction0 = 1067,
        idCleanEdges0 = 1071,
        idAutomatic = 11018,
        idContrasted = 11041,
        idAqcBar = 11044,
        idAqcLabel = 11064,
        idAqcGroup = 11067,
        idAdvanced = 11066,
        idAqcParameters = 11046,
        idSound = 11047,
        idHdr = 11048,
        idCameraGroup = 11021,
        idQuality = 11042,
        idComfort = 11043,
        idIntegrationFastest = 11052, // the integration trackbar's "1/60" label
        idIntegrationSlowest = 11054 // its "1/16000" label
    };
    // The five AQC parameters in table order: depth of field, width of field, maximum angle,
    // isolated points removal, exposure tolerance; their check, trackbar and edit ids.
    static constexpr int kAqcCheck[5] = {1141, 1142, 11069, 11070, 11071};
    static constexpr int kAqcBar[5] = {1134, 1132, 1136, 1140, 1144};
    static constexpr int kAqcEdit[5] = {1133, 1131, 1135, 1139, 1143};
    // The manual controls, enabled only without automatic settings.
    static constexpr int kManualControls[15] = {1016,  1017,  1018, 1019, 1020, 1021, 1022, 1023,
                                                11022, 11034, 1061, 1062, 1063, 1064, 1065};
    // The watchdog's timer id and period.
    static constexpr int kWatchdogTimer = 786;
    static constexpr int kWatchdogPeriodMs = 1000;

    // `command` owns the dialog's window; the dialog frees itself when closed.
    CQD_DialogVideoSetup(CQD_ScannerBase& application, CQD_CmdVideoSetup& command, QWidget* parent,
                         const CameraViewStyle& cameraStyle = {});
    ~CQD_DialogVideoSetup() override;

    // CQD_VideoSetupDialogBase.
    void LayOut(int layout) override;
    void ShowLine(const LaserLineProfile* line, const VideoLineStatistics& statistics) override;
    void EnableSensorControls(bool enable) override { EnableControls(enable); }
    void UpdateStatus(uint8_t, uint8_t, uint8_t) override { }

    using CQD_Dialog::EnableControls;
    void EnableControls(bool enable);
    // The statistics of one line, and its image points (null: none) for the camera view.
    void UpdateStatistics(const CQD_ListLC* points, const VideoLineStatistics& statistics);

    // Presets.
    // What showing the window does, again: the stored preset selected and applied (a host asked for a
    // preset while the window is open; the window's own choice holds).
    void ReapplyStoredPreset() { OnShown(); }
    int FillPresetList();
    void SelectCustomPreset(bool force);
    void OnPresetSelected();
    void OnPresetEdited();
    void OnSavePreset();
    void OnDeletePreset();
    QString PresetText() const { return m_PresetText; }

    // "Automatic" taken into the record, "Contrasted" and the manual controls following it; a
    // plug-in line's dialog may add to it.
    virtual void UpdateAqcState();
    void OnAdvancedSettings();
    void NotifyWindowMoved();
    // The size logic of the system commands: 1 compact, 2 full, other: restored.
    void SizeFor(int type);

    // Sizes the layouts keep (full width, the two heights, the compact size).
    QSize FullSize(bool advanced) const;
    QSize CompactSize() const { return m_CompactSize; }
    QString StatusFormat() const { return m_StatusFormat; }
    CQD_DialogViewCamera* CameraView() const { return m_Camera; }
    bool WatchdogRunning() const { return m_WatchdogRunning; }
    // The watchdog's tick (also the timer's).
    void OnWatchdog();

protected:
    // Both heights of the dialog (without and with the advanced parameters) grow by `dy`, for a
    // line that moves its controls down; the dialog takes the one its "Advanced parameters" asks for.
    // Widens the full layout by `dx` pixels (a variant whose controls need more room).
    void GrowDialogWidth(int dx);
    void GrowDialogHeights(int dy);
    // The record's integration value per step of the integration trackbar (the trackbar shows the
    // value divided by it): 1 here; a sensor line whose record holds twice its unit's index says 2.
    virtual int IntegrationStep() const { return 1; }
    // The plug-in's current record, and its device object, asked at each use: it goes when the
    // sensor is closed.
    const VideoParameters& Record() const;
    ScannerDevice* Dev() const;
    // What a plug-in line's dialog may change: its camera view (a child of the dialog, made in
    // OnInitDialog); the integration trackbar's notifications; the camera view's title when no
    // sensor is current (the calibration's sensor type); what happens before "<Custom>", the last
    // preset, is shown again (nothing: the record stays as it is).
    virtual CQD_DialogViewCamera* CreateCameraView();
    virtual void OnIntegrationScroll(int action);
    // "Contrasted" clicked: the record's flag, then as "Automatic".
    virtual void OnContrasted();
    virtual CQD_String DefaultSensorTitle() const;
    virtual void BeforeCustomPresetShown() { }
    // The sensor window for the camera view (along the view's X axis, then Y), when the dialog is
    // shown for a new current sensor; a line with more than one view gives it to each.
    virtual void SetCameraWindows(int firstX, int lastX, int firstY, int lastY, const CQD_String& name,
                                  CQD_Calibration* calibration);
    // The camera views emptied (the watchdog found no acquisition).
    virtual void ClearCameraViews();
    // The record put into the controls (a preset was selected); a line with more controls adds its own.
    virtual void PutRecordIntoControls();
    // A new threshold typed or moved: sent to the device (by default with SetThresholds).
    virtual void SendThreshold(uint8_t value);
    // A threshold trackbar moved, or its edit typed (2..255): the value when it differs from the
    // text `shown`, which then holds it, the other control following; -1 otherwise.
    int TakeThresholdScroll(int barId, int editId, QString& shown);
    int TakeThresholdEdit(int barId, int editId, QString& shown);
    // After a line was shown: the next one asked for unless the plug-in scans, the watchdog running.
    void AfterLineShown();
    bool ProductionMode() const { return m_Production; }
    // How long closing waits after the acquisition was stopped, before the window goes (0: not at all).
    virtual int ClosingPauseMs() const { return 0; }
    QAbstractSlider* Slider(int id) const;
    QCheckBox* Check(int id) const;
    QLineEdit* Edit(int id) const;
    CQD_ScannerBase& Application() const { return m_Application; }
    const CameraViewStyle& CameraStyle() const { return m_CameraStyle; }
    bool OnInitDialog() override;
    void RetranslateUi() override;
    // "Video Settings (<calibration file>)" in the interface language.
    QString Caption() const;
    void OnCancel() override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildAqcControls(QWidget* group);
    void OnShown();
    void OnLaserPower(int index);
    void OnThresholdScroll();
    void OnThresholdEdited();
    void OnHardwareFilter(int filter);
    void OnNoiseReduction(int k);
    void OnCleanEdges(int k);
    void OnAutomatic();
    void OnAqcCheck(int i);
    void OnAqcLevelScroll();
    void OnAqcValueScroll(int i);
    void MarkAdvancedAqc();
    void SetPresetButtons(bool save, bool erase);
    void StartWatchdog();
    void StopWatchdog();
    // A copy of the current record with one field changed, stored by its index.
    template <class Change>
    void StoreField(int index, Change change);

    CQD_ScannerBase& m_Application; // outlives every dialog of the plug-in
    CameraViewStyle m_CameraStyle;
    CQD_DialogViewCamera* m_Camera = nullptr; // a child control: deleted with the dialog
    QComboBox* m_Preset = nullptr;
    QString m_PresetText;
    QString m_ThresholdText = QStringLiteral("32");
    QString m_StatusFormat;
    QString m_CaptionFormat = QStringLiteral("Video Settings (%s)");
    std::u16string m_LastSensorName;
    QTimer m_Watchdog;
    bool m_Production = false;
    bool m_WatchdogRunning = false;
    bool m_Applying = false; // the record is being put into the controls
    int m_FullWidth = 0;
    int m_HeightAdvanced = 0;
    int m_HeightBasic = 0;
    QSize m_CompactSize;
    QPoint m_CameraCorner;
};

// The factory the plug-ins give their `CQD_CmdVideoSetup`: the framework's dialog over the application.
CQD_CmdVideoSetup::DialogFactory MakeVideoSetupDialogFactory(CQD_ScannerBase& application,
                                                             const CameraViewStyle& cameraStyle = {});
