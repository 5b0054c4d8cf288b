// CPellixVideoSetupDialog: the framework's video set-up with the PellixII integration area (high-contrast modes, second trackbar).
#pragma once

#include "scanner/framework/windows/dialog_video_setup.h"

class QPushButton;
class QFrame;

// The camera view of the two models: the near depth-of-field line at (f x DepthOfField + 100 - f) / 200
// of the corner span (f 75 on the P2-80, 20 on the P2-120), and points without colours of their own in
// blue on the P2-80, red on the P2-120.
class CPellixCameraView : public CQD_DialogViewCamera {
public:
    // `video` as the framework's view takes it.
    CPellixCameraView(const VideoParameters& video, bool p2_80, QWidget* parent);

protected:
    double DepthBandReach() const override { return m_P2_80 ? 75 : 20; }
    void PointColour(double rgb[3]) const override;

private:
    bool m_P2_80;
};

// With "Automatic" and "Contrasted" both on, the integration area edits the record's high-contrast
// fields: the mode button 11036 steps HC_BlackOrWhite 0 (black frames), 1 (white), 2 (both in turn);
// in mode 2 the integration trackbar and the second trackbar 11050 are the black and white
// integration indexes, in modes 0 and 1 the laser-area ceiling (position x 200) and threshold
// (position x 10). Otherwise the integration trackbar is the index 0..14 of the exposure table and the
// second one is hidden. Everything runs on the host's thread; nothing is sent to the device for the
// high-contrast fields: the device layer reads them from the record on each frame.
class CPellixVideoSetupDialog : public CQD_DialogVideoSetup {
public:
    enum Id {
        idSecondIntegrationBar = 11050,
        idHighContrastMode = 11036,
        idBlackArea = 11076,
        idWhiteArea = 11077
    };
    // The mode button's pictures, by mode: 11021 black, 11022 white, 11020 both.
    static constexpr int kModeIcon[3] = {11021, 11022, 11020};

    CPellixVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command, QWidget* parent);

    void UpdateAqcState() override;
    void OnHighContrastMode();
    // The picture id the mode button shows now.
    int ModeIcon() const { return m_ModeIcon; }

protected:
    bool OnInitDialog() override;
    void OnIntegrationScroll(int action) override;
    void OnContrasted() override;
    CQD_DialogViewCamera* CreateCameraView() override;
    CQD_String DefaultSensorTitle() const override { return CQD_String(u"PellixII P2-120"); }

private:
    bool HighContrastShown() const;
    void LayOutIntegration();
    void OnSecondScroll();
    void Store(VideoParameters p);

    QPushButton* m_Mode = nullptr; // child controls: deleted with the dialog
    QFrame* m_Black = nullptr;
    QFrame* m_White = nullptr;
    int m_ModeIcon = kModeIcon[2];
};
