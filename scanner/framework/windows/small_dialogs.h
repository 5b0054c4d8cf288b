// The framework's small dialogs: scanner properties, DPX file choice, message with details, out of date, error box.
#pragma once

#include "framework/ui/dialog.h"

#include <QBasicTimer>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CQD_ScannerBase;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

// "Scanner properties": the plug-in fills the texts and flags, runs it modally and reads the flags
// back after OK. The temperature follows the device every 2 s; the LED box acts at once; "Production"
// opens the production dialog and shows only in production mode (or after F12 in the dialog).
class CQD_DialogScannerProperties : public CQD_Dialog {
public:
    enum Id {
        idModel = 11021,
        idSerial = 11022,
        idDate = 11023,
        idFirmware = 11024,
        idSoftware = 11027,
        idApi = 11029,
        idBoard = 11030,
        idTemperature = 11031,
        idContinuous = 1331,
        idLed = 11041,
        idProduction = 11019,
        idOK = 1
    };
    static constexpr int kTemperatureTimer = 1;
    static constexpr int kTemperaturePeriodMs = 2000;

    // One read-only text of the dialog: its edit's id and its label, in the order shown.
    struct Row {
        int id;
        const char* label;
    };

    // The application outlives the dialog.
    CQD_DialogScannerProperties(CQD_ScannerBase& application, QWidget* parent);

    void SetProperties(const QString& model, const QString& serial, const QString& date, const QString& firmware,
                       const QString& software, const QString& api, const QString& board, bool allowContinuous,
                       bool led, const QString& temperature);
    bool AllowContinuous() const { return m_AllowContinuous; }
    bool Led() const { return m_Led; }
    // The timer's tick: the temperature field gets TemperatureText().
    void OnTimer();

protected:
    // A plug-in line's own texts: `rows` in the order shown, the temperature's edit among them.
    CQD_DialogScannerProperties(CQD_ScannerBase& application, QWidget* parent, const std::vector<Row>& rows,
                                int temperatureId);
    // The texts by edit id, and the two flags.
    void SetTexts(std::vector<std::pair<int, QString>> texts, bool allowContinuous, bool led);
    // The device's two temperatures, or "Not available" without a device or a reading.
    virtual QString TemperatureText();

    bool OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CQD_ScannerBase& m_Application; // outlives the dialog
    int m_TemperatureId;
    std::vector<std::pair<int, QString>> m_Texts; // by edit id
    bool m_AllowContinuous = false;
    bool m_Led = false;
    QBasicTimer m_Timer;
};

// The properties of a line whose control unit and head each carry an FPGA and a firmware: model,
// serial number, calibration date, the control unit's FPGA and firmware versions, the head's FPGA
// and firmware versions, the API and board versions, and one temperature that `temperature` reads
// every 2 s (kNoTemperature, or an empty function: "Not available").
class CQD_DialogFirmwareProperties : public CQD_DialogScannerProperties {
public:
    enum Id {
        idModel = 11021,
        idSerial = 11022,
        idDate = 11023,
        idEcuFpga = 11025,
        idEcuFirmware = 11038,
        idSensorFpga = 11037,
        idSensorFirmware = 11028,
        idApi = 11024,
        idBoard = 11026,
        idTemperature = 11042
    };
    static constexpr double kNoTemperature = -1000.0;
    // The application outlives the dialog; `title` is its caption.
    CQD_DialogFirmwareProperties(CQD_ScannerBase& application, QWidget* parent, const QString& title,
                                 std::function<double()> temperature);
    // The texts by edit id (the ten above but the temperature's) and the two flags; the temperature
    // is read at once.
    void SetProperties(std::vector<std::pair<int, QString>> texts, bool allowContinuous, bool led);
    // "major.minor" of a version held as major << 8 | minor; "Not available" when it was not read.
    static QString VersionText(uint16_t version, bool read = true);

protected:
    QString TemperatureText() override;

private:
    std::function<double()> m_Temperature;
};

// "Sélection du fichier DPX": the ".dpx" files of the calibration folder, oldest first, after "Aucun".
class CQD_DialogSelectDeadPixelsFile : public CQD_Dialog {
public:
    enum Id {
        idList = 11025,
        idOK = 1
    };
    explicit CQD_DialogSelectDeadPixelsFile(QWidget* parent = nullptr);
    // The chosen file name; empty for "Aucun" (or before OK).
    const QString& ChosenFile() const { return m_Chosen; }
    QListWidget* List() const { return m_List; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // The first entry ("Aucun" in French) follows the language.
    void RetranslateUi() override;

private:
    QListWidget* m_List = nullptr;
    QPushButton* m_OK = nullptr;
    QString m_Chosen;
};

// A message with collapsible details ("Calibration"): collapsed, the window shows the message alone.
class CQD_DialogMsgDetail : public CQD_Dialog {
public:
    enum Id {
        idMessage = 1066,
        idDetail = 1074,
        idDetails = 1384,
        idIcon = 5002,
        idOK = 1
    };
    CQD_DialogMsgDetail(QWidget* parent, bool saveMode);

    void SetMessage(const QString& message) { m_Message = message.left(256); }
    void SetDetail(const QString& detail) { m_Detail = detail; }
    void SetOKEnabled(bool enabled) { m_OKEnabled = enabled; }
    // "Details": expands or collapses, keeping the window's position.
    void OnDetails();
    bool Expanded() const { return m_Expanded; }
    QRect FullRect() const { return m_FullRect; }

protected:
    bool OnInitDialog() override;

private:
    QString m_Message;
    QString m_Detail;
    bool m_Expanded = false;
    bool m_OKEnabled = true;
    bool m_SaveMode;
    QRect m_FullRect;
};

// "Warning": the calibration's validity; OK closes with OK, "Remind me later" with Cancel.
class CQD_DialogCalibrationOutOfDate : public CQD_Dialog {
public:
    enum Id {
        idMessage = 11025,
        idOK = 1,
        idLater = 2
    };
    explicit CQD_DialogCalibrationOutOfDate(QWidget* parent = nullptr);
    void SetMessage(const QString& message) { m_Message = message; }
    // String 8 (valid until `date`) or 9 (expired since `date`).
    static QString Message(bool expired, const QString& date);

protected:
    bool OnInitDialog() override;

private:
    QString m_Message;
};

// "Scanner error": a message and a progress bar that advances every 10 ms for `duration`; its owner
// closes it.
class CQD_DialogError : public CQD_Dialog {
public:
    enum Id {
        idProgress = 11016,
        idMessage = 11017
    };
    explicit CQD_DialogError(QWidget* parent = nullptr);
    void SetMessage(const QString& message) { m_Message = message; }
    void SetDuration(int milliseconds) { m_Duration = milliseconds; }
    // One tick of the timer.
    void OnTimer();
    QProgressBar* Progress() const { return m_Progress; }

protected:
    bool OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString m_Message;
    int m_Duration = 0;
    QProgressBar* m_Progress = nullptr;
    QBasicTimer m_Timer;
};
