// The scan window: controls and their states, the frequency choices, Scan/Pause/Stop, selection tools, axes and layout.
#include "core/dialog_scanning.h"

#include "framework/icons/icon_set.h"

#include "arm/include/arm_functions.h"
#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "core/generic_sensor.h"
#include "core/scan_pacing.h"
#include "core/toolkit_app.h"
#include "framework/ui/cmd_setup.h"
#include "framework/ui/dialog_view_positioning.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "framework/ui/translated_text.h"

#include <QApplication>
#include <QIcon>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

#include <cstring>
#include <limits>

namespace {

// Must stay equal to the class name given to Q_DECLARE_TR_FUNCTIONS, so that the texts set through
// QD_SetTranslatedText and those from tr() are looked up in the same translation context.
constexpr const char* kContext = "CQD_DialogScanning";

constexpr int kArmTimer = 25; // ms, the arm's start button
// These texts double as values: Scan and Stop turn the current entry back into a number, and
// OnInitDialog looks the stored decimation up by its text. An entry must therefore be a plain
// integer.
const char* const kDecimations[] = {"1", "2", "3", "4", "5", "10", "20", "50"};

CQDToolkitApp& app() { return CQDToolkitApp::instance(); }

// The lists and fields right of the digitization labels end inside their group.
constexpr int kDigitizationFieldWidth = 68;
// A floor, not a fixed width: MeasureColumn starts from it, and the constructor widens the window
// by whatever the measured groups need beyond it.
constexpr int kColumnGroupWidth = 160; // the selection and digitization groups

// The acquisition and selection buttons show their drawings; the text becomes the tool tip.
QAbstractButton* iconButton(QAbstractButton* button, int id, int side)
{
    using D = CQD_DialogScanning;
    // Ids outside this table leave the button as it is, with its text. The same button is returned
    // so that buildControls can chain the sizing call.
    const std::pair<int, QD_IconName> icons[] = {
        {D::controlScan, QD_IconName::scan},
        {D::controlPause, QD_IconName::pause},
        {D::controlStop, QD_IconName::stop},
        {D::controlRectangle, QD_IconName::selectRectangle},
        {D::controlLasso, QD_IconName::selectLasso},
        {D::controlSelectInside, QD_IconName::selectInside},
        {D::controlSelectOutside, QD_IconName::selectOutside}};
    for (const auto& [control, icon] : icons)
        if (control == id)
            QD_SetIconButton(button, icon, QSize(side, side));
    return button;
}

// A button at least `minimum` wide and wide enough for its text beside the style's margins.
void fitWidth(QAbstractButton* button, int minimum, int height)
{
    QString text = button->text();
    // The ampersand marks the shortcut letter and is not drawn as such, so it must not count in
    // the measured width.
    text.remove(QLatin1Char('&'));
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
    button->resize(std::max(minimum, button->fontMetrics().horizontalAdvance(text) + margin + 6), height);
}

// Answers false without a sensor or without the query function, so a missing sensor switches
// features off. armAllows takes the opposite default when there is no arm.
bool sensorSupports(const char* capability)
{
    const CQD_GenericSensor* sensor = app().Sensor();
    return sensor && sensor->functions.IsSupported && sensor->functions.IsSupported(capability);
}

// An arm's yes-or-no parameter; true without an arm (the scanner decides alone then).
bool armAllows(const char* parameter)
{
    const arm_api::ArmFunctions* arm = app().HighLevelArm();
    if (!arm || !arm->GetParameter)
        return true;
    // A call that fails counts as "no", even if it has written a value.
    int32_t value = 0;
    return arm->GetParameter(parameter, &value) && value != 0;
}

QString fromSetting(const CQD_String& text) { return QString::fromStdU16String(text); }

} // namespace

CQD_DialogScanning::CQD_DialogScanning(QWidget* parent, CQD_CmdScan* command)
    : CQD_Dialog(kTemplate, parent, command), m_Command(command), m_Setup(std::make_unique<CQD_CmdSetup>())
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Digitization"));
    setWindowIcon(QD_Icon(QD_IconName::application));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    // Paired with DisplayConfiguration(0) in Stop.
    m_Setup->DisplayConfiguration(1);
    // A start value that no real axis reading is expected to equal. ShowAxes skips unchanged
    // values, so starting at 0 would leave the field empty for an axis that stands at exactly 0.
    for (double& a : m_ShownAxes)
        a = std::numeric_limits<float>::min();
    // Has to come before NeededSize and resize: both the measuring and the layout read the
    // controls, some of them without a null check.
    buildControls();
    m_Timer = new QTimer(this);
    m_Timer->setInterval(kArmTimer);
    connect(m_Timer, &QTimer::timeout, this, [this] { onTimer(); });
    // The Part's size, larger where the right column's texts need more room.
    const QSize needed = NeededSize();
    setMinimumSize(needed);
    // The width includes room for the axes panel, which OnInitDialog takes off again. With groups
    // of 160 pixels this gives 538 + 0 + 132 = 670, and 538 once the panel is hidden.
    resize(538 + (MeasureColumn().groupWidth - kColumnGroupWidth) + kAxesPanelWidth, std::max(420, needed.height()));
}

// Defined here and not in the header because the header only forward-declares CQD_CmdSetup, and
// the unique_ptr needs the complete type to delete it.
CQD_DialogScanning::~CQD_DialogScanning() = default;

void CQD_DialogScanning::buildControls()
{
    auto label = [this](const char* text, int id) {
        auto* l = new QLabel(this);
        SetControlId(l, id);
        QD_SetTranslatedText(l, kContext, text);
        l->adjustSize();
        return l;
    };
    auto group = [this](const char* text, int id, QSize size) {
        auto* g = new QGroupBox(this);
        SetControlId(g, id);
        QD_SetTranslatedText(g, kContext, text);
        g->resize(size);
        // The box is a sibling of the controls it frames, not their parent. It goes to the bottom
        // of the stacking order so that it does not cover them.
        g->lower();
        return g;
    };
    auto field = [this](int id, int width) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        SetControlId(e, id);
        e->resize(width, e->sizeHint().height());
        return e;
    };
    auto button = [this](const char* text, int id, bool checkable) {
        auto* b = new QPushButton(this);
        SetControlId(b, id);
        // This text changes with the panel's state, so it is set directly. toggleAxes and
        // RetranslateUi choose between "Axes >>" and "Axes <<" later.
        if (id == controlAxesButton)
            b->setText(tr(text));
        else
            QD_SetTranslatedText(b, kContext, text);
        b->setCheckable(checkable);
        // Keeps Enter from clicking whichever button has the focus, since keyPressEvent uses that
        // key to start a scan.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    auto list = [this](int id) {
        auto* c = new QComboBox(this);
        SetControlId(c, id);
        c->resize(kDigitizationFieldWidth, c->sizeHint().height());
        return c;
    };

    m_View = new CQD_DialogViewPositioning(this);
    SetControlId(m_View, controlView);
    group(QT_TR_NOOP(" Selection"), controlSelectionGroup, QSize(kColumnGroupWidth, 50));
    group(QT_TR_NOOP(" Digitization "), controlDigitizationGroup, QSize(kColumnGroupWidth, 220));
    group(QT_TR_NOOP(" Machine axes "), controlAxesGroup, QSize(120, 240));
    for (auto [text, id] : {std::pair{QT_TR_NOOP("Rect"), int(controlRectangle)},
                            {QT_TR_NOOP("Lasso"), int(controlLasso)},
                            {QT_TR_NOOP("In"), int(controlSelectInside)},
                            {QT_TR_NOOP("Out"), int(controlSelectOutside)}})
        fitWidth(iconButton(button(text, id, true), id, 20), 32, 28);
    label(QT_TR_NOOP("Index name:"), controlIndexLabel);
    m_Index = list(controlIndex);
    m_Index->resize(140, m_Index->height());
    label(QT_TR_NOOP("Pitch:"), controlPitchLabel);
    m_Pitch = new QLineEdit(this);
    SetControlId(m_Pitch, controlPitch);
    // Room for the longest pitch the field shows ("%f": six decimals) inside its frame.
    m_Pitch->resize(std::max(60, m_Pitch->fontMetrics().horizontalAdvance(QStringLiteral("0.000000")) + 10),
                    m_Pitch->sizeHint().height());
    label(QT_TR_NOOP("Keep 1 point /"), controlDecimationLabel);
    m_Decimation = list(controlDecimation);
    for (const char* d : kDecimations)
        m_Decimation->addItem(QString::fromLatin1(d));
    label(QT_TR_NOOP("Frequency:"), controlFrequencyLabel);
    m_Frequency = list(controlFrequency);
    m_Measured = field(controlMeasuredFrequency, kDigitizationFieldWidth);
    m_Optimized = new QCheckBox(this);
    SetControlId(m_Optimized, controlOptimizedFrequency);
    QD_SetTranslatedText(m_Optimized, kContext, QT_TR_NOOP("&Optimized Frequency"));
    m_Optimized->adjustSize();
    // Connected to clicked, not toggled: the setChecked calls in OnInitDialog and
    // FillFrequencyList then do not run the handler, which would overwrite the stored frequency
    // setting.
    connect(m_Optimized, &QCheckBox::clicked, this, [this] { OnCommand(controlOptimizedFrequency); });
    for (auto [text, id] : {std::pair{QT_TR_NOOP("Stop"), int(controlStop)},
                            {QT_TR_NOOP("Scan"), int(controlScan)},
                            {QT_TR_NOOP("Pause"), int(controlPause)}})
        iconButton(button(text, id, true), id, 28)->resize(42, 42);
    m_AxesButton = button(QT_TR_NOOP("Axes >>"), controlAxesButton, false);
    m_AxesButton->resize(70, m_AxesButton->sizeHint().height());
    for (int id : {int(controlThirdStatus), int(controlStripeCount), int(controlPointCount)})
        field(id, 98);
    static const char* const kAxisNames[6] = {"X", "Y", "Z", "A", "B", "C"};
    for (int r = 0; r < 6; ++r) {
        label(kAxisNames[r], kAxisLabels[r]);
        m_Axes[r] = field(kAxisFields[r], 90);
    }
}

void CQD_DialogScanning::RetranslateUi()
{
    // The labels and the check box take the width of their new texts.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
    m_Optimized->adjustSize();
    m_AxesButton->setText(m_AxesShown ? tr("Axes <<") : tr("Axes >>"));
    // An increment of 0 leaves the point total alone and only writes both count texts again, now
    // in the new language.
    UpdateCounts(0);
    // The right column grows or shrinks to the new texts.
    QResizeEvent again(size(), size());
    // The window's size has not changed, so Qt would send no resize event by itself. This one runs
    // the layout again at the present size.
    resizeEvent(&again);
}

// Each measure is the larger of a fixed pixel value and what the texts need. The vertical ones
// build on each other from top to bottom, so a taller row pushes down what lies below it. Valid
// only after buildControls, because some controls are used without a null check.
CQD_DialogScanning::Column CQD_DialogScanning::MeasureColumn() const
{
    // A missing control gives an invalid QSize of -1 by -1, which the maxima below ignore.
    auto hint = [this](int id) { return Control(id) ? Control(id)->sizeHint() : QSize(); };
    Column c;
    // The fields start 86 pixels into the group unless a label needs more.
    int labels = 0;
    for (int id : {int(controlPitchLabel), int(controlDecimationLabel), int(controlFrequencyLabel)})
        labels = std::max(labels, hint(id).width());
    // 7 pixels of margin before the label and 6 between label and field. A widest label of 60
    // gives 73, so 86 holds; one of 80 moves the fields to 93.
    c.fieldX = std::max(86, 7 + labels + 6);
    c.fieldWidth = kDigitizationFieldWidth;
    for (int id : {int(controlPitch), int(controlDecimation), int(controlFrequency)})
        c.fieldWidth = std::max(c.fieldWidth, Control(id) ? Control(id)->width() : 0);
    for (int id : {int(controlDecimation), int(controlFrequency)})
        c.fieldWidth = std::max(c.fieldWidth, hint(id).width());
    c.fieldHeight = 0;
    for (int id : {int(controlIndex), int(controlPitch), int(controlDecimation), int(controlFrequency)})
        c.fieldHeight = std::max(c.fieldHeight, hint(id).height());
    c.labelHeight = hint(controlPitchLabel).height();
    c.row = std::max(23, c.fieldHeight + 3);
    c.indexY = std::max(96, 81 + hint(controlIndexLabel).height() + 2);
    c.pitchY = std::max(138, c.indexY + c.fieldHeight + 16);
    // Example with fields 22 high, an index label of 16 and a check box of 20: row is 25, indexY
    // 99, pitchY stays 138, optimizedY becomes 138 + 50 + 22 + 6 = 216, buttonsY 242, groupBottom
    // 286 and axesButtonY 294.
    c.optimizedY = std::max(213, c.pitchY + 2 * c.row + c.fieldHeight + 6);
    c.buttonsY = std::max(239, c.optimizedY + hint(controlOptimizedFrequency).height() + 6);
    c.groupBottom = std::max(283, c.buttonsY + 44);
    c.axesButtonY = std::max(291, c.groupBottom + 8);
    c.axesButtonWidth = std::max(70, hint(controlAxesButton).width());
    c.statusHeight = hint(controlPointCount).height();
    // Both groups as wide as the widest of their contents.
    c.groupWidth = std::max({kColumnGroupWidth, c.fieldX + c.fieldWidth + 7, 7 + Control(controlIndex)->width() + 7,
                             7 + hint(controlOptimizedFrequency).width() + 7, c.axesButtonWidth + 18});
    for (int id : {int(controlSelectionGroup), int(controlDigitizationGroup)}) {
        const auto* group = static_cast<const QGroupBox*>(Control(id));
        c.groupWidth = std::max(c.groupWidth, group->fontMetrics().horizontalAdvance(group->title()) + 24);
    }
    // Sums the selection buttons as resizeEvent chains them. Four buttons of 32 pixels give 9 + 4
    // * 36 = 153, and 157 with the closing margin, which still fits in 160.
    int selection = 9;
    for (int id : {int(controlRectangle), int(controlLasso), int(controlSelectInside), int(controlSelectOutside)})
        selection += Control(id)->width() + 4;
    c.groupWidth = std::max(c.groupWidth, selection + 4);
    int axisLabels = 0;
    for (int r = 0; r < 6; ++r)
        axisLabels = std::max(axisLabels, hint(kAxisLabels[r]).width());
    c.axisFieldX = std::max(33, 18 + axisLabels + 4);
    return c;
}

std::vector<CQD_DialogScanning::Placement> CQD_DialogScanning::Layout(int cx, int cy, bool axesShown) const
{
    const Column c = MeasureColumn();
    // The left edge of the right column; the positions there are offsets from it. For cx 538,
    // groups of 160 and no axes panel it is 538 - 175 = 363. resizeEvent repeats this formula to
    // size the view, so both must change together.
    const int b = cx - (c.groupWidth + 15) - (axesShown ? kAxesPanelWidth - 4 : 0);
    // Centres a label on its taller field: a field of 22 and a label of 16 lower the label by 3
    // pixels.
    const int labelDrop = (c.fieldHeight - c.labelHeight) / 2;
    const int statusY = cy - std::max(26, c.statusHeight + 4);
    // The frequency list and the measured frequency field share one position, because the code
    // shows one and hides the other. The axes controls get a position even while hidden: their
    // group then starts at cx + 2, just past the right edge.
    std::vector<Placement> out = {
        {controlView, {5, 8}},
        {controlSelectionGroup, {b, 7}},
        {controlDigitizationGroup, {b, 63}},
        {controlIndexLabel, {b + 7, 81}},
        {controlIndex, {b + 7, c.indexY}},
        {controlPitchLabel, {b + 7, c.pitchY + labelDrop}},
        {controlPitch, {b + c.fieldX, c.pitchY}},
        {controlDecimationLabel, {b + 7, c.pitchY + c.row + labelDrop}},
        {controlDecimation, {b + c.fieldX, c.pitchY + c.row}},
        {controlFrequencyLabel, {b + 7, c.pitchY + 2 * c.row + labelDrop}},
        {controlFrequency, {b + c.fieldX, c.pitchY + 2 * c.row}},
        {controlMeasuredFrequency, {b + c.fieldX, c.pitchY + 2 * c.row}},
        {controlOptimizedFrequency, {b + 7, c.optimizedY}},
        {controlStop, {b + 9, c.buttonsY}},
        {controlScan, {b + 54, c.buttonsY}},
        {controlPause, {b + 99, c.buttonsY}},
        {controlAxesButton, {b + c.groupWidth - c.axesButtonWidth - 2, c.axesButtonY}},
        {controlThirdStatus, {6, statusY}},
        {controlStripeCount, {107, statusY}},
        {controlPointCount, {208, statusY}},
        {controlAxesGroup, {b + c.groupWidth + 17, 7}},
    };
    const int selection[4] = {controlRectangle, controlLasso, controlSelectInside, controlSelectOutside};
    // Start positions for buttons 32 pixels wide. resizeEvent moves the last three again by the
    // real widths.
    for (int i = 0; i < 4; ++i)
        out.push_back({selection[i], {b + 9 + 35 * i, 24}});
    const int axisRow = std::max(35, c.fieldHeight + 6);
    for (int r = 0; r < 6; ++r) {
        out.push_back({kAxisLabels[r], {b + c.groupWidth + 35, 32 + axisRow * r + labelDrop}});
        out.push_back({kAxisFields[r], {b + c.groupWidth + 17 + c.axisFieldX, 32 + axisRow * r}});
    }
    return out;
}

void CQD_DialogScanning::resizeEvent(QResizeEvent* event)
{
    CQD_Dialog::resizeEvent(event);
    // Set by toggleAxes and used up by one event. That resize only uncovers or covers the panel,
    // so the controls keep their places.
    if (m_SkipLayout) {
        m_SkipLayout = false;
        return;
    }
    const int cx = event->size().width(), cy = event->size().height();
    const Column column = MeasureColumn();
    // Pitch, decimation and both frequency controls take one common width, so the column keeps a
    // straight right edge.
    for (int id : {int(controlPitch), int(controlDecimation), int(controlFrequency), int(controlMeasuredFrequency)})
        if (QWidget* c = Control(id))
            c->resize(column.fieldWidth, c->height());
    for (const Placement& p : Layout(cx, cy, m_AxesShown))
        if (QWidget* c = Control(p.id))
            c->move(p.at);
    // The selection buttons are as wide as their texts: each follows the one before it.
    const int selection[4] = {controlRectangle, controlLasso, controlSelectInside, controlSelectOutside};
    // right() is the last pixel inside the button, so the gap is 3 pixels. A first button at b + 9
    // that is 32 wide ends at b + 40, and the next starts at b + 44, the same as in Layout.
    for (int i = 1; i < 4; ++i)
        if (QWidget *before = Control(selection[i - 1]), *c = Control(selection[i]); before && c)
            c->move(before->geometry().right() + 4, before->y());
    Control(controlSelectionGroup)->resize(column.groupWidth, Control(controlSelectionGroup)->height());
    // The group's top is at y = 63 in Layout. With the smallest bottom of 283 the height is 220,
    // the size it was created with.
    Control(controlDigitizationGroup)->resize(column.groupWidth, column.groupBottom - 63);
    m_AxesButton->resize(column.axesButtonWidth, m_AxesButton->height());
    const int axisRow = std::max(35, column.fieldHeight + 6);
    Control(controlAxesGroup)->resize(120, std::max(240, 32 + 6 * axisRow));
    for (QLineEdit* axis : m_Axes)
        axis->resize(120 - column.axisFieldX - 7, axis->height());
    const int b = cx - (column.groupWidth + 15) - (m_AxesShown ? kAxesPanelWidth - 4 : 0);
    // The view sits at (5, 8), so it ends 6 pixels left of the column and just above the status
    // row. The lower bound of 1 keeps a very small window from asking for a zero or negative size.
    m_View->resize(std::max(b - 11, 1), std::max(cy - 11 - std::max(26, column.statusHeight + 4), 1));
    update();
}

QSize CQD_DialogScanning::NeededSize() const
{
    const Column c = MeasureColumn();
    const int axes = m_AxesShown ? kAxesPanelWidth : 0;
    // Leaves 150 pixels left of the column for the view. With groups of 160 and no axes panel the
    // width is 150 + 160 + 15 = 325, above kMinimumWidth.
    return {std::max(kMinimumWidth, 150 + c.groupWidth + 15 + axes),
            std::max(kMinimumHeight, c.axesButtonY + 40 + std::max(26, c.statusHeight + 4))};
}

bool CQD_DialogScanning::armMode() const
{
    // Both ends of the range count as arms. Arm mode hides the Axes button and turns on the
    // polling of the arm's own button.
    const uint8_t type = app().MachineType();
    return type >= 10 && type <= 99;
}

void CQD_DialogScanning::enable(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (QWidget* c = Control(id))
            c->setEnabled(on);
}

void CQD_DialogScanning::setShown(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (QWidget* c = Control(id))
            c->setVisible(on);
}

void CQD_DialogScanning::setPressed(int id, bool pressed)
{
    // setChecked does not emit clicked, so showing a state here never triggers the button's
    // command.
    if (auto* b = qobject_cast<QPushButton*>(Control(id)))
        b->setChecked(pressed);
}

bool CQD_DialogScanning::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    CQDToolkitApp& toolkit = app();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Remembers whether the lock was really obtained, so that the unlock at the end runs only for
    // a lock taken here. Pause and Stop follow the same pattern.
    const bool videoLocked = toolkit.IsVideoSettingWindowOpened() && toolkit.LockVideoSetting();
    // The axes panel starts hidden.
    resize(width() - kAxesPanelWidth, height());
    m_AxesShown = false;
    m_AxesButton->setText(tr("Axes >>"));
    setShown({controlAxesGroup}, false);
    for (int r = 0; r < 6; ++r)
        setShown({kAxisFields[r], kAxisLabels[r]}, false);
    m_View->SetRepaintWindow(this);
    m_View->ClearAll();
    selectTool(QD_GetConfigSelectIn() ? controlSelectInside : controlSelectOutside);
    // selectTool also writes the choice back to the settings, so a stored mode other than 0
    // selects the lasso and is saved as 3.
    selectTool(QD_GetConfigSelectMode() != 0 ? controlLasso : controlRectangle);
    m_Decimation->setCurrentIndex(0);
    if (sensorSupports("Decimation")) {
        // A stored value that is not in the list falls back to the first entry: 10 is found and
        // selected, 7 becomes 1.
        const int at = m_Decimation->findText(QString::number(QD_GetConfigDecimation()));
        m_Decimation->setCurrentIndex(at >= 0 ? at : 0);
    } else {
        m_Decimation->setEnabled(false);
    }
    // Runs before the acquisition checks below, because those override the check box and the field
    // that it chooses from the stored setting.
    FillFrequencyList();
    const core::IndexRecords& records = toolkit.Indices();
    const int n = records.GetNbIndices();
    // With fewer than two indices there is nothing to choose. The list stays empty and its current
    // index is -1, which Scan turns into index 0.
    setShown({controlIndexLabel, controlIndex}, n >= 2);
    if (n >= 2) {
        for (int i = 0; i < n; ++i)
            m_Index->addItem(QString::fromStdU16String(records.GetIndexName(i)));
        m_Index->setCurrentIndex(0);
    }
    m_Pitch->setText(fromSetting(QD_GetConfigStep()));
    m_SynchronousSupported = sensorSupports("SynchronousAcquisition") && armAllows("SynchronousModeSupported");
    m_AsynchronousSupported = sensorSupports("AsynchronousAcquisition") && armAllows("AsynchronousModeSupported");
    // Without asynchronous support the optimized frequency is forced, also when neither kind is
    // supported. With asynchronous support alone a fixed frequency is forced. With both, the
    // user's stored choice stands and the check box remains usable.
    if (!m_AsynchronousSupported) {
        m_Optimized->setChecked(true);
        m_Optimized->setEnabled(false);
        setShown({controlMeasuredFrequency}, true);
        setShown({controlFrequency}, false);
        enable({controlFrequency}, false);
    } else if (!m_SynchronousSupported) {
        m_Optimized->setChecked(false);
        m_Optimized->setEnabled(false);
        setShown({controlMeasuredFrequency}, false);
        setShown({controlFrequency}, true);
        enable({controlFrequency}, true);
        if (m_Frequency->currentIndex() < 0 && m_Frequency->count() > 0)
            m_Frequency->setCurrentIndex(0);
    }
    m_Stripes = 0;
    m_Points = 0;
    UpdateCounts(0);
    if (armMode())
        setShown({controlAxesButton}, false);
    const int selected = n >= 2 ? std::max(m_Index->currentIndex(), 0) : 0;
    if (const std::optional<CQDToolkitIndex> record = records.GetIndex(selected))
        m_Matrix = CQD_Matrix(record->positioning);
    // Opens the digitization that Stop closes with EndDigitization. Pause ends only the
    // acquisition, so several scans can run in between.
    m_Command->BeginDigitization();
    m_View->SetScanningDialog(this);
    for (int id : {int(controlScan), int(controlStop)})
        setPressed(id, false);
    // The window opens in the paused state: m_Scanning is false and the Pause button is shown
    // down.
    setPressed(controlPause, true);
    if (armMode())
        m_Timer->start();
    if (videoLocked)
        toolkit.UnlockVideoSetting();
    QApplication::restoreOverrideCursor();
    return true;
}

void CQD_DialogScanning::FillFrequencyList()
{
    const QString selected = m_Frequency->currentText();
    m_Frequency->clear();
    const CQD_GenericSensor* sensor = app().Sensor();
    const double maximum =
        sensor && sensor->functions.MaximumAuthorizedFrequency ? sensor->functions.MaximumAuthorizedFrequency() : 0;
    for (int f : core::ScanFrequencyChoices(maximum))
        m_Frequency->addItem(QString::number(f));
    if (!selected.isEmpty()) {
        m_Frequency->setCurrentIndex(m_Frequency->count() > 0 ? 0 : -1);
        return;
    }
    const QString stored = fromSetting(QD_GetSensorConfigFrequency());
    if (stored != QLatin1String(kOptimizedFrequency)) {
        const int at = m_Frequency->findText(stored);
        // A stored rate missing from the list selects the first entry, or nothing when the list is
        // empty.
        m_Frequency->setCurrentIndex(at >= 0 ? at : (m_Frequency->count() > 0 ? 0 : -1));
        enable({controlFrequency}, true);
        setShown({controlFrequency}, true);
        setShown({controlMeasuredFrequency}, false);
    } else {
        m_Optimized->setChecked(true);
        // If 30 is not offered, findText returns -1 and nothing is selected. Scan then passes -1
        // as the frequency, and optimizedFrequencyChanged picks the first entry when the user
        // turns the option off.
        m_Frequency->setCurrentIndex(m_Frequency->findText(QStringLiteral("30")));
        enable({controlFrequency}, false);
        setShown({controlFrequency}, false);
        setShown({controlMeasuredFrequency}, true);
    }
}

void CQD_DialogScanning::ShowFrequency(int rate)
{
    m_Measured->setText(QString::asprintf("%d", rate));
    // Paints at once instead of waiting for the event loop to return, so the value appears even
    // while the caller is busy.
    m_Measured->repaint();
}

void CQD_DialogScanning::ShowAxes(const double axes[6])
{
    for (int r = 0; r < 6; ++r) {
        // Avoids rewriting a field whose value has not changed.
        if (axes[r] == m_ShownAxes[r])
            continue;
        m_ShownAxes[r] = axes[r];
        m_Axes[r]->setText(QString::asprintf("%4.6f", axes[r]));
    }
}

void CQD_DialogScanning::UpdateCounts(int32_t pointIncrement)
{
    m_Stripes = int(m_View->GetCount(0));
    // -1 is reserved for the recount, so it cannot be used to take one point off. Any other value
    // is added: 1000 points and an increment of 250 give 1250.
    if (pointIncrement == -1) {
        m_Points = 0;
        for (size_t s = 0; s < m_View->GetCount(0); ++s)
            if (const std::unique_ptr<CQD_ListPoint> valid = m_View->GetItem(0, s)->CopyValidPoints())
                m_Points += int64_t(valid->GetSize());
    } else {
        m_Points += pointIncrement;
    }
    static_cast<QLineEdit*>(Control(controlStripeCount))->setText(tr("%1 stripes").arg(m_Stripes));
    static_cast<QLineEdit*>(Control(controlPointCount))->setText(tr("%1 points").arg(int(m_Points)));
}

void CQD_DialogScanning::StoreFrequencySetting()
{
    if (m_Optimized->isChecked())
        QD_SetSensorConfigFrequency(CQD_String(u"OPTIMIZED_FREQUENCY"));
    else
        QD_SetSensorConfigFrequency(CQD_String(m_Frequency->currentText().toStdU16String()));
}

QString CQD_DialogScanning::GetArmSphereFileName()
{
    const std::u16string name = u"QDSphere_Arm.cwq";
    const std::u16string folder = QD_GetHardwarePath(2);
    return QString::fromStdU16String(folder.empty() ? name : platform::joinPath(folder, name));
}

void CQD_DialogScanning::OnCommand(int id)
{
    switch (id) {
    case controlScan:
        Scan();
        break;
    case controlPause:
        Pause();
        break;
    case controlStop:
        Stop();
        break;
    case controlOptimizedFrequency:
        optimizedFrequencyChanged();
        break;
    case controlRectangle:
    case controlLasso:
    case controlSelectInside:
    case controlSelectOutside:
        selectTool(id);
        break;
    case controlAxesButton:
        toggleAxes();
        break;
    default:
        break;
    }
}

void CQD_DialogScanning::optimizedFrequencyChanged()
{
    const bool optimized = m_Optimized->isChecked();
    enable({controlFrequency}, !optimized);
    setShown({controlFrequency}, !optimized);
    setShown({controlMeasuredFrequency}, optimized);
    // The list may have no selection if the window started in optimized mode. One is made before
    // the setting is stored, so that an empty text is not saved while there are entries.
    if (!optimized && m_Frequency->currentIndex() < 0 && m_Frequency->count() > 0)
        m_Frequency->setCurrentIndex(0);
    StoreFrequencySetting();
}

void CQD_DialogScanning::Scan()
{
    // The button, the Enter key, OnOK and the arm timer can each end up here; a call during a
    // running scan is ignored.
    if (m_Scanning)
        return;
    // The values are read once below and handed to the command, so the controls are locked until
    // Pause to keep what is shown equal to what is used.
    enable({controlDecimation, controlFrequency, controlPitch, controlOptimizedFrequency, controlIndex}, false);
    m_Scanning = true;
    setPressed(controlScan, true);
    enable({controlPause, controlStop}, true);
    setPressed(controlPause, false);
    setPressed(controlStop, false);
    CQDToolkitApp& toolkit = app();
    toolkit.SetScanMethod(m_Optimized->isChecked() ? CQD_CmdScan::kMethodRequest : 0);
    toolkit.MarkFirstLine();
    bool ok = false;
    // -1 stands for "no fixed frequency": it is passed when nothing is selected or when the text
    // is not a number.
    const int frequency = m_Frequency->currentIndex() >= 0 ? m_Frequency->currentText().toInt(&ok) : -1;
    const int decimation = m_Decimation->currentText().toInt();
    const int index = std::max(m_Index->currentIndex(), 0);
    const double pitch = platform::parseDouble(m_Pitch->text().toStdString());
    // Ends the polling of the arm's button for the length of the scan. Pause starts it again in
    // arm mode.
    m_Timer->stop();
    m_Command->SetScanParameters(ok ? frequency : -1, decimation, pitch, index);
    m_Command->StartScan();
}

void CQD_DialogScanning::Pause()
{
    if (!m_Scanning)
        return;
    CQDToolkitApp& toolkit = app();
    const bool videoLocked = toolkit.IsVideoSettingWindowOpened() && toolkit.LockVideoSetting();
    m_Scanning = false;
    // Gives back only what the equipment and the present choice allow: decimation if the sensor
    // supports it, the frequency list if the optimized frequency is off, the check box if both
    // acquisition kinds exist.
    enable({controlDecimation}, sensorSupports("Decimation"));
    enable({controlFrequency}, !m_Optimized->isChecked());
    enable({controlPitch}, true);
    enable({controlOptimizedFrequency}, bothAcquisitionKinds());
    enable({controlIndex}, toolkit.Indices().GetNbIndices() > 0);
    setPressed(controlPause, true);
    setPressed(controlScan, false);
    setPressed(controlStop, false);
    m_Command->EndAcquisition();
    if (armMode() && !m_Timer->isActive())
        m_Timer->start();
    m_View->RecomputeBox();
    m_View->OnCommand(CQD_DialogViewPositioning::commandFitAll);
    if (videoLocked)
        toolkit.UnlockVideoSetting();
}

void CQD_DialogScanning::Stop()
{
    CQDToolkitApp& toolkit = app();
    const bool videoLocked = toolkit.IsVideoSettingWindowOpened() && toolkit.LockVideoSetting();
    // There is no check for a running scan: Stop also closes a paused window, and the close box
    // reaches it through OnCancel.
    m_Scanning = false;
    for (int id : {int(controlScan), int(controlPause), int(controlStop)})
        setPressed(id, false);
    enable({controlScan, controlPause, controlStop}, false);
    m_Timer->stop();
    // The acquisition ends before the digitization that contains it, the reverse of the order in
    // which they began.
    m_Command->EndAcquisition();
    m_Command->EndDigitization();
    const uint32_t stripes = uint32_t(m_View->GetCount(0));
    if (stripes > 0 && toolkit.HasClientCallback())
        toolkit.SendClientCallback(QD_CB_SCAN_STOPPED, &stripes, sizeof stripes);
    QD_SetConfigDecimation(m_Decimation->currentText().toInt());
    QD_SetConfigStep(CQD_String(m_Pitch->text().toStdU16String()));
    auto* inside = qobject_cast<QPushButton*>(Control(controlSelectInside));
    auto* lasso = qobject_cast<QPushButton*>(Control(controlLasso));
    QD_SetConfigSelectIn(inside && inside->isChecked());
    QD_SetConfigSelectMode(lasso && lasso->isChecked() ? 3 : 0);
    m_Setup->DisplayConfiguration(0);
    if (videoLocked)
        toolkit.UnlockVideoSetting();
    // Calls the base class explicitly. This class's own OnCancel calls Stop, so an unqualified
    // call would recurse without end.
    CQD_Dialog::OnCancel();
}

void CQD_DialogScanning::selectTool(int id)
{
    // Two independent pairs, each working like radio buttons: choosing a shape leaves the inside
    // or outside choice alone, and the reverse. The setting is saved at once.
    switch (id) {
    case controlRectangle:
    case controlLasso:
        setPressed(controlRectangle, id == controlRectangle);
        setPressed(controlLasso, id == controlLasso);
        QD_SetConfigSelectMode(id == controlLasso ? 3 : 0);
        break;
    default:
        setPressed(controlSelectInside, id == controlSelectInside);
        setPressed(controlSelectOutside, id == controlSelectOutside);
        QD_SetConfigSelectIn(id == controlSelectInside);
        break;
    }
}

void CQD_DialogScanning::toggleAxes()
{
    // A maximized window has no room to grow, so it is first laid out narrower. From 1920 pixels
    // it goes to 1788 and then back to 1920, with the panel in the strip that was freed.
    if (!m_AxesShown && isMaximized())
        resize(width() - kAxesPanelWidth, height());
    // Must be set before the resize below, which uses it up.
    m_SkipLayout = true;
    m_AxesShown = !m_AxesShown;
    resize(width() + (m_AxesShown ? kAxesPanelWidth : -kAxesPanelWidth), height());
    m_AxesButton->setText(m_AxesShown ? tr("Axes <<") : tr("Axes >>"));
    setShown({controlAxesGroup}, m_AxesShown);
    for (int r = 0; r < 6; ++r)
        setShown({kAxisFields[r], kAxisLabels[r]}, m_AxesShown);
}

void CQD_DialogScanning::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return; // closing goes through Stop or the close box
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Scan();
        return;
    }
    CQD_Dialog::keyPressEvent(event);
    // Any other key ends in a full recount over the stripes, after the base class has handled it.
    UpdateCounts(-1);
}

void CQD_DialogScanning::onTimer()
{
    // The button is read only while no scan runs, because the first condition fails otherwise.
    if (!m_Scanning && CQD_CmdPositioning::ReadArmButton())
        Scan();
}
