// CQD_DialogPositioning: the modeless positioning window: the sphere scan's view, Scan/Pause/Stop, indexes, Compute and Save.
#pragma once

#include <QCoreApplication>
#include "framework/ui/dialog.h"
#include "framework/geometry/qd_matrix.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

class CMatrix;
class CQD_CmdPositioning;
class CQD_DialogViewPositioning;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class CQD_DialogPositioning : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogPositioning)

public:
    // Control ids of the window.
    enum ControlId {
        controlView = 1125,
        controlDiameter = 913,
        controlDeleteScan = 1302,
        controlSave = 1010,
        controlCompute = 1,
        controlScan = 1044,
        controlPause = 1050,
        controlStop = 1035,
        controlScannerLabel = 15085,
        controlOn = 1034,
        controlOff = 1027,
        controlIndex = 15010,
        controlIndexLabel = 15073,
        controlHelp = 1030,
        controlClose = 2,
        controlAdd = 2030,
        controlDelete = 2047,
        controlReload = 1007,
        controlHideOriginal = 1040,
        controlBeep = 1041,
        controlOrientation = 1051,
        controlOrientationPicture = 16018,
        controlMessages = 1020,
        controlProgress = 1013,
    };
    // The result the command sends after the index records of code 10.
    enum Result : uint8_t { resultDone = 0, resultNone = 1, resultNoDiameter = 2, resultFailed = 3, resultDiameterOff = 4 };
    static constexpr int kTemplate = 199;
    static constexpr int kMostIndices = 60;
    // Computed and nominal diameters further apart than this are reported.
    static constexpr double kDiameterTolerance = 1.0;

    // `command` owns the run state; the caller shall guarantee that it outlives this window.
    CQD_DialogPositioning(QWidget* parent, CQD_CmdPositioning* command);
    ~CQD_DialogPositioning() override;

    CQD_DialogViewPositioning* View() const { return m_View; }
    // The calibration's camera offset is due for an update: lines are then shown unconverted by it.
    bool ShiftUpdateDue() const { return m_ShiftUpdateDue; }
    const CQD_Matrix& PositioningMatrix() const { return m_Positioning; }
    QString Messages() const;
    bool Saved() const { return m_Saved; }

    // The window's command handlers (buttons, client commands posted as 1044, 1050, 1035).
    void OnCommand(int id) override;
    void Scan();
    void Pause();
    void Stop();
    void Compute();
    void SaveResult();
    void DeleteScan();
    void ReloadScan();
    void UpdateIndexControls();
    bool UpdateComputeButton(bool enable);
    void AppendMessage(const QString& text);
    void SetMessage(const QString& text);
    void StepProgress();

    // The two sphere files of an index: list 0's ("QDSphere0_") and the acquired scan ("QDSphere_").
    static QString SphereFile(int list, const QString& indexName);

protected:
    bool OnInitDialog() override;
    void RetranslateUi() override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildControls();
    void LoadSphereScan(int list);
    void SaveSphereScan(int list);
    // Adds the stripes of a sphere file to the given view lists (poses freed of the file's matrix, which
    // `fileMatrix` receives when not null); false when the file is missing, unreadable or empty.
    bool readSphereFile(const QString& path, std::initializer_list<int> lists, CQD_Matrix* fileMatrix);
    // The identification's result as a scan file: each pose row's points (scanner frame) moved by the
    // pose and the positioning matrix; without pose rows the file is removed.
    void SaveAsCWQ(const QString& path, const CMatrix& points, const CMatrix& poses);
    void beginWithoutScan();
    void addIndex();
    void deleteIndex();
    void indexChanged();
    void switchScanner(bool on);
    void showHelp();
    void onTimer();
    void setPressed(int id, bool pressed);
    // The start (Scan) or stop (Pause, Stop) sound, on an arm with BeepOnArmButton set only.
    void playSound(bool start);
    void enable(std::initializer_list<int> ids, bool on);
    QString currentIndexName() const;
    int selectedIndex() const;
    bool armMode() const;

    CQD_CmdPositioning* m_Command; // the caller shall guarantee that the command outlives the window
    CQD_DialogViewPositioning* m_View = nullptr;
    QLineEdit* m_Diameter = nullptr;
    QComboBox* m_Index = nullptr;
    QComboBox* m_Orientation = nullptr;
    QCheckBox* m_HideOriginal = nullptr;
    QCheckBox* m_Beep = nullptr;
    QLabel* m_DiameterLabel = nullptr;
    QLabel* m_OrientationLabel = nullptr;
    QPlainTextEdit* m_Messages = nullptr;
    QProgressBar* m_Progress = nullptr;
    QTimer* m_Timer = nullptr;
    CQD_Matrix m_Positioning;
    bool m_Saved = false;
    bool m_NoScan = true;
    bool m_AcquisitionRunning = false;
    bool m_ShiftUpdateDue = false;
    std::vector<uint8_t> m_StartSound, m_StopSound; // Beep1.wav and Beep2.wav beside the host
    double m_Sigma = 0;
    double m_FormDefect = 0;
    double m_FormDefectWithoutNoise = 0;
    int m_LastLeft = INT32_MIN, m_LastTop = INT32_MIN;
};
