// The Brisel video set-up: the two camera views, thresholds and integration per camera, the link and the quality line.
#include "scanner/bxs/bxs_video_setup.h"

#include "framework/ui/trace_log.h"
#include "framework/config/config_settings.h"
#include "framework/icons/icon_set.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/scandata/rwq_stripe.h"
#include "platform/clock.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_app.h"
#include "scanner/bxs/bxs_camera_view.h"
#include "scanner/bxs/bxs_frame.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/windows/video_status.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

constexpr uint8_t kCameraA = 1, kCameraB = 2;
constexpr int kLastIndex = 14;
constexpr int kSpreadLongest = 12; // the three shortest integration times start here
// The threshold B row and the controls below it move down by one row.
constexpr int kRowHeight = 28;
// The three controls of the threshold B row, enabled and disabled together.
constexpr int kThresholdBControls[3] = {CBriselVideoSetupDialog::idThresholdBBar,
                                        CBriselVideoSetupDialog::idThresholdBLabel,
                                        CBriselVideoSetupDialog::idThresholdBEdit};
const char* const kShortFilterNames[5] = {"None", "Light", "Med1", "Med2", "High"};
const char* const kIntegrationTexts[8] = {"1/60", "1/125", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/8000"};

// The imager number counts from 0 here, while cameras count from 1 elsewhere in the dialog. The
// initialisers follow the field order of BriselCameraStatistics, so reordering that struct would
// silently swap values of the same type.
BriselCameraStatistics StatisticsOf(LaserLineProfile& record, int imager)
{
    using F = bxs::ImagerFields;
    return {F::meanLaserIntensity(record, imager), F::rejected(record, imager), F::aqcIntensity(record, imager),
            F::meanPosition(record, imager)};
}

} // namespace

// The result never pairs index 0 with one of 12 or more. Unlinked, {5, 0} with A moved to 13 gives
// {13, 1}, and {13, 4} with B moved to 0 gives {11, 0}; a move to any index from 1 to 11 leaves
// the other camera alone.
BriselIntegrations MoveBriselIntegration(BriselIntegrations current, int camera, uint8_t position, bool linked)
{
    if (linked)
        return {position, position};
    // Both references point into the by-value parameter, so the caller's pair stays as it was and
    // the corrected copy is returned.
    uint8_t& moved = camera == 2 ? current.b : current.a;
    uint8_t& other = camera == 2 ? current.a : current.b;
    moved = position;
    if (moved >= kSpreadLongest && other == 0)
        other = 1;
    else if (moved == 0 && other >= kSpreadLongest)
        other = kSpreadLongest - 1;
    return current;
}

// The result is itself a printf format, which Take fills in: the doubled percent signs survive
// this first formatting as single ones. Precision 2 with filter 1 gives "F:Light; W:%.2f; Bad:%2u;
// S:%.2f; AvgC:%.2f". A precision of 0 becomes 1 and 9 becomes 5; a filter number of 5 or more
// leaves the name empty.
std::string BriselQualityLine::CameraFormat(bool production, int precision, uint8_t hardwareFilter)
{
    const unsigned p = unsigned(std::clamp(precision, 1, 5));
    if (!production)
        return LaserWidthFormat(int(p));
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "F:%s; W:%%.%uf; Bad:%%2u; S:%%.%uf; AvgC:%%.%uf",
                  hardwareFilter < 5 ? kShortFilterNames[hardwareFilter] : "", p, p, p);
    return buffer;
}

// Two counters are kept apart on purpose: m_Calls gives the record rate, m_Stripes divides the
// sums. Records without a stripe therefore raise the rate without pulling the means towards zero.
void BriselQualityLine::Add(bool stripe, const BriselCameraStatistics& a, const BriselCameraStatistics& b)
{
    ++m_Calls;
    if (!stripe)
        return;
    ++m_Stripes;
    for (int k = 0; k < 2; ++k) {
        const BriselCameraStatistics& s = k == 0 ? a : b;
        m_Sums[k][0] += s.laserIntensity;
        m_Sums[k][1] += s.aqcIntensity;
        m_Sums[k][2] += s.position;
        m_Rejected[k] += s.rejected;
    }
}

// The first call finds an elapsed time of 0 and returns false. `text` is written only when the
// result is true.
bool BriselQualityLine::Take(const std::string& cameraFormat, bool production, uint32_t nowMs, std::string& text)
{
    if (!m_Started) {
        m_Started = true;
        m_LastMs = nowMs;
    }
    // The unsigned subtraction stays right when the millisecond counter wraps: from 4294967000 to
    // 800 it gives 1096.
    const uint32_t elapsed = nowMs - m_LastMs;
    if (elapsed <= uint32_t(CBriselVideoSetupDialog::kQualityPeriodMs))
        return false;
    const double n = m_Stripes;
    std::string cameras[2];
    for (int k = 0; k < 2; ++k) {
        // Without a single stripe in the period the means and the bad count stay 0, which also
        // avoids dividing by zero.
        double mean[3] = {};
        uint32_t bad = 0;
        if (m_Stripes > 0) {
            for (int i = 0; i < 3; ++i)
                mean[i] = m_Sums[k][i] / n;
            // Seven rejected points over two stripes are 3.5 and show as 4. One over ten stripes
            // would round to 0, so the next step raises it to 1: a zero on the line means that no
            // point at all was rejected.
            bad = uint32_t(double(m_Rejected[k]) / n + 0.5); // the mean, rounded half up
            if (bad == 0 && m_Rejected[k] != 0)
                bad = 1;
        }
        char buffer[160];
        // The formats are built above from fixed texts: a double, an unsigned, then two doubles.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(buffer, sizeof buffer, cameraFormat.c_str(), mean[0], unsigned(bad), mean[1], mean[2]);
#pragma GCC diagnostic pop
        cameras[k] = buffer;
    }
    // The elapsed time is above 1000 here, so the division is sound. The real period is used
    // rather than a nominal second: 30 calls in 1200 ms give 25.0 Hz.
    char rate[64];
    std::snprintf(rate, sizeof rate, production ? " - %.1f Hz - " : " --- %.1f Hz --- ",
                  double(m_Calls) * 1000.0 / elapsed);
    text = cameras[0] + rate + cameras[1];
    *this = BriselQualityLine{};
    // The reset just above also cleared the clock. Without these two assignments the next call
    // would count as a first one and the period would start late.
    m_Started = true;
    m_LastMs = nowMs;
    return true;
}

// The extra controls are placed relative to the framework's own, so they are built after the base
// constructor has run.
CBriselVideoSetupDialog::CBriselVideoSetupDialog(CQDBXSApp& application, CQD_CmdVideoSetup& command, QWidget* parent)
    : CQD_HighContrastVideoSetupDialog(application, command, parent, BriselCameraStyle()), m_Brisel(application)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    BuildBriselControls();
}

void CBriselVideoSetupDialog::BuildBriselControls()
{
    // Threshold B under threshold A: what lies below moves down a row.
    const QRect thresholdRow = Control(idThresholdBar)->geometry();
    // Direct children only, because the contents of a group move with it. The 8 pixels of
    // tolerance keep the controls of the threshold A row in place even when they sit slightly
    // lower than its trackbar. This runs before the B row is created, so the new controls are not
    // shifted.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->y() > thresholdRow.y() + 8)
            child->move(child->x(), child->y() + kRowHeight);
    GrowDialogHeights(kRowHeight);
    static_cast<QLabel*>(Control(idThresholdLabel))->setText(tr("Threshold A:"));
    const int y = thresholdRow.y() + kRowHeight;
    auto* label = new QLabel(tr("Threshold B:"), this);
    SetControlId(label, idThresholdBLabel);
    label->setGeometry(Control(idThresholdLabel)->geometry().translated(0, kRowHeight));
    auto* bar = new QSlider(Qt::Horizontal, this);
    SetControlId(bar, idThresholdBBar);
    bar->setGeometry(thresholdRow.x(), y, thresholdRow.width(), thresholdRow.height());
    bar->setRange(2, 255);
    bar->setTickInterval(10);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setPageStep(2);
    // actionTriggered comes from slider actions, not from setValue, so filling the control from
    // the record does not come back as a scroll.
    connect(bar, &QSlider::actionTriggered, this, [this](int) { OnThresholdBScroll(); });
    // The edit gets its text before textChanged is connected, so the starting text does not reach
    // the handler.
    auto* edit = new QLineEdit(m_ThresholdBText, this);
    SetControlId(edit, idThresholdBEdit);
    edit->setGeometry(Control(idThresholdEdit)->geometry().translated(0, kRowHeight));
    connect(edit, &QLineEdit::textChanged, this, [this](const QString&) { OnThresholdBEdited(); });
    // The longer "Threshold A:" and "B:" labels take their room from the trackbars beside them.
    int labelWidth = label->width();
    for (int id : {int(idThresholdLabel), int(idThresholdBLabel)})
        labelWidth = std::max(labelWidth, Control(id)->fontMetrics().horizontalAdvance(
                                              static_cast<QLabel*>(Control(id))->text()) + 4);
    // The label grows to the right and the trackbar gives up the same width on its left, keeping
    // its right edge. A label 60 wide that needs 72 moves the trackbar's left edge by 12. Both
    // rows get the same shift, so the A and B trackbars stay aligned.
    const int grow = labelWidth - label->width();
    if (grow > 0)
        for (auto [labelId, barId] : {std::pair{int(idThresholdLabel), int(idThresholdBar)},
                                      std::pair{int(idThresholdBLabel), int(idThresholdBBar)}}) {
            Control(labelId)->resize(labelWidth, Control(labelId)->height());
            Control(barId)->setGeometry(Control(barId)->geometry().adjusted(grow, 0, 0, 0));
        }

    // The integration area: trackbar A, the eight times, trackbar B; the link (or, in the
    // high-contrast editor, its mode button) under them.
    QAbstractSlider* main = Slider(idIntegrationBar);
    QAbstractSlider* second = Slider(idSecondIntegrationBar);
    const QRect a = main->geometry();
    second->setGeometry(a.translated(90, 0));
    Control(idWhiteArea)->move(second->x(), Control(idWhiteArea)->y());
    Control(idIntegrationSlowest)->hide(); // this imager's shortest time is 1/8000 s
    for (int i = 0; i < 8; ++i) {
        // Labels the framework already made under these ids are reused; the others are created
        // here.
        QLabel* time = qobject_cast<QLabel*>(Control(kIntegrationLabels[i]));
        if (!time) {
            time = new QLabel(this);
            SetControlId(time, kIntegrationLabels[i]);
        }
        time->setText(QString::fromUtf8(kIntegrationTexts[i]));
        // Spreads the eight labels evenly, the last one ending level with the trackbar. For a
        // trackbar 160 high the tops lie 20 apart, from 0 to 140.
        time->setGeometry(a.right() + 4, a.y() + (a.height() - 20) * i / 7, 52, 20);
    }
    for (auto [id, text, x] : {std::tuple{int(idLabelA), "A", a.x()}, std::tuple{int(idLabelB), "B", second->x()}}) {
        auto* name = new QLabel(QString::fromUtf8(text), this);
        SetControlId(name, id);
        name->setGeometry(x + 10, a.y() - 20, 20, 18);
    }
    auto* link = new QPushButton(tr("Link"), this);
    SetControlId(link, idLink);
    link->setCheckable(true);
    link->setChecked(true);
    QD_SetIconButton(link, QD_IconName::link, QSize(20, 20));
    link->setGeometry(a.right() + 4, a.bottom() + 4, 52, 24);
    connect(link, &QPushButton::clicked, this, [this] { OnLink(); });
    Control(idHighContrastMode)->setGeometry(link->geometry());
    resize(std::max(width(), second->geometry().right() + 12), height());

    // The quality line carries both cameras: two lines (camera B's part under the rest when the whole
    // does not fit in one) across the dialog, as wide as its longest half needs.
    QLabel* status = static_cast<QLabel*>(Control(idStatus));
    // Measured on the widest text beforehand, so that the dialog need not change size while values
    // come in.
    const QStringList halves = SplitQualityLine(QString::fromStdString(LongestQualityLine()));
    int widest = 0;
    for (const QString& half : halves)
        widest = std::max(widest, status->fontMetrics().horizontalAdvance(half) + 4);
    const QRect old = status->geometry();
    // Room for two text lines plus a margin of 4: with a line spacing of 15 and an old height of
    // 20, everything below moves down by 14.
    const int taller = 2 * status->fontMetrics().lineSpacing() + 4 - old.height();
    if (taller > 0) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->y() > old.y() + 8)
                child->move(child->x(), child->y() + taller);
        GrowDialogHeights(taller);
    }
    // The left column (cameras, status) grows to the line's width; the right column moves over.
    const int wider = widest - old.width();
    // Only children starting right of the old status line move. The camera group is widened by the
    // same amount, and OnInitDialog later divides the view's area between the two cameras.
    if (wider > 0) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->x() > old.right())
                child->move(child->x() + wider, child->y());
        QWidget* cameras = Control(idCameraGroup);
        cameras->resize(cameras->width() + wider, cameras->height());
        GrowDialogWidth(wider);
    }
    // The maxima with 0 keep a status line that was already large enough at its old size.
    status->setGeometry(old.x(), old.y(), old.width() + std::max(wider, 0), old.height() + std::max(taller, 0));
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Runs the real formatting on large sample values, so a change to the texts is measured too. The
// first Take merely starts the clock at 0; the second, at 1001 ms, is past the period and delivers
// the line.
std::string CBriselVideoSetupDialog::LongestQualityLine()
{
    BriselQualityLine line;
    const BriselCameraStatistics widest{12.5, 99, 1023.5, 4095.5};
    line.Add(true, widest, widest);
    std::string text;
    const std::string format = BriselQualityLine::CameraFormat(true, 5, 3);
    line.Take(format, true, 0, text);
    line.Take(format, true, kQualityPeriodMs + 1, text);
    return text;
}

QStringList CBriselVideoSetupDialog::SplitQualityLine(const QString& text)
{
    // Camera B's part follows the last separator (" - " in production, " --- " otherwise).
    for (const QString separator : {QStringLiteral(" --- "), QStringLiteral(" - ")}) {
        // The rate stands between two equal separators, so the search goes from the end: "A - 25.0
        // Hz - B" becomes "A - 25.0 Hz" and "B". The separator itself is dropped.
        const int at = text.lastIndexOf(separator);
        if (at >= 0)
            return {text.left(at), text.mid(at + separator.size())};
    }
    return {text};
}

void CBriselVideoSetupDialog::ShowQualityLine(const std::string& text)
{
    QLabel* status = static_cast<QLabel*>(Control(idStatus));
    const QString line = QString::fromStdString(text);
    // Uses the same margin of 4 as the measurement in BuildBriselControls, so a half line measured
    // there fits here.
    if (status->fontMetrics().horizontalAdvance(line) + 4 <= status->contentsRect().width()) {
        status->setText(line);
        return;
    }
    const QStringList halves = SplitQualityLine(line);
    status->setText(halves.join(QLatin1Char('\n')));
}

CQD_DialogViewCamera* CBriselVideoSetupDialog::CreateCameraView()
{
    // View relies on this type when it casts the framework's camera view, so another class here
    // would break that cast.
    return new CBriselCameraView(Record(), &Application().Calibration(), this);
}

bool CBriselVideoSetupDialog::OnInitDialog()
{
    const bool result = CQD_HighContrastVideoSetupDialog::OnInitDialog();
    // The two views share the camera group, A on the left.
    CQD_DialogViewCamera* viewA = CameraView();
    const QRect whole = viewA->geometry();
    // Leaves a gap of at least 4 pixels between the views. A width of 404 gives two halves of 200,
    // with B starting 204 to the right of A; the + 1 further down is there because QRect::right()
    // is the last pixel inside.
    const int half = (whole.width() - 4) / 2;
    viewA->setGeometry(whole.x(), whole.y(), half, whole.height());
    m_ViewB = new CBriselCameraView(Record(), &Application().Calibration(), this);
    SetControlId(m_ViewB, idCameraB);
    m_ViewB->setGeometry(whole.right() + 1 - half, whole.y(), half, whole.height());
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    m_ViewB->show();
    static_cast<QGroupBox*>(Control(idCameraGroup))->setTitle(tr("Cameras"));
    return result;
}

void CBriselVideoSetupDialog::showEvent(QShowEvent* event)
{
    CQD_HighContrastVideoSetupDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring the window.
    // Skipping them keeps the position the user gave it.
    if (event->spontaneous())
        return;
    // Each camera's text as the dialog is shown: production flag, decimals and hardware filter.
    m_CameraFormat =
        BriselQualityLine::CameraFormat(ProductionMode(), QD_GetConfigVideoSetupPrecision(), Record().HardwareFilter);
    // In the maker's scanning application: against the host window's right edge, 30 pixels below its top.
    QWidget* host = parentWidget();
    if (CQD_ScannerBase::HostIsScanningApplication() && host) {
        // A host that is itself a window is measured with its frame; an embedded one has
        // coordinates relative to its parent, so they are mapped to the screen first.
        const QRect h = host->isWindow() ? host->frameGeometry() : QRect(host->mapToGlobal(QPoint(0, 0)), host->size());
        move(h.right() + 1 - frameGeometry().width(), h.top() + 30);
    }
}

CBriselCameraView* CBriselVideoSetupDialog::View(int camera) const
{
    // Any number other than 2 gives view A. Callers check for null, since either view may not
    // exist yet.
    return camera == 2 ? m_ViewB : static_cast<CBriselCameraView*>(CameraView());
}

void CBriselVideoSetupDialog::SetCameraWindows(int firstX, int lastX, int firstY, int lastY, const CQD_String& name,
                                               CQD_Calibration*)
{
    // Both views get the same sensor window and differ just in the camera number passed along.
    for (int camera : {1, 2})
        if (CBriselCameraView* view = View(camera))
            view->SetSensorWindow(firstX, lastX, firstY, lastY, name, camera);
}

// A null list is also what ShowRecord passes for a record without a stripe.
void CBriselVideoSetupDialog::ClearCameraViews()
{
    for (int camera : {1, 2})
        if (CBriselCameraView* view = View(camera))
            view->SetPoints(static_cast<const CQD_ListLC*>(nullptr), ProductionMode());
}

// Makes the custom preset start from what the device holds: the settings are read back first, then
// copied over the record. Without a device layer the record stays as it is.
void CBriselVideoSetupDialog::BeforeCustomPresetShown()
{
    bxs::CQD_Ecu* ecu = m_Brisel.Ecu();
    if (!ecu)
        return;
    ecu->ReadBackVideoSettings();
    VideoParameters p = Record();
    // One laser power serves both cameras, which is why the trace below prints the same value
    // twice. Threshold and integration time are read per camera.
    p.LaserPower = ecu->GetLaserPowerIndex();
    p.IntegrationTime = ecu->GetIntegrationTime(kCameraA);
    p.IntegrationTimeB = ecu->GetIntegrationTime(kCameraB);
    p.LUTThreshold = ecu->GetThreshold(kCameraA);
    p.LUTThresholdB = ecu->GetThreshold(kCameraB);
    Store(p);
    TraceLog(
        u"Valeurs renvoyees par l'ECU :\nCamera 1 : LUT = %u\nPL  = %u\nTI = %u\nCamera 2 : LUT = %u\nPL  = %u\nTI "
        u"= %u\n",
        unsigned(p.LUTThreshold), unsigned(p.LaserPower), unsigned(p.IntegrationTime), unsigned(p.LUTThresholdB),
        unsigned(p.LaserPower), unsigned(p.IntegrationTimeB));
}

void CBriselVideoSetupDialog::PutRecordIntoControls()
{
    // "<Default>" links the cameras again, before the automatic state decides on the link.
    if (PresetText() == QStringLiteral("<Default>"))
        qobject_cast<QPushButton*>(Control(idLink))->setChecked(true);
    CQD_HighContrastVideoSetupDialog::PutRecordIntoControls();
    // The member is set before the edit: setText emits textChanged when the text differs, and
    // OnThresholdBEdited must then find the member already holding the new text.
    m_ThresholdBText = QString::number(Record().LUTThresholdB);
    Slider(idThresholdBBar)->setValue(Record().LUTThresholdB);
    Edit(idThresholdBEdit)->setText(m_ThresholdBText);
    LayOutIntegration();
}

// In automatic mode the exposure sets the times per camera, so threshold B is disabled and the
// link is released and hidden. Returning to manual leaves the link open, since the two times may
// differ by then; linking is again up to the user.
void CBriselVideoSetupDialog::UpdateAqcState()
{
    CQD_HighContrastVideoSetupDialog::UpdateAqcState();
    const bool automatic = Record().AutoSettings;
    EnableControls(kThresholdBControls, 3, !automatic);
    auto* link = qobject_cast<QPushButton*>(Control(idLink));
    if (automatic)
        link->setChecked(false);
    link->setEnabled(!automatic);
    link->setVisible(!automatic);
    bxs::CQD_Ecu* ecu = m_Brisel.Ecu();
    if (automatic || !ecu)
        return;
    // Back to manual settings: the times the automatic exposure left, then the whole record sent.
    VideoParameters p = Record();
    p.IntegrationTime = ecu->GetIntegrationTime(kCameraA);
    p.IntegrationTimeB = ecu->GetIntegrationTime(kCameraB);
    // Stored before the send, because SetTuning is given Record() and would otherwise transmit the
    // times from before the automatic phase.
    Store(p);
    ShowIntegrations({p.IntegrationTime, p.IntegrationTimeB});
    ecu->SetTuning(Record(), kVideoParameterWholeRecord);
}

void CBriselVideoSetupDialog::EnableSensorControls(bool enable)
{
    EnableControls(enable);
    EnableControls(kThresholdBControls, 3, enable);
    // With automatic settings on, the integration controls stay usable only in high contrast; with
    // them off, they follow `enable` alone.
    const bool integration = enable && (!Record().AutoSettings || Record().HighContrast);
    for (int id : {int(idIntegrationBar), int(idSecondIntegrationBar), int(idHighContrastMode)})
        Control(id)->setEnabled(integration);
}

// Carries threshold A to imager A alone; threshold B takes its own way through TakeThresholdB.
void CBriselVideoSetupDialog::SendThreshold(uint8_t value)
{
    if (bxs::CQD_Ecu* ecu = m_Brisel.Ecu())
        ecu->SetThresholds(value, kCameraA);
}

void CBriselVideoSetupDialog::OnThresholdBScroll()
{
    TakeThresholdB(TakeThresholdScroll(idThresholdBBar, idThresholdBEdit, m_ThresholdBText));
}

void CBriselVideoSetupDialog::OnThresholdBEdited()
{
    TakeThresholdB(TakeThresholdEdit(idThresholdBBar, idThresholdBEdit, m_ThresholdBText));
}

// Both the trackbar and the edit of threshold B end up here. The record is updated even without a
// device layer, so the value is kept and the preset still turns to custom.
void CBriselVideoSetupDialog::TakeThresholdB(int value)
{
    if (value < 0)
        return;
    VideoParameters p = Record();
    p.LUTThresholdB = uint8_t(value);
    Store(p);
    if (bxs::CQD_Ecu* ecu = m_Brisel.Ecu())
        ecu->SetThresholds(uint8_t(value), kCameraB);
    SelectCustomPreset(false);
}

void CBriselVideoSetupDialog::LayOutPlainIntegration(QAbstractSlider* main, QAbstractSlider* second)
{
    // The ranges come before the values, because a slider clamps a value to the range it has at
    // that moment.
    main->setRange(0, kLastIndex);
    second->setRange(0, kLastIndex);
    main->setValue(Record().IntegrationTime);
    second->setValue(Record().IntegrationTimeB);
    second->show();
}

void CBriselVideoSetupDialog::AfterIntegrationLayout(bool editor, int mode)
{
    Control(idLabelA)->setVisible(!editor);
    // Outside the editor the mode plays no part: the letters and the times are both shown.
    Control(idLabelB)->setVisible(!editor);
    // The area's ceiling and threshold are no integration times.
    const bool times = !editor || mode == 2;
    for (int id : kIntegrationLabels)
        Control(id)->setVisible(times);
}

// Moves the trackbars without touching the record or the device. The signals are blocked so that
// the new positions are not taken for a user's move.
void CBriselVideoSetupDialog::ShowIntegrations(BriselIntegrations indexes)
{
    QAbstractSlider* main = Slider(idIntegrationBar);
    QAbstractSlider* second = Slider(idSecondIntegrationBar);
    const QSignalBlocker quietMain(main), quietSecond(second);
    main->setValue(indexes.a);
    second->setValue(indexes.b);
}

void CBriselVideoSetupDialog::OnPlainIntegrationScroll(int)
{
    // sliderPosition is where the user has put the handle; while actionTriggered is being emitted,
    // value() still holds the old position.
    MoveIntegration(1, Slider(idIntegrationBar)->sliderPosition());
}

void CBriselVideoSetupDialog::OnPlainSecondScroll()
{
    MoveIntegration(2, Slider(idSecondIntegrationBar)->sliderPosition());
}

// Computes the pair, stores it, then moves the other trackbar and applies. The store must come
// first, because ApplyIntegration reads the times from the record. With the link off, A at 3 and B
// at 0, moving A to 13 stores {13, 1} and B's trackbar goes to 1.
void CBriselVideoSetupDialog::MoveIntegration(int camera, int position)
{
    VideoParameters p = Record();
    const bool linked = qobject_cast<QPushButton*>(Control(idLink))->isChecked();
    // Clamped before the cast, as a negative position would otherwise turn into a large index: -1
    // would become 255.
    const BriselIntegrations next = MoveBriselIntegration({p.IntegrationTime, p.IntegrationTimeB}, camera,
                                                          uint8_t(std::clamp(position, 0, kLastIndex)), linked);
    p.IntegrationTime = next.a;
    p.IntegrationTimeB = next.b;
    Store(p);
    // The moved trackbar keeps its own position; the other follows.
    QAbstractSlider* other = Slider(camera == 2 ? int(idIntegrationBar) : int(idSecondIntegrationBar));
    const QSignalBlocker quiet(other);
    other->setValue(camera == 2 ? next.a : next.b);
    ApplyIntegration();
}

// Sends both cameras' stored indexes in one call, so a correction to the other camera goes out
// with the move that caused it. The preset and the frequency notice follow even without a device
// layer.
void CBriselVideoSetupDialog::ApplyIntegration()
{
    if (bxs::CQD_Ecu* ecu = m_Brisel.Ecu())
        ecu->ApplyIntegrationTimeIndexes(Record().IntegrationTime, Record().IntegrationTimeB);
    SelectCustomPreset(false);
    Application().NotifyNewFrequencies();
}

void CBriselVideoSetupDialog::OnLink()
{
    // Releasing the link changes no time; the cameras just move separately from then on.
    if (!qobject_cast<QPushButton*>(Control(idLink))->isChecked())
        return;
    VideoParameters p = Record();
    // Camera A leads: with A at 4 and B at 9, closing the link puts both at 4.
    p.IntegrationTimeB = p.IntegrationTime;
    Store(p);
    ShowIntegrations({p.IntegrationTime, p.IntegrationTimeB});
    ApplyIntegration();
}

void CBriselVideoSetupDialog::ShowRecord(const LaserLineProfile* record)
{
    if (isMinimized())
        return;
    // A zeroed record stands in for a null one, so the statistics below can be read either way.
    // The copy is shallow: the words still belong to the caller's record.
    LaserLineProfile r{};
    if (record)
        r = *record;
    using F = bxs::ImagerFields;
    // The null and empty tests come before the line counts. One imager with useful lines is enough
    // for a stripe, so the other camera may have nothing to show.
    const bool stripe = record && r.wordCount > 0 && r.words && F::usefulLines(r, 0) + F::usefulLines(r, 1) > 0;
    // Called for records without a stripe as well, since they count towards the rate; Add then
    // ignores the statistics.
    m_Quality.Add(stripe, StatisticsOf(r, 0), StatisticsOf(r, 1));
    std::string text;
    if (m_Quality.Take(m_CameraFormat, ProductionMode(), platform::tickCount(), text)) {
        ShowQualityLine(text);
        bxs::CQD_Ecu* ecu = m_Brisel.Ecu();
        // While the exposure is automatic, the trackbars follow the device about once a second, at
        // the pace of the quality line. The record is left alone here; UpdateAqcState stores the
        // final times on the return to manual.
        if (ecu && Check(idAutomatic)->isChecked() && !Check(idContrasted)->isChecked())
            ShowIntegrations({ecu->GetIntegrationTime(kCameraA), ecu->GetIntegrationTime(kCameraB)});
    }
    // The lists are owned here and deleted when this call ends; the views are handed bare
    // pointers. Without a stripe both stay null, which replaces the previous points in each view.
    std::unique_ptr<CQD_ListLC> points[2];
    if (stripe) {
        CQD_RWQStripe line(nullptr, r.wordCount, r.words, 30.0);
        points[0] = line.GetListLC(1);
        points[1] = line.GetListLC(2);
    }
    for (int camera : {1, 2})
        if (CBriselCameraView* view = View(camera))
            view->SetPoints(points[camera - 1].get(), ProductionMode());
    AfterLineShown();
}

CQD_CmdVideoSetup::DialogFactory MakeBriselVideoSetupDialogFactory(CQDBXSApp& application)
{
    // The factory holds a reference to the application, so it must not be called once the
    // application is gone.
    return [&application](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CBriselVideoSetupDialog(application, command, parent);
    };
}
