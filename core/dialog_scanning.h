// CQD_DialogScanning: the modeless scan window: the stripes' view, pitch, decimation, frequency, index, Scan/Pause/Stop, selection, axes.
#pragma once

#include <QCoreApplication>
#include "framework/ui/dialog.h"
#include "framework/geometry/qd_matrix.h"

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

class CQD_CmdScan;
class CQD_CmdSetup;
class CQD_DialogViewPositioning;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

class CQD_DialogScanning : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogScanning)

public:
    enum ControlId {
        controlAxesButton = 1025,
        controlDecimationLabel = 15045,
        controlFrequencyLabel = 15050,
        controlIndexLabel = 15043,
        controlPitchLabel = 15044,
        controlPointCount = 15035,
        controlStripeCount = 15040,
        controlThirdStatus = 15041,
        controlDigitizationGroup = 15042,
        controlSelectionGroup = 15033,
        controlView = 1125,
        controlScan = 1044,
        controlPause = 1050,
        controlStop = 1035,
        controlDecimation = 15003,
        controlPitch = 15001,
        controlMeasuredFrequency = 15011,
        controlFrequency = 15004,
        controlIndex = 15010,
        controlOptimizedFrequency = 1042,
        controlRectangle = 15021,
        controlLasso = 15023,
        controlSelectInside = 15025,
        controlSelectOutside = 15031,
        controlAxesGroup = 15061,
    };
    static constexpr int kTemplate = 15005;
    static constexpr int kAxesPanelWidth = 132; // pixels the hidden axes panel takes off the window
    static constexpr int kMinimumWidth = 312;
    static constexpr int kMinimumHeight = 380;
    // The axis value fields, X to C, and their labels.
    static constexpr int kAxisFields[6] = {15051, 15052, 15053, 15054, 15055, 15060};
    static constexpr int kAxisLabels[6] = {15062, 15063, 15064, 15065, 15070, 15071};
    static constexpr const char* kOptimizedFrequency = "OPTIMIZED_FREQUENCY";

    // `command` owns the run state; the caller shall guarantee that it outlives this window.
    CQD_DialogScanning(QWidget* parent, CQD_CmdScan* command);
    ~CQD_DialogScanning() override;

    CQD_DialogViewPositioning* View() const { return m_View; }
    const CQD_Matrix& WindowMatrix() const { return m_Matrix; }
    bool Scanning() const { return m_Scanning; }

    // The window's command handlers (buttons, client commands posted as 1044, 1050, 1035).
    void OnCommand(int id) override;
    void Scan();
    void Pause();
    void Stop();
    // The frequencies below the scanner's maximum; the sensor's `Frequency` setting chooses one, or the
    // optimized frequency.
    void FillFrequencyList();
    // The line-rate meter's value (lines per second) in the measured frequency field.
    void ShowFrequency(int rate);
    // Each axis value (X to C) that differs from the one shown last, with "%4.6f".
    void ShowAxes(const double axes[6]);
    // The stripes of view list 0 and the points: -1 recounts the valid points, else adds the increment.
    void UpdateCounts(int32_t pointIncrement);
    // Stores "OPTIMIZED_FREQUENCY" or the selected frequency as the sensor's `Frequency`.
    void StoreFrequencySetting();
    // "QDSphere_Arm.cwq" in the scanner family's data folder (the bare name when it has none).
    static QString GetArmSphereFileName();

    // Where each control goes for a client area of cx by cy pixels (the view also gets its size).
    struct Placement {
        int id;
        QPoint at;
    };
    std::vector<Placement> Layout(int cx, int cy, bool axesShown) const;
    // The smallest client area in which the right column and its texts fit.
    QSize NeededSize() const;

protected:
    bool OnInitDialog() override;
    void RetranslateUi() override;
    void OnOK() override { Scan(); }
    void OnCancel() override { Stop(); }
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The right column's measures: the layout's pixels, grown where the texts (language, font size) need it.
    struct Column {
        int fieldX, fieldWidth, fieldHeight, labelHeight, row, indexY, pitchY, optimizedY, buttonsY, groupBottom,
            axesButtonY, axesButtonWidth, statusHeight, groupWidth, axisFieldX;
    };
    Column MeasureColumn() const;
    void buildControls();
    void optimizedFrequencyChanged();
    void toggleAxes();
    void selectTool(int id);
    void onTimer();
    void setPressed(int id, bool pressed);
    void enable(std::initializer_list<int> ids, bool on);
    void setShown(std::initializer_list<int> ids, bool on);
    bool armMode() const;
    bool bothAcquisitionKinds() const { return m_SynchronousSupported && m_AsynchronousSupported; }

    CQD_CmdScan* m_Command; // the caller shall guarantee that the command outlives the window
    CQD_DialogViewPositioning* m_View = nullptr;
    QComboBox* m_Decimation = nullptr;
    QComboBox* m_Frequency = nullptr;
    QComboBox* m_Index = nullptr;
    QLineEdit* m_Pitch = nullptr;
    QLineEdit* m_Measured = nullptr;
    QCheckBox* m_Optimized = nullptr;
    QPushButton* m_AxesButton = nullptr;
    QLineEdit* m_Axes[6] = {};
    QTimer* m_Timer = nullptr;
    std::unique_ptr<CQD_CmdSetup> m_Setup;
    CQD_Matrix m_Matrix;
    double m_ShownAxes[6];
    int m_Stripes = 0;
    int64_t m_Points = 0;
    bool m_Scanning = false;
    bool m_AxesShown = false;
    bool m_SkipLayout = false;
    bool m_SynchronousSupported = false;
    bool m_AsynchronousSupported = false;
};
