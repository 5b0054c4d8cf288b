// CQD_HighContrastVideoSetupDialog: the video set-up with a second integration trackbar and the high-contrast exposure editor.
#pragma once

#include "scanner/framework/windows/dialog_video_setup.h"

class QFrame;
class QPushButton;

// With "Automatic" and "Contrasted" both on, the integration area edits the record's high-contrast
// fields: the mode button 11036 steps HCBlackOrWhite 0 (black frames), 1 (white), 2 (both in turn);
// in mode 2 the integration trackbar and the second trackbar 11050 are the black and white
// integration indexes (0..14), in modes 0 and 1 the laser-area ceiling (position x 200, 0..20) and
// threshold (position x 10, 0..50). Nothing is sent to the device for these fields: the device
// layer reads them from the record on each frame. Otherwise the two trackbars do what the plug-in
// line says (OnPlainIntegrationScroll, OnPlainSecondScroll, LayOutPlainIntegration). Both trackbars
// and the button are enabled when "Automatic" is off or "Contrasted" on. Host thread only.
class CQD_HighContrastVideoSetupDialog : public CQD_DialogVideoSetup {
public:
    enum Id {
        idSecondIntegrationBar = 11050,
        idHighContrastMode = 11036,
        idBlackArea = 11076,
        idWhiteArea = 11077
    };
    // The mode button's pictures, by mode: 11021 black, 11022 white, 11020 both.
    static constexpr int kModeIcon[3] = {11021, 11022, 11020};

    // As the framework's dialog.
    CQD_HighContrastVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command, QWidget* parent,
                                     const CameraViewStyle& cameraStyle);

    void UpdateAqcState() override;
    void OnHighContrastMode();
    // The picture id the mode button shows now.
    int ModeIcon() const { return m_ModeIcon; }

protected:
    bool OnInitDialog() override;
    void OnIntegrationScroll(int action) override;
    void OnContrasted() override;
    // Outside the editor: a move of the integration trackbar (by default the framework's exposure
    // index) and of the second one (by default nothing: it is hidden).
    virtual void OnPlainIntegrationScroll(int action) { CQD_DialogVideoSetup::OnIntegrationScroll(action); }
    virtual void OnPlainSecondScroll() { }
    // Outside the editor: the two trackbars' ranges, values and visibility (by default the exposure
    // index 0..14 and the second trackbar hidden).
    virtual void LayOutPlainIntegration(QAbstractSlider* main, QAbstractSlider* second);
    // In modes 0 and 1 only the trackbar of the mode's own field is enabled (else both).
    virtual bool OnlyTheModesAreaBar() const { return false; }
    // After each layout of the integration area: whether the editor is shown, and its mode.
    virtual void AfterIntegrationLayout(bool editor, int mode) { (void)editor, (void)mode; }
    // "Automatic" and "Contrasted" both on in the record.
    bool HighContrastShown() const;
    void LayOutIntegration();
    void Store(const VideoParameters& p);

private:
    void OnSecondScroll();
    // The editor's field of the first (else the second) trackbar takes its position.
    void EditHighContrast(bool first);

    QPushButton* m_Mode = nullptr; // child controls: deleted with the dialog
    QFrame* m_Black = nullptr;
    QFrame* m_White = nullptr;
    int m_ModeIcon = kModeIcon[2];
};
