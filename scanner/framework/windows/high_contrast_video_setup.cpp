// The high-contrast exposure editor of the video set-up: the mode button, the second trackbar and what both trackbars edit.
#include "scanner/framework/windows/high_contrast_video_setup.h"

#include "framework/icons/icon_set.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/video_parameters.h"
#include "framework/ui/translated_text.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QSlider>

#include <tuple>

namespace {

// Highest integration index. It ends the range of both trackbars in mode 2 and of the plain
// exposure index.
constexpr int kLastIndex = 14;
// Record units for one trackbar step. The top positions give 20 x 200 = 4000 and 50 x 10 = 500, so
// both products fit the record's 16-bit fields.
constexpr int kCeilingStep = 200, kThresholdStep = 10;

// The trackbars are handled as QAbstractSlider, which has no tick marks. The cast reaches
// QSlider's interval, and a control of another class is left as it is.
void Ticks(QAbstractSlider* slider, int interval)
{
    if (auto* s = qobject_cast<QSlider*>(slider))
        s->setTickInterval(interval);
}

} // namespace

// The added controls are placed from the base dialog's integration trackbar and start hidden.
// Their ranges, values and visibility wait for OnInitDialog, because a virtual call made here
// would not reach a derived class's LayOutPlainIntegration.
CQD_HighContrastVideoSetupDialog::CQD_HighContrastVideoSetupDialog(CQD_ScannerBase& application,
                                                                   CQD_CmdVideoSetup& command, QWidget* parent,
                                                                   const CameraViewStyle& cameraStyle)
    : CQD_DialogVideoSetup(application, command, parent, cameraStyle)
{
    QAbstractSlider* main = Slider(idIntegrationBar);
    auto* second = new QSlider(Qt::Vertical, main->parentWidget());
    // The id matters because the layout and edit methods find this trackbar with
    // Slider(idSecondIntegrationBar), not through a member.
    SetControlId(second, idSecondIntegrationBar);
    second->setGeometry(main->geometry().translated(34, 0));
    second->setInvertedAppearance(true); // index 0 at the top, as the main one
    second->setTickPosition(QSlider::TicksBelow);
    second->setPageStep(2);
    second->hide();
    // actionTriggered comes from the user's moves and not from setValue, so filling in the
    // trackbar from the record does not write the record again.
    connect(second, &QSlider::actionTriggered, this, [this] { OnSecondScroll(); });
    m_Mode = new QPushButton(main->parentWidget());
    SetControlId(m_Mode, idHighContrastMode);
    m_Mode->setGeometry(main->geometry().x(), main->geometry().bottom() + 4, 64, 24);
    m_Mode->hide();
    connect(m_Mode, &QPushButton::clicked, this, [this] { OnHighContrastMode(); });
    // The tuples hold the addresses of the two members, so each new frame is stored in m_Black or
    // m_White as the loop creates it.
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
    // Black stands above the main trackbar and white above the second, matching the fields they
    // edit in mode 2. Each mark ends 2 pixels above its trackbar.
    m_Black->setGeometry(main->geometry().x(), main->geometry().y() - 12, 30, 10);
    m_White->setGeometry(second->geometry().x(), second->geometry().y() - 12, 30, 10);
}

bool CQD_HighContrastVideoSetupDialog::OnInitDialog()
{
    const bool result = CQD_DialogVideoSetup::OnInitDialog();
    // Runs after the base set-up, so the high-contrast state has the last word on the integration
    // area.
    LayOutIntegration();
    return result;
}

bool CQD_HighContrastVideoSetupDialog::HighContrastShown() const
{
    return Record().AutoSettings && Record().HighContrast;
}

void CQD_HighContrastVideoSetupDialog::Store(const VideoParameters& p)
{
    Application().StoreVideoParameter(kVideoParameterWholeRecord, p);
}

// Called with both trackbars' signals blocked. An override that uses the second trackbar must show
// it itself, since LayOutIntegration shows it only for the editor.
void CQD_HighContrastVideoSetupDialog::LayOutPlainIntegration(QAbstractSlider* main, QAbstractSlider* second)
{
    main->setRange(0, kLastIndex);
    main->setValue(Record().IntegrationTime);
    second->hide();
}

// Rebuilds the whole integration area from the record and writes nothing back, so it can follow
// each change of mode or check box.
void CQD_HighContrastVideoSetupDialog::LayOutIntegration()
{
    QAbstractSlider* main = Slider(idIntegrationBar);
    QAbstractSlider* second = Slider(idSecondIntegrationBar);
    const VideoParameters& v = Record();
    const bool hc = HighContrastShown();
    // The mode indexes the three-entry icon tables below, so a larger value in the record, such as
    // 7, is taken as 2.
    const uint8_t mode = v.HCBlackOrWhite <= 2 ? v.HCBlackOrWhite : 2;
    // Both trackbars edit something in every high-contrast mode; without it only manual settings.
    const bool enable = !v.AutoSettings || v.HighContrast;
    // Holds back the signals that the new ranges and values would send, until the function
    // returns.
    QSignalBlocker blockMain(main), blockSecond(second);
    main->setEnabled(enable);
    second->setEnabled(enable);
    if (hc && mode == 2) {
        main->setRange(0, kLastIndex);
        second->setRange(0, kLastIndex);
        Ticks(main, 2);
        Ticks(second, 2);
        main->setValue(v.HCIntegrationTimeBlack);
        second->setValue(v.HCIntegrationTimeWhite);
    } else if (hc) {
        // The range must be set before the value, which is clamped to the current range: a
        // threshold position of 40 would be cut to 14 if the index range were still in place.
        main->setRange(0, 20);
        second->setRange(0, 50);
        Ticks(main, 2);
        Ticks(second, 5);
        // Integer division rounds down to a step: a ceiling of 1850 shows as position 9. The
        // record keeps 1850 until the user moves the trackbar.
        main->setValue(v.HCLaserAreaCeiling / kCeilingStep);
        second->setValue(v.HCLaserAreaThreshold / kThresholdStep);
        if (OnlyTheModesAreaBar()) {
            main->setEnabled(enable && mode == 0);
            second->setEnabled(enable && mode == 1);
        }
    } else {
        Ticks(main, 2);
        Ticks(second, 2);
        LayOutPlainIntegration(main, second);
    }
    if (hc)
        second->show();
    m_Mode->setVisible(hc);
    m_Black->setVisible(hc);
    m_White->setVisible(hc);
    m_ModeIcon = kModeIcon[mode];
    // The mode's picture: black frames, white frames, or both in turn; its name stays as the tool tip.
    static constexpr QD_IconName kModePicture[3] = {QD_IconName::contrastBlack, QD_IconName::contrastWhite,
                                                    QD_IconName::contrastBoth};
    QD_SetIconButton(m_Mode, kModePicture[mode], QSize(20, 20));
    QD_SetTranslatedText(m_Mode, "CQD_DialogVideoSetup",
                         mode == 0   ? QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Black")
                         : mode == 1 ? QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "White")
                                     : QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "B + W"));
    m_Mode->setEnabled(enable);
    // Comes last so that an override can adjust the finished layout. Signals of both trackbars are
    // still blocked here.
    AfterIntegrationLayout(hc, mode);
}

void CQD_HighContrastVideoSetupDialog::UpdateAqcState()
{
    CQD_DialogVideoSetup::UpdateAqcState();
    LayOutIntegration();
}

void CQD_HighContrastVideoSetupDialog::OnContrasted()
{
    if (Check(idContrasted)->isChecked()) {
        // The copy is taken and stored before the base handler runs. Stored afterwards, it would
        // overwrite whatever that handler had changed in the record.
        VideoParameters p = Record();
        p.HCBlackOrWhite = 2; // both kinds of frame, in turn
        Store(p);
    }
    CQD_DialogVideoSetup::OnContrasted();
    LayOutIntegration();
}

void CQD_HighContrastVideoSetupDialog::OnHighContrastMode()
{
    VideoParameters p = Record();
    // Steps 0, 1, 2 and back to 0. An out-of-range 7 becomes 8 and so 0, and 255 wraps to 0 in the
    // cast.
    const int next = uint8_t(p.HCBlackOrWhite + 1);
    p.HCBlackOrWhite = uint8_t(next > 2 ? 0 : next);
    Store(p);
    LayOutIntegration();
    SelectCustomPreset(false);
}

void CQD_HighContrastVideoSetupDialog::OnIntegrationScroll(int action)
{
    // The editor needs no action code, because it reads the trackbar's position itself.
    if (HighContrastShown())
        EditHighContrast(true);
    else
        OnPlainIntegrationScroll(action);
}

void CQD_HighContrastVideoSetupDialog::OnSecondScroll()
{
    if (HighContrastShown())
        EditHighContrast(false);
    else
        OnPlainSecondScroll();
}

void CQD_HighContrastVideoSetupDialog::EditHighContrast(bool first)
{
    // While actionTriggered is being handled, sliderPosition already holds the new position but
    // value still holds the old one.
    const int position = Slider(first ? int(idIntegrationBar) : int(idSecondIntegrationBar))->sliderPosition();
    VideoParameters p = Record();
    // The mode chooses the pair of fields. At position 7 the first trackbar stores index 7 in mode
    // 2, but a ceiling of 1400 in modes 0 and 1.
    if (p.HCBlackOrWhite == 2)
        (first ? p.HCIntegrationTimeBlack : p.HCIntegrationTimeWhite) = uint8_t(position);
    else if (first)
        p.HCLaserAreaCeiling = uint16_t(position * kCeilingStep);
    else
        p.HCLaserAreaThreshold = uint16_t(position * kThresholdStep);
    Store(p);
    SelectCustomPreset(false);
}
