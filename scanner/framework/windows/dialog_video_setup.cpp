// The video set-up dialog: its controls, opening and showing, statistics, watchdog, layouts and host callbacks.
#include "scanner/framework/windows/dialog_video_setup.h"

#include "framework/calibration/calibration.h"
#include "framework/ui/grow_to_texts.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/icons/icon_set.h"
#include "framework/scandata/rwq_stripe.h"
#include "platform/clock.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/windows/scanner_device.h"
#include "framework/ui/translated_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cstring>

namespace {

// Shows the laser line live while the user changes the video settings. The constructor places the
// controls; OnInitDialog adds the camera view and the model's ranges, and OnShown picks the sensor
// window and preset and starts acquisition. From then on each line arrives in ShowLine, feeds the
// statistics and the camera view, and leads to the request for the next one. A timer watches for
// acquisition coming to a stop. The settings themselves live in the application object, and the
// controls are found again by their ids.
constexpr int kMargin = 14;
constexpr int kMinThreshold = 2;
constexpr int kMaxThreshold = 255;

// Indexed by the laser power level, 0 to 6. The macro marks a text for translation and returns it
// unchanged; the percentages need none.
const char* const kLaserPowerTexts[7] = {
    QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Standby"), "25%", "40%", "55%", "70%", "85%", "100%"};
const char* const kHardwareFilterTexts[5] = {
    QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "None"), QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Light"),
    QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Medium 1"), QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Medium 2"),
    QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "High")};
const char* const kNoiseTexts[4] = {
    QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "None"), QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Light"),
    QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Medium"), QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "High")};
const char* const kEdgeTexts[3] = {QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "None"),
                                   QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Medium"),
                                   QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "High")};
const char* const kAqcTexts[5] = {QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Depth of field (%):"),
                                  QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Width of field (%):"),
                                  QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Maximum angle (Degrees):"),
                                  QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Isolated points removal (\u00b5m):"),
                                  QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Exposure tolerance (EV):")};
const int kAqcTicks[5] = {10, 10, 5, 50, 1};

template <class W>
W* Make(QWidget* parent, int id, const QRect& geometry)
{
    // The parent given here owns the control and deletes it, so the raw pointers in this dialog
    // need no clean-up.
    W* w = new W(parent);
    // The id is what Control(), Slider(), Check() and Edit() search by later. Groups that are not
    // looked up again pass 0.
    CQD_Dialog::SetControlId(w, id);
    w->setGeometry(geometry);
    return w;
}

constexpr const char* kContext = "CQD_DialogVideoSetup";

QGroupBox* Group(QWidget* parent, int id, const char* title, const QRect& geometry)
{
    QGroupBox* g = Make<QGroupBox>(parent, id, geometry);
    QD_SetTranslatedText(g, kContext, title);
    return g;
}

QRadioButton* Radio(QWidget* parent, int id, const char* text, int x, int y)
{
    QRadioButton* r = Make<QRadioButton>(parent, id, QRect(x, y, 110, 20));
    QD_SetTranslatedText(r, kContext, text);
    return r;
}

QCheckBox* CheckBox(QWidget* parent, int id, const char* text, const QRect& geometry)
{
    QCheckBox* c = Make<QCheckBox>(parent, id, geometry);
    QD_SetTranslatedText(c, kContext, text);
    return c;
}

QSlider* Trackbar(QWidget* parent, int id, Qt::Orientation orientation, const QRect& geometry, int low, int high,
                  int tick)
{
    QSlider* s = Make<QSlider>(parent, id, geometry);
    s->setOrientation(orientation);
    s->setRange(low, high);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(2);
    return s;
}

} // namespace

// No camera view exists yet, so the methods that can run before OnInitDialog test m_Camera first.
// The status format set here is provisional: OnShown builds it again from the current
// configuration and hardware filter.
CQD_DialogVideoSetup::CQD_DialogVideoSetup(CQD_ScannerBase& application, CQD_CmdVideoSetup& command, QWidget* parent,
                                           const CameraViewStyle& cameraStyle)
    : CQD_VideoSetupDialogBase(168, parent, &command),
      m_Application(application),
      m_CameraStyle(cameraStyle),
      m_Production(QD_GetConfigProduction())
{
    m_StatusFormat = QString::fromStdString(VideoStatusFormat(m_Production, 1, 0));
    setWindowTitle(m_CaptionFormat);
    BuildControls();
    m_Watchdog.setInterval(kWatchdogPeriodMs);
    connect(&m_Watchdog, &QTimer::timeout, this, [this] { OnWatchdog(); });
}

CQD_DialogVideoSetup::~CQD_DialogVideoSetup() { StopWatchdog(); }

void CQD_DialogVideoSetup::BuildControls()
{
    Group(this, idCameraGroup, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Camera"), QRect(8, 4, 276, 232));
    Make<QLabel>(this, idStatus, QRect(8, 240, 276, 20));

    m_Preset = Make<QComboBox>(this, idPreset, QRect(8, 266, 204, 24));
    m_Preset->setEditable(true);
    // Typing a name and pressing Enter does not add it to the list; a new preset goes through
    // OnSavePreset.
    m_Preset->setInsertPolicy(QComboBox::NoInsert);
    // Pictures on the buttons, their names in the tool tips.
    QPushButton* save = Make<QPushButton>(this, idSavePreset, QRect(216, 266, 32, 24));
    QD_SetIconButton(save, QD_IconName::presetSave, QSize(18, 18));
    QD_SetTranslatedText(save, kContext, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Save"));
    QPushButton* erase = Make<QPushButton>(this, idDeletePreset, QRect(252, 266, 32, 24));
    QD_SetIconButton(erase, QD_IconName::presetDelete, QSize(18, 18));
    QD_SetTranslatedText(erase, kContext, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Del"));
    // activated comes from a user's choice alone, not from setCurrentIndex, so code that selects a
    // preset has to call OnPresetSelected itself, as OnShown does. editTextChanged also follows
    // changes made by code.
    connect(m_Preset, &QComboBox::activated, this, [this](int) { OnPresetSelected(); });
    connect(m_Preset, &QComboBox::editTextChanged, this, [this](const QString&) { OnPresetEdited(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSavePreset(); });
    connect(erase, &QPushButton::clicked, this, [this] { OnDeletePreset(); });

    QLabel* threshold = Make<QLabel>(this, idThresholdLabel, QRect(8, 298, 70, 24));
    QD_SetTranslatedText(threshold, kContext, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Threshold:"));
    // The range a preset reads back (2..255): a threshold of 0 or 1 would come back as the default.
    QSlider* bar =
        Trackbar(this, idThresholdBar, Qt::Horizontal, QRect(80, 298, 150, 24), kMinThreshold, kMaxThreshold, 10);
    // actionTriggered is sent for user actions and not for setValue, so code can move the bar
    // without coming back into the handler. At that moment sliderPosition is already new while
    // value() is still the old one.
    connect(bar, &QSlider::actionTriggered, this, [this](int) { OnThresholdScroll(); });
    QLineEdit* edit = Make<QLineEdit>(this, idThresholdEdit, QRect(236, 298, 48, 24));
    // The text is set before the signal is connected, since textChanged also fires for text set by
    // code and would run OnThresholdEdited during construction.
    edit->setText(m_ThresholdText);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString&) { OnThresholdEdited(); });

    QGroupBox* laser =
        Group(this, 0, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Laser power"), QRect(292, 4, 130, 176));
    for (int i = 0; i < 7; ++i) {
        // The ids are counted up from idLaserPower0, so the seven values must stay consecutive;
        // the same holds for the filter, noise and edge groups. The loop index is captured by
        // value and becomes the level passed to the handler.
        QRadioButton* r = Radio(laser, idLaserPower0 + i, kLaserPowerTexts[i], 10, 20 + 22 * i);
        connect(r, &QRadioButton::clicked, this, [this, i] { OnLaserPower(i); });
    }
    QGroupBox* filter =
        Group(this, 0, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Hardware filter"), QRect(430, 4, 130, 132));
    for (int i = 0; i < 5; ++i) {
        QRadioButton* r = Radio(filter, idHardwareFilter0 + i, kHardwareFilterTexts[i], 10, 20 + 22 * i);
        connect(r, &QRadioButton::clicked, this, [this, i] { OnHardwareFilter(i); });
    }
    QGroupBox* noise =
        Group(this, 0, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Noise reduction"), QRect(292, 184, 130, 110));
    for (int i = 0; i < 4; ++i) {
        QRadioButton* r = Radio(noise, idNoiseReduction0 + i, kNoiseTexts[i], 10, 20 + 22 * i);
        connect(r, &QRadioButton::clicked, this, [this, i] { OnNoiseReduction(i); });
    }
    QGroupBox* edges =
        Group(this, 0, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Clean edge effects"), QRect(430, 140, 130, 88));
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = Radio(edges, idCleanEdges0 + i, kEdgeTexts[i], 10, 20 + 22 * i);
        connect(r, &QRadioButton::clicked, this, [this, i] { OnCleanEdges(i); });
    }

    QSlider* integration = Trackbar(this, idIntegrationBar, Qt::Vertical, QRect(570, 24, 30, 200), 0, 16, 2);
    integration->setInvertedAppearance(true); // index 0 at the top, as the labels read
    connect(integration, &QSlider::actionTriggered, this, [this](int action) { OnIntegrationScroll(action); });
    QLabel* fast = Make<QLabel>(this, idIntegrationFastest, QRect(604, 24, 56, 20));
    fast->setText(QStringLiteral("1/60"));
    QLabel* slow = Make<QLabel>(this, idIntegrationSlowest, QRect(604, 204, 56, 20));
    slow->setText(QStringLiteral("1/16000"));

    QCheckBox* automatic =
        CheckBox(this, idAutomatic, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Automatic"), QRect(292, 300, 90, 22));
    connect(automatic, &QCheckBox::clicked, this, [this] { OnAutomatic(); });
    QCheckBox* contrasted =
        CheckBox(this, idContrasted, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Contrasted"), QRect(384, 300, 96, 22));
    connect(contrasted, &QCheckBox::clicked, this, [this] { OnContrasted(); });
    QCheckBox* sound =
        CheckBox(this, idSound, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Sound"), QRect(484, 300, 70, 22));
    // The setting is stored at the click itself, apart from the presets and the video record.
    connect(sound, &QCheckBox::clicked, this, [sound] { QD_SetConfigScanningSound(sound->isChecked()); });
    QPushButton* hdr = Make<QPushButton>(this, idHdr, QRect(560, 298, 60, 24));
    hdr->setText(QStringLiteral("HDR"));
    // Hidden until OnInitDialog has asked the application whether it has an HDR dialog.
    hdr->hide();
    connect(hdr, &QPushButton::clicked, this, [this] { m_Application.ShowHdrDialog(this); });

    QGroupBox* aqc = Group(this, idAqcGroup, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "AQC"), QRect(8, 328, 652, 56));
    QLabel* quality = Make<QLabel>(aqc, idQuality, QRect(8, 22, 50, 24));
    QD_SetTranslatedText(quality, kContext, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Quality"));
    QSlider* level = Trackbar(aqc, idAqcBar, Qt::Horizontal, QRect(60, 22, 420, 26), 0, 10, 1);
    level->setPageStep(1);
    connect(level, &QSlider::actionTriggered, this, [this](int) { OnAqcLevelScroll(); });
    QLabel* comfort = Make<QLabel>(aqc, idComfort, QRect(486, 22, 60, 24));
    QD_SetTranslatedText(comfort, kContext, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Comfort"));
    QLineEdit* label = Make<QLineEdit>(aqc, idAqcLabel, QRect(552, 22, 50, 24));
    label->setReadOnly(true);
    // This box is a child of the dialog and not of the AQC group, so disabling that group in
    // production mode leaves it usable.
    QCheckBox* advanced = CheckBox(this, idAdvanced, QT_TRANSLATE_NOOP("CQD_DialogVideoSetup", "Advanced parameters"),
                                   QRect(8, 390, 200, 22));
    connect(advanced, &QCheckBox::clicked, this, [this] { OnAdvancedSettings(); });

    BuildAqcControls(Group(this, idAqcParameters, "", QRect(8, 418, 652, 160)));

    m_FullWidth = 668;
    // Bottom of the last visible control plus the margin: 390 + 22 + 14 = 426 without the advanced
    // group, and 418 + 160 + 14 = 592 with it. A control moved at the bottom needs its number
    // changed here too.
    m_HeightBasic = 390 + 22 + kMargin;
    m_HeightAdvanced = 418 + 160 + kMargin;
    // The status line wraps at its spaces: the production statistics are longer than the camera is wide.
    // Three lines hold them at any font size the rest of the window is sized for; what lies below moves down.
    auto* status = static_cast<QLabel*>(Control(idStatus));
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QRect line = status->geometry();
    // With a line spacing of 16 this is 3 x 16 + 2 - 20 = 30, which makes the two heights 456 and
    // 622. When the line is already tall enough, nothing moves.
    const int taller = 3 * status->fontMetrics().lineSpacing() + 2 - line.height();
    if (taller > 0) {
        // Direct children suffice, because controls inside a group move with it. The status line
        // itself, at y = 240, stays put, as do the groups that start above it on the right.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->y() > line.y() + 8)
                child->move(child->x(), child->y() + taller);
        status->resize(line.width(), line.height() + taller);
        m_HeightBasic += taller;
        m_HeightAdvanced += taller;
    }
    resize(m_FullWidth, m_HeightBasic);
    // Done last and through all levels, so that each control built so far passes its keys through
    // eventFilter. A control added after this loop has to install the filter itself.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CQD_DialogVideoSetup::BuildAqcControls(QWidget* group)
{
    for (int i = 0; i < 5; ++i) {
        // Rows are 28 apart: the fifth starts at 16 + 112 = 128 and ends at 152, inside the
        // group's height of 160. A sixth would not fit without a taller group and a larger
        // m_HeightAdvanced.
        const int y = 16 + 28 * i;
        QCheckBox* check = CheckBox(group, kAqcCheck[i], kAqcTexts[i], QRect(8, y, 230, 24));
        connect(check, &QCheckBox::clicked, this, [this, i] { OnAqcCheck(i); });
        // The range 0 to 100 is a placeholder that OnInitDialog replaces with the limits of the
        // model.
        QSlider* bar = Trackbar(group, kAqcBar[i], Qt::Horizontal, QRect(240, y, 330, 24), 0, 100, kAqcTicks[i]);
        connect(bar, &QSlider::actionTriggered, this, [this, i](int) { OnAqcValueScroll(i); });
        QLineEdit* edit = Make<QLineEdit>(group, kAqcEdit[i], QRect(578, y, 60, 24));
        edit->setReadOnly(true);
    }
}

// Gives null for an unknown id or a control of another type. Most callers use the result directly,
// so a variant that leaves out a control must also take care of the code that reaches for it.
QAbstractSlider* CQD_DialogVideoSetup::Slider(int id) const { return qobject_cast<QAbstractSlider*>(Control(id)); }
QCheckBox* CQD_DialogVideoSetup::Check(int id) const { return qobject_cast<QCheckBox*>(Control(id)); }
QLineEdit* CQD_DialogVideoSetup::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

// May be null while no sensor is connected, so OnShown and UpdateStatistics test it before use.
ScannerDevice* CQD_DialogVideoSetup::Dev() const { return m_Application.Device(); }

const VideoParameters& CQD_DialogVideoSetup::Record() const { return m_Application.CurrentVideoParameters(); }

QSize CQD_DialogVideoSetup::FullSize(bool advanced) const
{
    return QSize(m_FullWidth, advanced ? m_HeightAdvanced : m_HeightBasic);
}

bool CQD_DialogVideoSetup::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    // The hand-placed controls as wide as their texts in this language and font: the full layout takes the
    // new width.
    m_FullWidth += QD_GrowToTexts(this);
    OnAdvancedSettings();
    if (!m_Application.IsConnected())
        m_Application.BeginSensor();
    QWidget* group = Control(idCameraGroup);
    m_Camera = CreateCameraView();
    CQD_Dialog::SetControlId(m_Camera, idCamera);
    // The view is a child of the dialog laid over the group, not inside it, so the compact layout
    // can hide the group and keep the picture. A group at 8, 4 of 276 x 232 gives a view at 16, 24
    // of 260 x 204.
    m_Camera->setGeometry(group->x() + 8, group->y() + 20, group->width() - 16, group->height() - 28);
    const ModelVideoDefaults& d = m_Application.Calibration().m_VideoDefaults;
    // The rows follow the order of kAqcBar and kAqcTexts: depth, width, angle, isolated points,
    // exposure. A changed order in one place would give a bar the limits of another.
    const int ranges[5][2] = {{d.DefaultMINDepthOfField, d.DefaultMAXDepthOfField},
                              {d.DefaultMINWidthOfField, d.DefaultMAXWidthOfField},
                              {d.DefaultMINMaximumInclination, d.DefaultMAXMaximumInclination},
                              {d.DefaultMINIsolatedPointsRemoval, d.DefaultMAXIsolatedPointsRemoval},
                              {d.DefaultMINExposureTolerance, d.DefaultMAXExposureTolerance}};
    for (int i = 0; i < 5; ++i)
        Slider(kAqcBar[i])->setRange(ranges[i][0], ranges[i][1]);
    Check(idSound)->setChecked(QD_GetConfigScanningSound());
    m_CaptionFormat = Caption();
    setWindowTitle(m_CaptionFormat);
    static_cast<QLabel*>(Control(idStatus))->clear();
    // The plug-in's main window carries the set-up's icon too, unless the scanning application hosts it.
    const QIcon icon = QD_Icon(QD_IconName::videoSetup);
    setWindowIcon(icon);
    if (!CQD_ScannerBase::HostIsScanningApplication() && m_Application.MainWindow())
        m_Application.MainWindow()->setWindowIcon(icon);
    // Shown for the plug-ins that have one.
    Control(idHdr)->setVisible(m_Application.HasHdrDialog());
    // QRect::right() is the last pixel inside, hence the + 1. A view at 16, 24 of 260 x 204 gives
    // 276 + 14 = 290 by 228 + 14 = 242.
    m_CompactSize = QSize(m_Camera->geometry().right() + 1 + kMargin, m_Camera->geometry().bottom() + 1 + kMargin);
    // Kept as the fixed reference from which SizeFor places the view in both layouts.
    m_CameraCorner = m_Camera->pos();
    return true;
}

QString CQD_DialogVideoSetup::Caption() const
{
    return tr("Video Settings (%1)")
        .arg(QString::fromStdU16String(m_Application.Calibration().GetCalibrationFilePath(false)));
}

void CQD_DialogVideoSetup::RetranslateUi()
{
    // The caption once the window knows its calibration; the compact layout shows the file's path instead.
    if (m_Camera) {
        // Compared before m_CaptionFormat is replaced; afterwards the old title would no longer
        // match and would stay in the previous language.
        const bool shown = windowTitle() == m_CaptionFormat;
        m_CaptionFormat = Caption();
        if (shown)
            setWindowTitle(m_CaptionFormat);
    }
}

CQD_DialogViewCamera* CQD_DialogVideoSetup::CreateCameraView()
{
    return new CQD_DialogViewCamera(Record(), m_CameraStyle, this);
}

CQD_String CQD_DialogVideoSetup::DefaultSensorTitle() const { return m_Application.Calibration().m_TypeCapteur; }

void CQD_DialogVideoSetup::LayOut(int layout) { SizeFor(layout); }

// Type 1 is the compact layout with the picture alone and type 2 the full one; any other value
// restores the caption and reports the window's position. Before OnInitDialog there is no camera
// view and the call does nothing.
void CQD_DialogVideoSetup::SizeFor(int type)
{
    if (!m_Camera)
        return;
    if (type == 1) {
        setWindowTitle(QString::fromStdU16String(m_Application.Calibration().GetCalibrationFilePath(false)));
        // The shift starts from the remembered corner and not from the current position, so
        // repeated calls do not make the view drift: 16, 24 gives 10, 18 each time.
        m_Camera->move(m_CameraCorner - QPoint(6, 6));
        Control(idCameraGroup)->hide();
        resize(m_CompactSize);
    } else if (type == 2) {
        setWindowTitle(m_CaptionFormat);
        m_Camera->move(m_CameraCorner);
        Control(idCameraGroup)->show();
        resize(FullSize(Check(idAdvanced)->isChecked()));
    } else {
        setWindowTitle(m_CaptionFormat);
        NotifyWindowMoved();
    }
}

void CQD_DialogVideoSetup::GrowDialogWidth(int dx)
{
    // The stored width grows along with the window, otherwise the next switch to the full layout
    // would undo the change.
    m_FullWidth += dx;
    resize(width() + dx, height());
}

void CQD_DialogVideoSetup::GrowDialogHeights(int dy)
{
    // Both heights grow, whichever is in use, and OnAdvancedSettings then applies the one that
    // matches the check box.
    m_HeightBasic += dy, m_HeightAdvanced += dy;
    OnAdvancedSettings();
}

void CQD_DialogVideoSetup::OnAdvancedSettings()
{
    const bool advanced = Check(idAdvanced)->isChecked();
    // Below the basic height the group would show only its top edge.
    Control(idAqcParameters)->setVisible(advanced);
    // The present width is kept, so ticking the box changes the height alone.
    resize(width(), FullSize(advanced).height());
}

void CQD_DialogVideoSetup::showEvent(QShowEvent* event)
{
    CQD_VideoSetupDialogBase::showEvent(event);
    // Shown by a call, not by the parent coming back from its minimised state.
    if (!event->spontaneous())
        OnShown();
}

void CQD_DialogVideoSetup::OnShown()
{
    // Read again at each showing, because the configuration may have changed since the dialog was
    // constructed.
    m_Production = QD_GetConfigProduction();
    const int precision = QD_GetConfigVideoSetupPrecision();
    m_StatusFormat = QString::fromStdString(VideoStatusFormat(m_Production, precision, Record().HardwareFilter));
    if (m_Production) {
        // A variant without the quality check's controls (the Pellix unit's) has none to disable.
        for (int id :
             {int(idAqcBar), int(idQuality), int(idComfort), int(idAqcLabel), int(idAqcGroup), int(idAqcParameters)})
            if (QWidget* c = Control(id))
                c->setEnabled(false);
        for (int i = 0; i < 5; ++i)
            for (int id : {kAqcCheck[i], kAqcBar[i], kAqcEdit[i]})
                if (QWidget* c = Control(id))
                    c->setEnabled(false);
    }
    if (!m_Application.IsConnected())
        m_Application.BeginSensor();
    // Without a device the rest is left out: no preset is chosen, no acquisition starts and the
    // watchdog does not run.
    if (!Dev())
        return;

    const CQD_String current = QD_GetConfigCurrentSensor();
    CQD_Calibration* calibration = &m_Application.Calibration();
    // The window is set again when the sensor's name differs from the one last shown, so reopening
    // the dialog on the same sensor keeps the window it had.
    if (!current.empty() && current != m_LastSensorName) {
        m_LastSensorName = current;
        uint8_t parameters[136] = {};
        int32_t window[4] = {1, m_CameraStyle.lines, 1, m_CameraStyle.columns}; // lines, then columns
        CQD_String name = u"Production";
        // In production mode the sensor is still asked, but its answer is not used: the window
        // stays at the style's full lines and columns and the title is "Production".
        if (m_Application.GetSensorParameters(parameters) && !m_Production) {
            int32_t geometry[4]; // column min, column max, line min, line max
            std::memcpy(geometry, parameters + 104, sizeof geometry);
            // The sensor lists columns first and the local array holds lines first, so the two
            // pairs change places.
            window[0] = geometry[2], window[1] = geometry[3], window[2] = geometry[0], window[3] = geometry[1];
            // Ends the name within its first 100 bytes, so the conversion below cannot run on into
            // the bytes that follow.
            parameters[99] = 0;
            name = QString::fromLatin1(reinterpret_cast<const char*>(parameters)).toStdU16String();
        }
        // SetCameraWindows takes the x range first. Lines lie along x by default, and a style with
        // columnsAlongX swaps the two pairs.
        if (m_CameraStyle.columnsAlongX)
            SetCameraWindows(window[2], window[3], window[0], window[1], name, calibration);
        else
            SetCameraWindows(window[0], window[1], window[2], window[3], name, calibration);
    } else if (current.empty()) {
        const bool swap = m_CameraStyle.columnsAlongX;
        SetCameraWindows(1, swap ? m_CameraStyle.columns : m_CameraStyle.lines, 1,
                         swap ? m_CameraStyle.lines : m_CameraStyle.columns, DefaultSensorTitle(), calibration);
    }

    const CQD_String last = QD_GetSensorConfigLastVideoSetup();
    // The list must be filled before findText can look for the last preset below.
    FillPresetList();
    const QString name = QString::fromStdU16String(last);
    if (name == QStringLiteral("<Custom>")) {
        BeforeCustomPresetShown();
        SelectCustomPreset(true);
    } else {
        // A preset that has since been deleted is not found and gives -1, the same as "<Default>",
        // so both end at the default entry.
        int found = name == QStringLiteral("<Default>") ? -1 : m_Preset->findText(name, Qt::MatchExactly);
        if (found < 0)
            found = m_Preset->findText(QStringLiteral("<Default>"), Qt::MatchExactly);
        m_Preset->setCurrentIndex(found);
        // Called by hand because setCurrentIndex does not send activated; without it the list
        // would show the preset but its values would not be applied.
        OnPresetSelected();
    }
    // An acquisition with CSYN subscribers is ended, with half a second's wait, before the test
    // below decides whether to start the video acquisition.
    if (m_Application.CsynSubscriberCount() > 0) {
        m_Application.EndAcquisition(nullptr);
        platform::sleepMs(500);
    }
    QCheckBox* automatic = Check(idAutomatic);
    if (m_Application.SupportsAutoSettings()) {
        automatic->show();
        automatic->setChecked(Record().AutoSettings);
        Check(idContrasted)->setChecked(Record().HighContrast);
        UpdateAqcState();
    } else {
        automatic->hide();
    }
    if (!m_Application.AcquisitionRunning())
        m_Application.StartVideoAcquisition();
    // Starts a fresh period, so that time already elapsed on the timer does not count against the
    // acquisition just started.
    StopWatchdog();
    StartWatchdog();
}

void CQD_DialogVideoSetup::SetCameraWindows(int firstX, int lastX, int firstY, int lastY, const CQD_String& name,
                                            CQD_Calibration* calibration)
{
    m_Camera->SetSensorWindow(firstX, lastX, firstY, lastY, name, calibration);
}

void CQD_DialogVideoSetup::EnableControls(bool enable)
{
    EnableControls(kManualControls, 15, enable);
    // These two depend on more than the caller's wish: the integration bar stays off in high
    // contrast, and the automatic box needs a sensor that supports it. Setting them after the
    // general call makes these conditions win.
    Control(idIntegrationBar)->setEnabled(enable && !Record().HighContrast);
    Control(idAutomatic)->setEnabled(enable && m_Application.SupportsAutoSettings());
    // Draws at once instead of waiting for the event loop, so the new state is visible even if the
    // caller goes on to work for a while.
    repaint();
}

void CQD_DialogVideoSetup::ShowLine(const LaserLineProfile* line, const VideoLineStatistics& statistics)
{
    // Without a line the statistics still count, and the camera view is given no points.
    if (!line) {
        UpdateStatistics(nullptr, statistics);
        return;
    }
    CQD_RWQStripe stripe(nullptr, line->wordCount, line->words, 30.0);
    // The list belongs to this method and is destroyed when it returns; UpdateStatistics gets a
    // plain pointer valid for that call.
    std::unique_ptr<CQD_ListLC> points = stripe.GetListLC(1);
    UpdateStatistics(points.get(), statistics);
}

void CQD_DialogVideoSetup::UpdateStatistics(const CQD_ListLC* points, const VideoLineStatistics& statistics)
{
    if (isMinimized())
        return;
    VideoStatisticsSums& sums = ProcessVideoStatistics();
    sums.Add(statistics);
    std::string text;
    // A text is delivered when TakeStatus returns true, which depends on the clock value passed
    // in; until then the sums go on collecting and the old status stays.
    if (sums.TakeStatus(m_StatusFormat.toStdString(), platform::tickCount(), text)) {
        static_cast<QLabel*>(Control(idStatus))->setText(QString::fromStdString(text));
        // In automatic mode the bar follows the integration index reported by the device. setValue
        // does not send actionTriggered, so this does not come back as a change by the user. With
        // a step of 2, index 12 puts the bar at 6.
        if (Check(idAutomatic)->isChecked() && Dev())
            Slider(idIntegrationBar)->setValue(Dev()->GetIntegrationTimeIndex() / IntegrationStep());
    }
    if (m_Camera)
        m_Camera->SetPoints(points, m_Production);
    AfterLineShown();
}

void CQD_DialogVideoSetup::AfterLineShown()
{
    // Asking for the next line after the last one is shown keeps the picture live when the sensor
    // is not scanning by itself.
    if (!m_Application.SensorScanning())
        m_Application.RequestAcquisition();
    // OnWatchdog stops the timer when it reports a lost trace; the next line that arrives sets it
    // going again here.
    if (!m_WatchdogRunning)
        StartWatchdog();
}

void CQD_DialogVideoSetup::StartWatchdog()
{
    m_Watchdog.start();
    m_WatchdogRunning = true;
}

void CQD_DialogVideoSetup::StopWatchdog()
{
    m_Watchdog.stop();
    m_WatchdogRunning = false;
}

void CQD_DialogVideoSetup::OnWatchdog()
{
    // A running acquisition needs no action. Otherwise the timer is stopped first, so the picture
    // is cleared and the message set once and not at each further period.
    if (m_Application.AcquisitionRunning())
        return;
    StopWatchdog();
    ClearCameraViews();
    static_cast<QLabel*>(Control(idStatus))->setText(QString::fromStdU16String(ScannerString(kStringNoLaserTrace)));
}

void CQD_DialogVideoSetup::ClearCameraViews()
{
    // The cast tells the compiler which SetPoints is meant, as a bare nullptr has no pointer type
    // of its own.
    if (m_Camera)
        m_Camera->SetPoints(static_cast<const CQD_ListLC*>(nullptr), m_Production);
}

void CQD_DialogVideoSetup::NotifyWindowMoved()
{
    // Being static, the last corner is shared by every dialog of this class and outlives each of
    // them. The extreme start value lets the first real position through.
    static QPoint lastCorner(INT_MIN, INT_MIN);
    scanner_api::VideoSetupCallback3 moved = m_Application.WindowMovedCallback();
    if (!moved || !isVisible())
        return;
    const QRect r = frameGeometry();
    // Both moveEvent and SizeFor lead here, and a corner already reported is not sent to the host
    // twice.
    if (r.topLeft() == lastCorner)
        return;
    lastCorner = r.topLeft();
    // Left, top, right, bottom, with right and bottom one past the last pixel: a frame at 100 that
    // is 300 wide gives 400, where QRect::right() would give 399.
    const int32_t rect[4] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    moved(rect);
}

void CQD_DialogVideoSetup::changeEvent(QEvent* event)
{
    CQD_VideoSetupDialogBase::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimise and maximise are the compact and the full layouts, not window states.
    if (windowState() & Qt::WindowMinimized) {
        // Clearing the state brings on another state change, which arrives with neither flag set
        // and so ends there.
        setWindowState(Qt::WindowNoState);
        SizeFor(1);
    } else if (windowState() & Qt::WindowMaximized) {
        setWindowState(Qt::WindowNoState);
        SizeFor(2);
    }
}

void CQD_DialogVideoSetup::moveEvent(QMoveEvent* event)
{
    CQD_VideoSetupDialogBase::moveEvent(event);
    NotifyWindowMoved();
}

void CQD_DialogVideoSetup::OnCancel()
{
    // Input is blocked and the watchdog stopped before the acquisition ends; otherwise the timer
    // could find it stopped and report a missing trace while the dialog is closing.
    setEnabled(false);
    StopWatchdog();
    m_Application.StopContinuousAcquisition(true, true);
    if (m_Application.CsynSubscriberCount() > 0)
        m_Application.SubscribeToAcquisitionCSYN(nullptr);
    if (const int pause = ClosingPauseMs(); pause > 0)
        platform::sleepMs(uint32_t(pause));
    // Fetched before the base class closes the dialog and called afterwards from a local copy, so
    // the host hears of the closing once it is done and no member is needed at that point.
    scanner_api::VideoSetupCallback2 closed = m_Application.CloseCallback();
    CQD_VideoSetupDialogBase::OnCancel();
    if (closed)
        closed();
}

void CQD_DialogVideoSetup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12) {
        // F1 is passed as 112 and F12 as 123. Without a callback the key is still consumed and
        // does not reach the base class.
        if (scanner_api::VideoSetupCallback1 key = m_Application.FunctionKeyCallback())
            key(112 + (event->key() - Qt::Key_F1));
        return;
    }
    CQD_VideoSetupDialogBase::keyPressEvent(event);
}

bool CQD_DialogVideoSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Function keys reach the host whichever control has the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) {
            keyPressEvent(key);
            // Returning true ends the key's journey here. Otherwise the focused control could act
            // on it as well, as a combo box opens its list on F4, or pass it up to the dialog and
            // have the host called twice.
            return true;
        }
    }
    return CQD_VideoSetupDialogBase::eventFilter(watched, event);
}

CQD_CmdVideoSetup::DialogFactory MakeVideoSetupDialogFactory(CQD_ScannerBase& application,
                                                             const CameraViewStyle& cameraStyle)
{
    // The application is held by reference and must outlive the factory; the camera style is
    // copied. The dialog returned is owned by the parent, if one is given.
    return [&application, cameraStyle](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CQD_DialogVideoSetup(application, command, parent, cameraStyle);
    };
}
