// CQD_DialogArmTouchProbeCalibration: the probe-calibration window, by sphere and by pivoting in a seat.
#pragma once

#include <QCoreApplication>
#include "core/generic_touch_probe_dialog.h"

#include <optional>

class CQD_CmdArmTouchProbe;
class CQD_TouchProbe;
class QComboBox;
class QLineEdit;
class QPushButton;

class CQD_DialogArmTouchProbeCalibration : public CQD_GenericTouchProbeDialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogArmTouchProbeCalibration)

public:
    static constexpr int kTemplateId = 903;
    enum ControlId {
        IDC_PROBE_LIST = 915,
        IDC_X = 15051,
        IDC_Y = 15052,
        IDC_Z = 15053,
        IDC_DIAMETER = 1074,
        IDC_SIGMA = 1075,
        IDC_SPHERE_DIAMETER = 913,
        IDC_SPHERE_START = 907,
        IDC_SPHERE_STOP = 914,
        IDC_HOLE_START = 1081,
        IDC_HOLE_STOP = 1080,
        IDC_SAVE = 1010,
        IDC_ADD = 1024,
        IDC_DELETE = 16048,
        IDC_HELP = 1030,
        IDC_CLOSE = 1,
    };
    // errorCode after a calculation that found no result.
    static constexpr int kCalculationFailed = 60;
    // A sigma shown as "?": the probe was never calibrated.
    static constexpr double kSigmaNotCalibrated = 1000000.0;

    // `command` owns the window's positions; the caller shall guarantee that the pointer remains valid
    // as long as the window exists.
    CQD_DialogArmTouchProbeCalibration(QWidget* parent, CQD_CmdArmTouchProbe* command);

    void OnPointAdded() override { ++m_PointCount; }
    bool SpareProbeQuery() override { return false; }
    // Cuts the last position's line off the message box.
    bool DeleteLastPoint(bool flag) override;

    // The two methods, as their Start and Stop buttons run them. The ends send client callbacks 61 and
    // 63, compute on the recorded positions and set ErrorCode() to 60 when no result is found.
    void BeginBySphere();
    void EndBySphere();
    void BeginByHole();
    void EndByHole();
    void OnProbeSelected();
    // Stores the calibration shown into the selected probe.
    void OnSave();
    // Add... (the new-probe dialog) and Delete (the selected probe) change the list, initialise the window
    // again and enable Save; both need probe editing allowed.
    void AddProbe();
    void DeleteProbe();
    // The steps of a calibration on a sphere, in a box.
    void ShowHelp();

    int ErrorCode() const { return m_ErrorCode; }
    int PointCount() const { return m_PointCount; }
    CQD_TouchProbe* CurrentProbe() const { return m_CurrentProbe; }
    bool SaveEnabled() const;

protected:
    bool OnInitDialog() override;
    // OK, Close and Cancel: ends a running method, asks before losing an unsaved result, stores the sphere
    // diameter, sends client callbacks 64 and 65 and closes.
    void OnOK() override;
    void OnCancel() override { OnOK(); }

private:
    struct Result {
        double x, y, z, sigma;
    };
    void ShowResult(const Result& result);
    void EnableStarts(bool enable);
    // The Start buttons off, `stop` on; with a probe selected the command records positions in `mode`
    // and the client hears `callback` with the probe's triggered flag.
    void StartMethod(QPushButton* stop, int mode, uint8_t callback);
    void SendClient(uint8_t code, const void* data, int32_t size);
    void FailCalculation();
    // The sphere diameter field as a number: 24.999 when it does not read as one.
    double SphereDiameter() const;

    CQD_CmdArmTouchProbe* m_Cmd;
    QComboBox* m_ProbeList;
    QLineEdit* m_Fields[5];  // X, Y, Z, diameter, sigma
    QLineEdit* m_SphereDiameter;
    QPushButton* m_SphereStart;
    QPushButton* m_SphereStop;
    QPushButton* m_HoleStart;
    QPushButton* m_HoleStop;
    QPushButton* m_Save;
    QPushButton* m_Add;
    QPushButton* m_Delete;
    int m_PointCount = 0;
    CQD_TouchProbe* m_CurrentProbe = nullptr; // the link's list owns it
    bool m_ProbesChanged = false;
    int m_ErrorCode = 0;
    bool m_HoleRunning = false;
    bool m_SphereRunning = false;
    // The last calculation's values exactly (the fields show three decimals).
    std::optional<Result> m_Result;
};
