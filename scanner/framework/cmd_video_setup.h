// CQD_CmdVideoSetup: the "ScannerVideoSetup" command that opens the video set-up dialog and feeds it lines.
#pragma once

#include "framework/ui/command.h"
#include "framework/ui/dialog.h"

#include <QPointer>

#include <functional>

class CQD_ScannerBase;
struct LaserLineProfile;

// The statistics block of one line shown by the video set-up dialog.
struct VideoLineStatistics {
    double meanWidth = 0;
    double meanIntensity = 0;
    uint32_t rejectedCount = 0;
    double meanPosition = 0;
};

// What the command needs of the video set-up dialog; the dialog itself belongs to each plug-in line.
class CQD_VideoSetupDialogBase : public CQD_Dialog {
public:
    using CQD_Dialog::CQD_Dialog;
    // 2 for the layout byte 0, 1 otherwise.
    virtual void LayOut(int layout) = 0;
    // A line with valid points (null: none) and its statistics; the dialog copies what it keeps.
    virtual void ShowLine(const LaserLineProfile* line, const VideoLineStatistics& statistics) = 0;
    // A record the device delivered (null: none) while the dialog is visible: by default its
    // statistics block and, when it has valid points, the line, through ShowLine. A plug-in line
    // whose records hold more than one imager reads them itself.
    virtual void ShowRecord(const LaserLineProfile* record);
    // Whether a record of this message code is one the dialog shows (every code by default); a
    // record of another code is left to the other commands.
    virtual bool ShowsRecordCode(intptr_t) const { return true; }
    virtual void EnableSensorControls(bool enable) = 0;
    virtual void UpdateStatus(uint8_t, uint8_t, uint8_t) {}
};

class CQD_CmdVideoSetup : public CQD_CmdDlg {
public:
    // Builds the dialog for the command with its parent; null when it cannot be built.
    using DialogFactory = std::function<CQD_VideoSetupDialogBase*(CQD_CmdVideoSetup& command, QWidget* parent)>;

    CQD_CmdVideoSetup(CQD_ScannerBase& application, DialogFactory factory);

    void OnEnd() override;
    // 1 when the dialog is open; 0 when the sensor is off, cannot be connected or the dialog could not be built.
    int Run(CommandArguments* arguments) override;
    void End() override {}
    int IsReady() override;
    bool OnLaserLine(void* record, intptr_t value) override;
    bool OnVideoSetup(intptr_t, intptr_t) override { return true; }

    void EnableDialogControls(bool enable);
    QWidget* DialogWindow() const;
    void UpdateStatus(uint8_t a, uint8_t b, uint8_t c);

    void SetShowFlag(uint8_t show) { m_Show = show; }
    void SetLayout(uint8_t layout) { m_Layout = layout; }
    // A busy dialog clears the flag so that the frame window is not closed under it.
    void SetReady(bool ready) { m_Ready = ready ? 1 : 0; }
    CQD_VideoSetupDialogBase* Dialog() const { return m_VideoDialog.data(); }

private:
    CQD_ScannerBase& m_Application;
    DialogFactory m_Factory;
    QPointer<CQD_VideoSetupDialogBase> m_VideoDialog; // the dialog frees itself when closed
    uint8_t m_Show = 1;
    uint8_t m_Layout = 0;
    uint8_t m_Ready = 1;
};
