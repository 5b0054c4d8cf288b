// The PellixII video set-up's integration area: the high-contrast mode button, the two trackbars and what they edit.
#include "scanner/pxii/pxii_video_setup.h"

#include "scanner/pxii/pxii_windows.h"

#include "framework/config/config_settings.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/windows/scanner_device.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int kLastIndex = 14;
constexpr int kCeilingStep = 200, kThresholdStep = 10;

} // namespace

CPellixCameraView::CPellixCameraView(const VideoParameters& video, bool p2_80, QWidget* parent)
    : CQD_DialogViewCamera(video, PellixCameraStyle(), parent), m_P2_80(p2_80)
{
}

void CPellixCameraView::PointColour(double rgb[3]) const
{
    if (m_P2_80)
        rgb[0] = 0, rgb[1] = 0.4, rgb[2] = 1;
    else
        rgb[0] = 1, rgb[1] = 0, rgb[2] = 0;
}

CQD_DialogViewCamera* CPellixVideoSetupDialog::CreateCameraView()
{
    return new CPellixCameraView(Record(), Application().Calibration().m_ModelNumber == 11, this);
}

CPellixVideoSetupDialog::CPellixVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command,
                                                 QWidget* parent)
    : CQD_DialogVideoSetup(application, command, parent, PellixCameraStyle())
{
    QAbstractSlider* main = Slider(idIntegrationBar);
    auto* second = new QSlider(Qt::Vertical, main->parentWidget());
    SetControlId(second, idSecondIntegrationBar);
    second->setGeometry(main->geometry().translated(34, 0));
    second->setTickPosition(QSlider::TicksBelow);
    second->setPageStep(2);
    second->hide();
    connect(second, &QSlider::actionTriggered, this, [this] { OnSecondScroll(); });
    m_Mode = new QPushButton(main->parentWidget());
    SetControlId(m_Mode, idHighContrastMode);
    m_Mode->setGeometry(main->geometry().x(), main->geometry().bottom() + 4, 64, 24);
    m_Mode->hide();
    connect(m_Mode, &QPushButton::clicked, this, [this] { OnHighContrastMode(); });
    for (auto [frame, id, colour] :
         {std::tuple{&m_Black, int(idBlackArea), Qt::black}, std::tuple{&m_White, int(idWhiteArea), Qt::white}}) {
        *frame = new QFrame(main->parentWidget());
        SetControlId(*frame, id);
        (*frame)->setAutoFillBackground(true);
        QPalette palette = (*frame)->palette();
        palette.setColor(QPalette::Window, colour);
        (*frame)->setPalette(palette);
        (*frame)->hide();
    }
    m_Black->setGeometry(main->geometry().x(), main->geometry().y() - 12, 30, 10);
    m_White->setGeometry(second->geometry().x(), second->geometry().y() - 12, 30, 10);
}

bool CPellixVideoSetupDialog::OnInitDialog()
{
    const bool result = CQD_DialogVideoSetup::OnInitDialog();
    LayOutIntegration();
    return result;
}

bool CPellixVideoSetupDialog::HighContrastShown() const { return Record().AutoSettings && Record().HighContrast; }

void CPellixVideoSetupDialog::Store(VideoParameters p)
{
    Application().StoreVideoParameter(kVideoParameterWholeRecord, p);
}

void CPellixVideoSetupDialog::LayOutIntegration()
{
    QAbstractSlider* main = Slider(idIntegrationBar);
    QAbstractSlider* second = Slider(idSecondIntegrationBar);
    const VideoParameters& v = Record();
    const bool hc = HighContrastShown();
    const uint8_t mode = v.HCBlackOrWhite <= 2 ? v.HCBlackOrWhite : 2;
    QSignalBlocker blockMain(main), blockSecond(second);
    if (hc && mode == 2) {
        main->setRange(0, kLastIndex);
        second->setRange(0, kLastIndex);
        main->setValue(v.HCIntegrationTimeBlack);
        second->setValue(v.HCIntegrationTimeWhite);
    } else if (hc) {
        main->setRange(0, 20);
        second->setRange(0, 50);
        main->setValue(v.HCLaserAreaCeiling / kCeilingStep);
        second->setValue(v.HCLaserAreaThreshold / kThresholdStep);
    } else {
        main->setRange(0, kLastIndex);
        main->setValue(v.IntegrationTime);
    }
    second->setVisible(hc);
    m_Mode->setVisible(hc);
    m_Black->setVisible(hc);
    m_White->setVisible(hc);
    m_ModeIcon = kModeIcon[mode];
    m_Mode->setText(mode == 0       ? QStringLiteral("Black")
                        : mode == 1 ? QStringLiteral("White")
                                    : QStringLiteral("B + W"));
    // Both trackbars edit something in every high-contrast mode; without it only manual settings.
    const bool enable = !v.AutoSettings || v.HighContrast;
    main->setEnabled(enable);
    second->setEnabled(enable);
    m_Mode->setEnabled(enable);
}

void CPellixVideoSetupDialog::UpdateAqcState()
{
    CQD_DialogVideoSetup::UpdateAqcState();
    LayOutIntegration();
}

void CPellixVideoSetupDialog::OnContrasted()
{
    if (Check(idContrasted)->isChecked()) {
        VideoParameters p = Record();
        p.HCBlackOrWhite = 2; // both kinds of frame, in turn
        Store(p);
    }
    CQD_DialogVideoSetup::OnContrasted();
    LayOutIntegration();
}

void CPellixVideoSetupDialog::OnHighContrastMode()
{
    VideoParameters p = Record();
    const int next = uint8_t(p.HCBlackOrWhite + 1);
    p.HCBlackOrWhite = uint8_t(next > 2 ? 0 : next);
    Store(p);
    LayOutIntegration();
    SelectCustomPreset(false);
}

void CPellixVideoSetupDialog::OnIntegrationScroll(int)
{
    const int position = Slider(idIntegrationBar)->sliderPosition();
    VideoParameters p = Record();
    if (HighContrastShown()) {
        if (p.HCBlackOrWhite == 2)
            p.HCIntegrationTimeBlack = uint8_t(position);
        else
            p.HCLaserAreaCeiling = uint16_t(position * kCeilingStep);
        Store(p);
        SelectCustomPreset(false);
        return;
    }
    if (position == p.IntegrationTime)
        return;
    p.IntegrationTime = uint8_t(position);
    Store(p);
    if (Dev()) {
        Dev()->SetIntegrationTimeIndex(uint8_t(position));
        SelectCustomPreset(false);
        Application().NotifyNewFrequencies();
    }
}

void CPellixVideoSetupDialog::OnSecondScroll()
{
    const int position = Slider(idSecondIntegrationBar)->sliderPosition();
    VideoParameters p = Record();
    if (p.HCBlackOrWhite == 2)
        p.HCIntegrationTimeWhite = uint8_t(position);
    else
        p.HCLaserAreaThreshold = uint16_t(position * kThresholdStep);
    Store(p);
    SelectCustomPreset(false);
}
