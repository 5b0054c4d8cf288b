// The positioning window: controls and their states, the acquisition buttons, index editing, sphere files, Compute and Save.
#include "core/dialog_positioning.h"

#include "core/generic_sensor.h"
#include "core/sound_clips.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "framework/ui/dialog_input.h"
#include "framework/icons/icon_set.h"
#include "framework/ui/help_dialog.h"
#include "framework/ui/dialog_view_positioning.h"
#include "core/cmd_positioning.h"
#include "core/dialog_add_index.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/ident_messages.h"
#include "framework/calibration/sphere_identification.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_circle.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_sphere.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

using platform::log;

namespace {

// Drives the scan of a reference sphere, computes a positioning matrix from it and stores that
// matrix for the current index. Button clicks pass through OnCommand. LoadSphereScan sets the
// starting state: a readable file leads straight to Compute, otherwise beginWithoutScan starts the
// digitisation. Scan and Pause may then alternate until Stop writes the files and enables Compute,
// whose result SaveResult puts into the index record. List 0 of the view holds the working stripes
// and list 1 the original ones, and SphereFile names a file for each. m_Positioning carries the
// matrix through loading, computing and saving.
constexpr int kArmTimer = 25; // ms, the arm's start button
constexpr int kProgressSteps = 32;
constexpr uint8_t kCodeFunctionKey = QD_CB_VIDEO_SETUP_VALUE; // 15: F1 to F12 with their key code
// The position in this table is the value itself: the combo box index is stored as the support
// direction and handed to the identification, so reordering the entries would change what a stored
// number means.
const char* const kOrientations[7] = {"Unknown", "X-", "X+", "Y-", "Y+", "Z-", "Z+"};

CQDToolkitApp& app() { return CQDToolkitApp::instance(); }

// Both ends count: 10 and 99 are arm types, 9 and 100 are not.
bool isArmType(uint8_t type) { return type >= 10 && type <= 99; }

std::u16string wide(const QString& text) { return text.toStdU16String(); }

bool fileExists(const QString& path)
{
    std::error_code error;
    // With the error_code overload a file system error is reported as an absent file and does not
    // throw.
    return std::filesystem::exists(std::filesystem::path(path.toStdString()), error);
}

void removeFile(const QString& path)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(path.toStdString()), error);
}

// The view's first list as the identification reads it: each item's pose and its valid points.
class ViewStripes : public SphereStripeSource {
public:
    // Keeps a reference and copies nothing up front, so the view must outlive this object and
    // later changes of its list show through.
    explicit ViewStripes(CQD_DialogViewPositioning& view) : m_View(view) {}
    int StripeCount() const override { return int(m_View.GetCount(0)); }
    bool Position(int i, CQD_Matrix& position) const override
    {
        if (i < 0 || i >= StripeCount())
            return false;
        position = m_View.GetItem(0, size_t(i))->GetMatrix();
        return true;
    }
    void ValidPoints(int i, std::vector<CQD_CameraPoint>& points) const override
    {
        // Cleared before the checks, so a bad index or a stripe without a copy gives an empty list
        // and not the previous stripe's points.
        points.clear();
        if (i < 0 || i >= StripeCount())
            return;
        const std::unique_ptr<CQD_ListPoint> valid = m_View.GetItem(0, size_t(i))->CopyValidPoints();
        if (!valid)
            return;
        for (size_t k = 0; k < valid->GetSize(); ++k) {
            const CQD_Point* p = valid->GetAt(k);
            // A plain CQD_Point carries no tag; the cast then gives null and the point goes out
            // with tag 1.
            const auto* tagged = dynamic_cast<const CQD_CameraPoint*>(p);
            points.emplace_back(p->x, p->y, p->z, tagged ? tagged->tag : uint8_t(1));
        }
    }

private:
    CQD_DialogViewPositioning& m_View;
};

// Pointers to the points, as the fits take them.
std::vector<const CQD_Point*> span(const std::vector<CQD_Point>& points)
{
    // The result points into the caller's vector, which must neither grow nor go away while the
    // pointers are in use.
    std::vector<const CQD_Point*> out;
    out.reserve(points.size());
    for (const CQD_Point& p : points)
        out.push_back(&p);
    return out;
}

// Largest minus smallest distance of the points to the centre.
double formDefect(const std::vector<CQD_Point>& points, const CQD_Point& centre)
{
    // Distances 12.49, 12.50 and 12.51 give 0.02. With no points low would still be the largest
    // double, hence the separate 0 on return.
    double low = std::numeric_limits<double>::max(), high = 0;
    for (const CQD_Point& p : points) {
        const double d = p.Distance(centre);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    return points.empty() ? 0 : high - low;
}

// Creates the file (and its folder) for writing; logs the writer's failure line when it cannot.
bool createSphereFile(CQD_CBQFile& file, const QString& path, const char* writer)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path(), error);
    if (file.Open(platform::File::modeCreate | platform::File::modeWrite))
        return true;
    log("%s : Sauvegarde dans le fichier %s impossible\n", writer, path.toUtf8().constData());
    return false;
}

} // namespace

// For index "A", list 0 gives QDSphere0_A.cwq and any other list QDSphere_A.cwq. When the folder
// text is empty the bare name is returned, which resolves against the current directory.
QString CQD_DialogPositioning::SphereFile(int list, const QString& indexName)
{
    const QString prefix = list == 0 ? QStringLiteral("QDSphere0_") : QStringLiteral("QDSphere_");
    const QString name = prefix + indexName + QStringLiteral(".cwq");
    const QString folder = QString::fromStdU16String(QD_GetHardwarePath(2));
    return folder.isEmpty() ? name : QString::fromStdU16String(platform::joinPath(wide(folder), wide(name)));
}

CQD_DialogPositioning::CQD_DialogPositioning(QWidget* parent, CQD_CmdPositioning* command)
    : CQD_Dialog(kTemplate, parent, command), m_Command(command)
{
    setWindowIcon(QD_Icon(QD_IconName::application));
    // Taking the close button off the title bar steers the user to Close, and so to the unsaved
    // question in OnCancel.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    buildControls();
    m_StartSound = core::ReadSoundFile(app().HostFolder(), u"Beep1.wav");
    m_StopSound = core::ReadSoundFile(app().HostFolder(), u"Beep2.wav");
    m_Timer = new QTimer(this);
    // The timer is only prepared here. beginWithoutScan, Pause and DeleteScan start it in arm
    // mode; Scan, Stop and OnCancel stop it.
    m_Timer->setInterval(kArmTimer);
    connect(m_Timer, &QTimer::timeout, this, [this] { onTimer(); });
}

CQD_DialogPositioning::~CQD_DialogPositioning() = default;

// Creates the controls without their texts; RetranslateUi fills those in at the end, when the ids
// it looks up exist, and can be run again for another language.
void CQD_DialogPositioning::buildControls()
{
    auto* grid = new QGridLayout(this);
    m_View = new CQD_DialogViewPositioning(this);
    SetControlId(m_View, controlView);
    m_View->setMinimumSize(320, 240);
    grid->addWidget(m_View, 0, 0, 8, 1);

    auto button = [this](int id) {
        auto* b = new QPushButton(this);
        SetControlId(b, id);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    auto* acquisition = new QHBoxLayout;
    for (int id : {int(controlScan), int(controlPause), int(controlStop)}) {
        QPushButton* b = button(id);
        b->setCheckable(true);
        QD_SetIconButton(b, id == controlScan ? QD_IconName::scan : id == controlPause ? QD_IconName::pause
                                                                                      : QD_IconName::stop,
                         QSize(24, 24));
        acquisition->addWidget(b);
    }
    grid->addLayout(acquisition, 0, 1);
    auto* scanner = new QHBoxLayout;
    auto* scannerLabel = new QLabel(this);
    SetControlId(scannerLabel, controlScannerLabel);
    scanner->addWidget(scannerLabel);
    scanner->addWidget(button(controlOn));
    scanner->addWidget(button(controlOff));
    grid->addLayout(scanner, 1, 1);

    auto* index = new QHBoxLayout;
    auto* indexLabel = new QLabel(this);
    SetControlId(indexLabel, controlIndexLabel);
    m_Index = new QComboBox(this);
    SetControlId(m_Index, controlIndex);
    // activated fires only for a choice made by the user. Refilling the box in UpdateIndexControls
    // therefore does not load a scan for each intermediate entry.
    connect(m_Index, qOverload<int>(&QComboBox::activated), this, [this] { indexChanged(); });
    index->addWidget(indexLabel);
    index->addWidget(m_Index);
    index->addWidget(button(controlAdd));
    index->addWidget(button(controlDelete));
    grid->addLayout(index, 2, 1);

    auto* sphere = new QHBoxLayout;
    m_Diameter = new QLineEdit(this);
    SetControlId(m_Diameter, controlDiameter);
    // Room for a diameter as the window shows it ("%.3f" of up to three digits) inside the frame.
    m_Diameter->setMinimumWidth(m_Diameter->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) + 14);
    m_Orientation = new QComboBox(this);
    SetControlId(m_Orientation, controlOrientation);
    for (const char* o : kOrientations)
        m_Orientation->addItem(QString::fromLatin1(o));
    m_DiameterLabel = new QLabel(this);
    m_OrientationLabel = new QLabel(this);
    sphere->addWidget(m_DiameterLabel);
    sphere->addWidget(m_Diameter);
    sphere->addWidget(m_OrientationLabel);
    auto* orientationPicture = new QLabel(this);
    SetControlId(orientationPicture, controlOrientationPicture);
    QD_SetPicture(orientationPicture, QD_IconName::sphereOrientation, QSize(24, 24));
    sphere->addWidget(orientationPicture);
    sphere->addWidget(m_Orientation);
    grid->addLayout(sphere, 3, 1);

    auto* scanFiles = new QHBoxLayout;
    scanFiles->addWidget(button(controlDeleteScan));
    scanFiles->addWidget(button(controlReload));
    m_HideOriginal = new QCheckBox(this);
    SetControlId(m_HideOriginal, controlHideOriginal);
    connect(m_HideOriginal, &QCheckBox::toggled, this, [this] { OnCommand(controlHideOriginal); });
    m_Beep = new QCheckBox(this);
    SetControlId(m_Beep, controlBeep);
    connect(m_Beep, &QCheckBox::toggled, this, [this] { OnCommand(controlBeep); });
    scanFiles->addWidget(m_HideOriginal);
    scanFiles->addWidget(m_Beep);
    grid->addLayout(scanFiles, 4, 1);

    m_Messages = new QPlainTextEdit(this);
    m_Messages->setReadOnly(true);
    SetControlId(m_Messages, controlMessages);
    grid->addWidget(m_Messages, 5, 1);
    m_Progress = new QProgressBar(this);
    SetControlId(m_Progress, controlProgress);
    grid->addWidget(m_Progress, 6, 1);

    auto* end = new QHBoxLayout;
    QPushButton* compute = button(controlCompute);
    compute->setDefault(true);
    end->addWidget(compute);
    end->addWidget(button(controlSave));
    end->addWidget(button(controlHelp));
    end->addWidget(button(controlClose));
    grid->addLayout(end, 7, 1);
    RetranslateUi();
}

void CQD_DialogPositioning::RetranslateUi()
{
    setWindowTitle(tr("Positioning"));
    static const std::pair<int, const char*> kButtons[] = {
        {controlScan, QT_TR_NOOP("Scan")},
        {controlPause, QT_TR_NOOP("Pause")},
        {controlStop, QT_TR_NOOP("Stop")},
        {controlOn, QT_TR_NOOP("On")},
        {controlOff, QT_TR_NOOP("Off")},
        {controlAdd, QT_TR_NOOP("Add...")},
        {controlDelete, QT_TR_NOOP("Delete")},
        {controlDeleteScan, QT_TR_NOOP("&Delete scan")},
        {controlReload, QT_TR_NOOP("&Reload scan")},
        {controlCompute, QT_TR_NOOP("C&ompute")},
        {controlSave, QT_TR_NOOP("&Save")},
        {controlHelp, QT_TR_NOOP("Help")},
        {controlClose, QT_TR_NOOP("&Close")},
    };
    for (const auto& [id, text] : kButtons)
        if (auto* b = qobject_cast<QPushButton*>(Control(id)))
            QD_SetButtonText(b, tr(text));
    if (auto* label = qobject_cast<QLabel*>(Control(controlScannerLabel)))
        label->setText(tr("Scanner :"));
    if (auto* label = qobject_cast<QLabel*>(Control(controlIndexLabel)))
        label->setText(tr("Index name"));
    m_DiameterLabel->setText(tr("Sphere diameter"));
    m_OrientationLabel->setText(tr("Sphere orientation"));
    m_HideOriginal->setText(tr("Hide original scan"));
    m_Beep->setText(tr("Beep"));
}

bool CQD_DialogPositioning::armMode() const { return isArmType(app().MachineType()); }

void CQD_DialogPositioning::enable(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (QWidget* c = Control(id))
            c->setEnabled(on);
}

void CQD_DialogPositioning::playSound(bool start)
{
    if (!armMode() || !QD_GetConfigBeepOnArmButton())
        return;
    if (start)
        core::PlayClipOrTone(m_StartSound, 880, 5);
    else
        core::PlayClipOrTone(m_StopSound, 440, 5);
}

void CQD_DialogPositioning::setPressed(int id, bool pressed)
{
    // setChecked does not emit clicked, so showing a state here never starts the command behind
    // the button.
    if (auto* b = qobject_cast<QPushButton*>(Control(id)))
        b->setChecked(pressed);
}

QString CQD_DialogPositioning::Messages() const { return m_Messages->toPlainText(); }

void CQD_DialogPositioning::AppendMessage(const QString& text)
{
    // The user may have put the cursor elsewhere in the text, so it goes to the end first. No line
    // break is added; a caller that wants one includes it.
    m_Messages->moveCursor(QTextCursor::End);
    m_Messages->insertPlainText(text);
}

void CQD_DialogPositioning::SetMessage(const QString& text) { m_Messages->setPlainText(text); }

void CQD_DialogPositioning::StepProgress()
{
    m_Progress->setValue(std::min(m_Progress->value() + 1, m_Progress->maximum()));
    // Handing over to the event loop lets the bar repaint during the computation, but it also
    // delivers clicks and keys. Compute therefore disables the view and several controls before
    // the first step.
    QApplication::processEvents();
}

bool CQD_DialogPositioning::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    QD_SetConfigPositioningRunning(true);
    CQDToolkitApp& toolkit = app();
    // The lock is tried only when the video setting window is open, and its result is kept so that
    // the unlock at the end happens only for a lock obtained here. LoadSphereScan and Compute
    // follow the same pattern.
    const bool videoLocked = toolkit.IsVideoSettingWindowOpened() && toolkit.LockVideoSetting();
    m_View->SetRepaintWindow(this);
    m_View->ClearAll();
    const bool onOff = m_Command->showOnOffButtons;
    for (int id : {int(controlScannerLabel), int(controlOn), int(controlOff)})
        Control(id)->setVisible(onOff);
    if (onOff) {
        CQD_GenericSensor* sensor = toolkit.Sensor();
        // The function may be missing from the sensor's table, and there may be no sensor; both
        // count as not switched off, which leaves Off enabled and On disabled.
        const bool switchedOff =
            sensor && sensor->functions.SensorSwitchOffByUser && sensor->functions.SensorSwitchOffByUser();
        enable({controlOff}, !switchedOff);
        enable({controlOn}, switchedOff);
    }
    enable({controlCompute, controlSave}, false);
    if (m_Command->sphereDiameter > 0) {
        m_Diameter->setText(QString::asprintf("%.3f", m_Command->sphereDiameter));
        m_Diameter->setEnabled(false);
    } else {
        m_Diameter->setText(QString::fromStdU16String(QD_GetConfigSphereDiameter()));
    }
    // A stored value outside the table is pulled to its nearest end, so 9 selects "Z+".
    m_Orientation->setCurrentIndex(std::clamp(int(QD_GetConfigSupportDirection()), 0, 6));
    m_HideOriginal->setChecked(true);
    m_Beep->setVisible(armMode());
    m_Beep->setChecked(armMode() && QD_GetConfigBeepOnArmButton());
    m_ShiftUpdateDue = false;
    // Order matters: UpdateIndexControls enables the acquisition buttons broadly, and
    // LoadSphereScan then sets them to what the file found allows.
    UpdateIndexControls();
    LoadSphereScan(0);
    m_Messages->clear();
    m_Progress->setRange(0, kProgressSteps);
    if (videoLocked)
        toolkit.UnlockVideoSetting();
    return true;
}

int CQD_DialogPositioning::selectedIndex() const
{
    // With fewer than two indices the answer is 0 whatever the box shows. An empty selection,
    // which Qt reports as -1, becomes 0 too.
    const int n = app().Indices().GetNbIndices();
    return n >= 2 ? std::max(m_Index->currentIndex(), 0) : 0;
}

QString CQD_DialogPositioning::currentIndexName() const
{
    return QString::fromStdU16String(app().Indices().GetIndexName(app().Indices().Current()));
}

void CQD_DialogPositioning::UpdateIndexControls()
{
    const core::IndexRecords& records = app().Indices();
    const int n = records.GetNbIndices();
    const bool editable = m_Command->allowAddDeleteIndex;
    const bool selector = n > 1 || editable;
    Control(controlIndexLabel)->setVisible(selector);
    m_Index->setVisible(selector);
    if (selector) {
        m_Index->clear();
        for (int i = 0; i < n; ++i)
            m_Index->addItem(QString::fromStdU16String(records.GetIndexName(i)));
        m_Index->setCurrentIndex(records.Current());
        m_Index->setEnabled(n > 0);
    }
    Control(controlAdd)->setVisible(editable);
    Control(controlDelete)->setVisible(editable);
    if (editable) {
        enable({controlAdd}, n < kMostIndices);
        enable({controlDelete}, n > 0);
    }
    // When indices are editable and none exists, there is nothing to scan for and all of these go
    // off. Otherwise they all go on for the moment; each caller here runs LoadSphereScan next,
    // which sets the three acquisition buttons again.
    enable({controlCompute, controlIndex, controlDelete, controlStop, controlScan, controlPause}, !editable || n > 0);
}

bool CQD_DialogPositioning::UpdateComputeButton(bool on)
{
    if (!on) {
        enable({controlCompute}, false);
        return false;
    }
    // With no stripes in list 0 the button keeps the state it had and the answer is false.
    if (m_View->GetCount(0) == 0)
        return false;
    m_View->RecomputeBox();
    m_View->OnCommand(CQD_DialogViewPositioning::commandFitAll);
    enable({controlCompute}, true);
    return true;
}

void CQD_DialogPositioning::LoadSphereScan(int list)
{
    CQDToolkitApp& toolkit = app();
    const bool videoLocked = toolkit.IsVideoSettingWindowOpened() && toolkit.LockVideoSetting();
    m_Progress->setValue(0);
    m_View->ClearAll();
    m_View->SetListHidden(1, m_HideOriginal->isChecked());
    enable({controlReload}, false);
    bool loaded = false;
    QString path;
    if (toolkit.Indices().GetNbIndices() > 0) {
        path = SphereFile(list, currentIndexName());
        // An automatic run begins with a fresh scan: the old file is removed and not read, loaded
        // stays false and beginWithoutScan takes over.
        if (m_Command->automatic) {
            log("Positionnement automatique => effacement du fichier :\n%s\n", path.toUtf8().constData());
            removeFile(path);
        } else {
            log("Ouverture du fichier :\n%s\n", path.toUtf8().constData());
            // The stripes go into both lists: 0 is worked on and saved, 1 stands for the original.
            // The file's matrix becomes the current positioning.
            if (readSphereFile(path, {0, 1}, &m_Positioning)) {
                loaded = true;
                // Going back to the original makes it the working scan as well, so the list 0 file
                // is written again from what was just loaded.
                if (list == 1) {
                    enable({controlReload}, true);
                    SaveSphereScan(0);
                }
            }
        }
    }
    enable({controlDeleteScan}, !path.isEmpty() && fileExists(path) && CQD_File::CreateFromFile(CQD_String(wide(path)), nullptr, CQD_File::kindCBQ));
    if (loaded) {
        m_NoScan = false;
        UpdateComputeButton(true);
        for (int id : {int(controlScan), int(controlPause), int(controlStop)})
            setPressed(id, false);
        // A loaded scan cannot be extended. The user computes from it or deletes it, and
        // DeleteScan then enables Scan again.
        enable({controlScan, controlPause, controlStop}, false);
        m_View->update();
    } else {
        beginWithoutScan();
    }
    if (videoLocked)
        toolkit.UnlockVideoSetting();
}

bool CQD_DialogPositioning::readSphereFile(const QString& path, std::initializer_list<int> lists, CQD_Matrix* fileMatrixOut)
{
    if (!fileExists(path))
        return false;
    CQD_CBQFile file(CQD_String(wide(path)), nullptr);
    // All checks come before the first change, so a false answer leaves both the view and
    // fileMatrixOut as they were.
    if (!file.Open(0) || !file.GetStripeList() || file.GetStripeList()->GetSize() == 0)
        return false;
    double fileMatrix[16];
    file.GetMatrix(fileMatrix);
    CQD_Matrix inverse;
    // Stripe matrices in the file already include the file's positioning: SaveAsCWQ stores pose *
    // positioning. Multiplying by the inverse takes it out again, (P * M) * M^-1 = P, so the view
    // holds plain poses that a new positioning can be applied to.
    inverse.Inverse(CQD_Matrix(fileMatrix));
    if (fileMatrixOut)
        *fileMatrixOut = CQD_Matrix(fileMatrix);
    for (size_t s = 0; s < file.GetStripeList()->GetSize(); ++s) {
        auto* stripe = file.GetStripeList()->GetStripe<CQD_CBQStripe>(s);
        CQD_Matrix matrix;
        stripe->GetMatrix(matrix);
        const CQD_Matrix pose = matrix * inverse;
        // AddLoadedStripe takes over the points, so each target list gets its own set from a
        // further GetPoints call.
        for (int target : lists)
            if (std::unique_ptr<CQD_ListPoint> points = stripe->GetPoints())
                m_View->AddLoadedStripe(target, std::move(points), pose);
    }
    return true;
}

void CQD_DialogPositioning::SaveAsCWQ(const QString& path, const CMatrix& points, const CMatrix& poses)
{
    // Without poses the old file is removed, so a later load finds none instead of an outdated
    // result.
    if (poses.GetNumRows() == 0) {
        removeFile(path);
        return;
    }
    CQD_CBQFile file(CQD_String(wide(path)), nullptr);
    if (!createSphereFile(file, path, "CQD_DialogSpherePositioning::SaveAsCWQ"))
        return;
    // The && chain stops at the first failed write, and written then keeps the loop and the header
    // update below from going on.
    bool written = file.WriteNameBlock(u"Arm Positioning Sphere") && file.WriteMatrixBlock(m_Positioning.m) &&
                   file.WriteHeaderBlock();
    // The pose angles are in radians and EulerToMatrix is given degrees: 0.5 becomes about 28.648.
    constexpr double degrees = 180.0 / 3.14159265358979323846;
    std::unique_ptr<CQD_Box> box;
    int row = 0;
    const int rows = points.GetNumRows();
    for (int p = 0; written && p < poses.GetNumRows(); ++p) {
        CQD_Matrix pose;
        pose.EulerToMatrix(poses.GetAt(0, p), poses.GetAt(1, p), poses.GetAt(2, p), poses.GetAt(3, p) * degrees,
                           poses.GetAt(4, p) * degrees, poses.GetAt(5, p) * degrees);
        // The points are relative to the sensor; this product takes them through the new
        // positioning and then the pose. The same matrix goes into the file with the stripe, for
        // readSphereFile to undo.
        const CQD_Matrix matrix = pose * m_Positioning;
        // The identification leaves the rows of pose row p numbered p, consecutive.
        auto line = std::make_unique<CQD_ListPoint>();
        // row runs on across the poses and is not reset. If column 0 reads 0, 0, 1, pose 0 takes
        // rows 0 and 1 and pose 1 takes row 2. Column 1 is the tag and columns 2 to 4 are the
        // coordinates.
        for (; row < rows && int(points.GetAt(0, row)) == p; ++row) {
            const CQD_CameraPoint sensor(points.GetAt(2, row), points.GetAt(3, row), points.GetAt(4, row),
                                         uint8_t(points.GetAt(1, row)));
            auto moved = std::make_unique<CQD_CameraPoint>(matrix * sensor);
            // The box starts from the first point and not from the origin, which would otherwise
            // be counted in.
            if (!box)
                box = std::make_unique<CQD_Box>(*moved, *moved);
            else
                box->AddPoint(*moved);
            line->Add(std::move(moved));
        }
        if (line->GetSize() > 0)
            written = file.WriteStripe(*line, matrix, false);
    }
    if (written && box)
        file.UpdateHeader(*box, rows, poses.GetNumRows());
}

// No scan held: Stop down, Scan ready when an index is current, the digitisation begun.
void CQD_DialogPositioning::beginWithoutScan()
{
    m_NoScan = true;
    setPressed(controlScan, false);
    setPressed(controlPause, false);
    setPressed(controlStop, true);
    const core::IndexRecords& records = app().Indices();
    // In arm mode Scan is offered without looking at the index. Otherwise the current index must
    // exist: with no indices, 0 < 0 is false and Scan stays off.
    const bool current = armMode() || records.Current() < records.GetNbIndices();
    enable({controlScan}, current);
    // The stored positioning of the index serves until Compute finds a new one. Without a record
    // m_Positioning keeps its value.
    if (current)
        if (const std::optional<CQDToolkitIndex> record = records.GetIndex(records.Current()))
            m_Positioning = CQD_Matrix(record->positioning);
    enable({controlStop, controlPause}, false);
    m_Command->BeginDigitization();
    if (armMode())
        m_Timer->start();
}

void CQD_DialogPositioning::SaveSphereScan(int list)
{
    // list chooses only the file name. The stripes written are those of view list 0 in either
    // case, which is how Stop stores the same scan under both names.
    const QString path = SphereFile(list, currentIndexName());
    if (m_View->GetCount(0) == 0) {
        removeFile(path);
        return;
    }
    CQD_CBQFile file(CQD_String(wide(path)), nullptr);
    if (!createSphereFile(file, path, "CQD_DialogPositioning::SaveSphereScan"))
        return;
    bool written = file.WriteNameBlock(u"Positioning Sphere") && file.WriteMatrixBlock(m_Positioning.m) &&
                   file.WriteHeaderBlock();
    std::unique_ptr<CQD_Box> box;
    int32_t points = 0, stripes = 0;
    for (size_t s = 0; written && s < m_View->GetCount(0); ++s)
        written = m_View->GetItem(0, s)->SaveToFile(file, m_Positioning, box, points, stripes);
    if (written && box)
        file.UpdateHeader(*box, points, stripes);
}

// Common entry for buttons, check boxes and the view's commands; unknown ids are ignored. Compute
// goes through OnOK and Close through OnCancel, so a button and the dialog's own OK and Cancel
// paths end in the same code.
void CQD_DialogPositioning::OnCommand(int id)
{
    switch (id) {
    case controlScan:
    case 32898:
        Scan();
        break;
    case controlPause:
    case 32899:
        Pause();
        break;
    case controlStop:
        Stop();
        break;
    case controlOn:
    case controlOff:
        switchScanner(id == controlOn);
        break;
    case controlCompute:
        OnOK();
        break;
    case controlSave:
        SaveResult();
        break;
    case controlDeleteScan:
        DeleteScan();
        break;
    case controlReload:
        ReloadScan();
        break;
    case controlAdd:
        addIndex();
        break;
    case controlDelete:
        deleteIndex();
        break;
    case controlHideOriginal:
        m_View->SetListHidden(1, m_HideOriginal->isChecked());
        m_View->RecomputeBox();
        m_View->OnCommand(CQD_DialogViewPositioning::commandFitAll);
        break;
    case controlBeep:
        QD_SetConfigBeepOnArmButton(m_Beep->isChecked());
        break;
    case controlHelp:
        showHelp();
        break;
    case controlClose:
        OnCancel();
        break;
    case CQD_DialogViewPositioning::commandDelete:
    case CQD_DialogViewPositioning::commandFitAll:
    case CQD_DialogViewPositioning::commandLasso:
    case CQD_DialogViewPositioning::commandRectangle:
        m_View->OnCommand(id);
        break;
    default:
        break;
    }
}

void CQD_DialogPositioning::Scan()
{
    // Both the button and the arm timer lead here; a second start during a running acquisition
    // does nothing.
    if (m_AcquisitionRunning)
        return;
    m_AcquisitionRunning = true;
    setPressed(controlScan, true);
    playSound(true);
    m_Timer->stop();
    enable({controlStop, controlPause}, true);
    setPressed(controlStop, false);
    setPressed(controlPause, false);
    enable({controlClose, controlCompute}, false);
    // Only the first start after an empty state clears list 0. After Pause m_NoScan is already
    // false, so the new stripes join the ones already taken.
    if (m_NoScan) {
        m_View->ClearList(0);
        m_View->SetAcquisitionMarker(0);
        m_NoScan = false;
    }
    const int index = selectedIndex();
    QD_SetConfigSphereDiameter(CQD_String(wide(m_Diameter->text())));
    enable({controlOff}, false);
    m_Command->SetCurrentIndex(index);
    m_Command->running = true;
    m_Command->StartPositioning();
}

void CQD_DialogPositioning::Pause()
{
    if (!m_AcquisitionRunning)
        return;
    m_AcquisitionRunning = false;
    m_Command->running = false;
    playSound(false);
    setPressed(controlPause, true);
    setPressed(controlScan, false);
    setPressed(controlStop, false);
    // Only the acquisition ends. The digitisation stays open, which lets Scan continue the same
    // sphere; Stop ends both.
    m_Command->EndAcquisition();
    enable({controlOff}, true);
    if (armMode())
        m_Timer->start();
    m_View->SetAcquisitionMarker(-1);
    m_View->RecomputeBox();
    m_View->OnCommand(CQD_DialogViewPositioning::commandFitAll);
}

void CQD_DialogPositioning::Stop()
{
    if (m_AcquisitionRunning) {
        playSound(false);
        m_AcquisitionRunning = false;
        m_Command->running = false;
    }
    const CQD_Calibration* calibration = app().Calibration();
    m_ShiftUpdateDue = calibration && calibration->m_ABOutOfDate;
    for (int id : {int(controlScan), int(controlPause), int(controlStop)})
        setPressed(id, false);
    enable({controlScan, controlPause, controlStop}, false);
    m_Command->EndAcquisition();
    m_Command->EndDigitization();
    enable({controlOff}, true);
    m_View->SetAcquisitionMarker(-1);
    m_Timer->stop();
    // With a shift update due the list 1 file, the source of Reload, is not written; the list 0
    // file is written in both cases.
    if (!m_ShiftUpdateDue)
        SaveSphereScan(1);
    SaveSphereScan(0);
    enable({controlClose, controlDeleteScan}, true);
    UpdateComputeButton(true);
    // An automatic run finishes itself: it computes, saves unless the status is resultFailed, and
    // closes without a question. OnCancel clears the flag, so it must come last.
    if (m_Command->automatic) {
        OnOK();
        if (m_Command->positioningStatus != resultFailed)
            SaveResult();
        OnCancel();
    }
}

void CQD_DialogPositioning::switchScanner(bool on)
{
    app().SetSensorState(on ? 1 : 0);
    enable({controlOff, controlScan}, on);
    enable({controlOn}, !on);
}

// The base class's OnOK is not called, so computing leaves the window open for the result and for
// Save.
void CQD_DialogPositioning::OnOK() { Compute(); }

void CQD_DialogPositioning::Compute()
{
    m_Messages->clear();
    const QString text = m_Diameter->text();
    CQD_String typed(wide(text));
    const double diameter = CheckNumberText(typed, 25.0).value;
    // The negated test refuses a NaN along with zero and negative values. The return comes before
    // the cursor, the lock and the disabled controls, so nothing has to be undone.
    if (!(diameter > 0)) {
        AppendMessage(tr("Warning: incorrect diameter") + QStringLiteral("\r\n"));
        AppendMessage(tr("%1 is not a valid number").arg(text));
        m_Command->positioningStatus = resultNoDiameter;
        return;
    }
    CQDToolkitApp& toolkit = app();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_View->setEnabled(false);
    const bool videoLocked = toolkit.IsVideoSettingWindowOpened() && toolkit.LockVideoSetting();
    m_Progress->setValue(0);
    enable({controlCompute, controlSave, controlDiameter, controlHelp, controlDeleteScan, controlReload}, false);
    QD_SetConfigSupportDirection(m_Orientation->currentIndex());
    // QD_GetConfigIsMachine rules out an arm in both cases. With an arm machine type nothing more
    // is needed; with another type one of the two other settings must also be on. Type 5 with
    // ForceArmType set and IsMachine clear gives true, type 20 with IsMachine set gives false.
    const bool arm = armMode() ? !QD_GetConfigIsMachine()
                               : (QD_GetConfigTolvane() || QD_GetConfigForceArmType()) && !QD_GetConfigIsMachine();
    CQD_Point centre;
    CMatrix points, poses;
    IdentReporter reporter;
    reporter.step = [this] { StepProgress(); };
    reporter.message = [this](const IdentMessage& m) { SetMessage(QString::fromStdU16String(m.text)); };
    // Kept in a local because the member is cleared after the run, while the state of Reload at
    // the end still depends on it.
    const bool shiftDue = m_ShiftUpdateDue;
    const bool identified = RunSphereIdentification(m_Positioning, centre, diameter, arm, m_Orientation->currentIndex(),
                                                    points, poses, reporter, ViewStripes(*m_View), shiftDue,
                                                    toolkit.Calibration());
    m_ShiftUpdateDue = false;
    if (identified) {
        // The identification has by now put the new matrix into m_Positioning, which SaveAsCWQ
        // uses for every point, so this must follow it.
        SaveAsCWQ(SphereFile(0, currentIndexName()), points, poses);
        // The view shows what the files now hold: the identified points and the acquired scan.
        for (int list : {0, 1}) {
            m_View->ClearList(list);
            // Each file goes into its own list this time, and nullptr keeps the freshly computed
            // m_Positioning from being overwritten by a file's matrix.
            readSphereFile(SphereFile(list, currentIndexName()), {list}, nullptr);
        }
        // The sphere of all valid points, then of each line's points moved onto its own circle.
        std::vector<CQD_Point> all, moved;
        for (size_t s = 0; s < m_View->GetCount(0); ++s) {
            const std::unique_ptr<CQD_ListPoint> valid = m_View->GetItem(0, s)->CopyValidPoints();
            if (!valid)
                continue;
            std::vector<CQD_Point> line;
            for (size_t k = 0; k < valid->GetSize(); ++k)
                line.push_back(*valid->GetAt(k));
            all.insert(all.end(), line.begin(), line.end());
            CQD_Circle circle;
            // If no circle can be fitted the line goes into moved unchanged.
            if (circle.Regression(span(line)))
                for (CQD_Point& p : line)
                    p = p.RadialProjection(circle);
            moved.insert(moved.end(), line.begin(), line.end());
        }
        CQD_Sphere sphere, smooth;
        sphere.Regression(span(all), &m_Sigma);
        // The spread is measured about the fitted sphere's centre: once for the points as scanned,
        // and below for the points moved onto their circles, which takes out the scatter within a
        // line.
        m_FormDefect = formDefect(all, sphere);
        log("Defaut de forme : %f\n", m_FormDefect);
        smooth.Regression(span(moved));
        m_FormDefectWithoutNoise = formDefect(moved, smooth);
        log("Defaut de forme sans bruit capteur : %f\n", m_FormDefectWithoutNoise);
        // A fitted radius of 12.503 against a typed 25 gives a measured diameter of 25.006 and a
        // deviation of 0.006, shown as (+ 0.006); the sign is printed apart from the magnitude.
        const double measured = 2 * sphere.radius;
        const double deviation = measured - diameter;
        m_Command->diameterDeviation = deviation;
        AppendMessage(QString::asprintf("Diameter = %6.3lf mm (%c%6.3lf)\r\nStandard Deviation = %6.3lf", measured,
                                        deviation > 0 ? '+' : '-', std::fabs(deviation), m_Sigma));
        // A deviation beyond the tolerance sets its own status. The box is left out of an
        // automatic run, which it would stall until someone answered. The result is still offered
        // to Save.
        if (std::fabs(deviation) > kDiameterTolerance) {
            m_Command->positioningStatus = resultDiameterOff;
            if (!m_Command->automatic) {
                const QString warning = tr("Warning ! The calculated diameter (%1 mm) is too far from the real "
                                           "diameter (%2 mm). Please check your sphere diameter.")
                                            .arg(measured, 0, 'f', 3)
                                            .arg(diameter, 0, 'f', 3);
                platform::messageBox(this, std::u16string_view(warning.toStdU16String()), std::u16string_view(u""),
                                     platform::MB_OK | platform::MB_ICONINFORMATION | platform::MB_SYSTEMMODAL);
            }
        } else {
            m_Command->positioningStatus = resultDone;
        }
        enable({controlSave}, true);
    } else {
        enable({controlSave}, false);
        m_Command->positioningStatus = resultFailed;
    }
    m_View->RecomputeBox();
    m_View->OnCommand(CQD_DialogViewPositioning::commandFitAll);
    m_Progress->setValue(0);
    enable({controlCompute, controlDiameter, controlHelp, controlDeleteScan}, true);
    // Stop writes no list 1 file while a shift update is due, so Reload stays off after such a
    // run.
    enable({controlReload}, !shiftDue);
    if (videoLocked)
        toolkit.UnlockVideoSetting();
    m_View->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void CQD_DialogPositioning::SaveResult()
{
    enable({controlSave}, false);
    const double quality[3] = {m_Sigma, m_FormDefect, m_FormDefectWithoutNoise};
    app().Indices().SetIndexMatrix(app().Indices().Current(), m_Positioning.m, quality);
    // The list 0 file is written again so that its matrix and stripes match the stored index.
    SaveSphereScan(0);
    m_Saved = true;
}

void CQD_DialogPositioning::DeleteScan()
{
    const int answer = platform::messageBox(
        this, std::u16string_view(tr("Are you sure you want to delete the scanned sphere?").toStdU16String()),
        std::u16string_view(u""), platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    if (answer != platform::IDYES)
        return;
    removeFile(SphereFile(0, currentIndexName()));
    removeFile(SphereFile(1, currentIndexName()));
    const CQD_Calibration* calibration = app().Calibration();
    m_ShiftUpdateDue = calibration && calibration->m_ABOutOfDate;
    m_View->ClearAll();
    m_NoScan = true;
    setPressed(controlScan, false);
    setPressed(controlPause, false);
    setPressed(controlStop, true);
    enable({controlScan}, true);
    enable({controlStop, controlPause, controlDeleteScan, controlReload, controlHideOriginal, controlOrientation,
            controlCompute},
           false);
    m_Messages->clear();
    m_View->SetListHidden(1, m_HideOriginal->isChecked());
    // Compute or a loaded file may have changed m_Positioning, so it goes back to the matrix
    // stored for the index.
    if (const std::optional<CQDToolkitIndex> record = app().Indices().GetIndex(app().Indices().Current()))
        m_Positioning = CQD_Matrix(record->positioning);
    m_Progress->setValue(0);
    m_Command->BeginDigitization();
    // On an arm the next scan waits for the start button; with other machines the client is sent
    // QD_CB_POSITIONING_RUN instead.
    if (armMode())
        m_Timer->start();
    else
        app().SendClientCallback(QD_CB_POSITIONING_RUN, nullptr, 0);
}

// Reads the scan as Stop wrote it into both lists and, inside LoadSphereScan, over the list 0
// file, which discards what was changed or computed since.
void CQD_DialogPositioning::ReloadScan() { LoadSphereScan(1); }

void CQD_DialogPositioning::indexChanged()
{
    // The record must be switched first, because LoadSphereScan builds the file name from the
    // current index.
    app().Indices().SetCurrent(m_Index->currentIndex());
    LoadSphereScan(0);
}

void CQD_DialogPositioning::addIndex()
{
    CQD_DialogAddIndex dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    m_Command->AddIndex(dialog.name, dialog.a, dialog.b, dialog.c);
    UpdateIndexControls();
    LoadSphereScan(0);
}

void CQD_DialogPositioning::deleteIndex()
{
    if (m_Index->currentIndex() < 0)
        return;
    const QString name = m_Index->currentText();
    const std::u16string question = tr("Are you sure you want to delete index %1?").arg(name).toStdU16String();
    const int answer = platform::messageBox(this, std::u16string_view(question), std::u16string_view(u""),
                                            platform::MB_YESNO | platform::MB_ICONWARNING);
    if (answer == platform::IDNO)
        return;
    app().Indices().RemoveIndex(wide(name));
    UpdateIndexControls();
    LoadSphereScan(0);
}

void CQD_DialogPositioning::showHelp()
{
    const bool arm = armMode();
    QString text = arm ? tr("- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per "
                                 "orientation.\n- Use [Scan], [Pause] and [Stop] buttons\n")
                : tr("- Move the machine to scan the sphere following the recommended toolpath, collecting "
                                 "at least 100 laser lines.\n- Use [Scan], [Pause] and [Stop] buttons.\n");
    text += tr("- Press [Delete Scan] button to delete a previous scan.\nIt is possible to add points to a "
                           "scan while it is on [Pause] but not stopped.\n- Adjust the sphere radius if necessary\n"
                           "- Click [Compute] to start the calculation of positioning\n- Click [Save] to save the "
                           "positioning calculated\n- Click [Close] to quit\n\nGraphical commands :\n- Press "
                           "<SHIFT>+click the left mouse button to select points\n- Press <DEL> to erase the selected "
                           "pooints\n- Press <SHIFT>+click the right mouse button for zooming\n- Press <CTRL>+click the "
                           "right mouse button for totating\n");
    text += arm ? tr("- Press <CTRL>+click the left+right mouse buttons for translating")
                : tr("- Press <CTRL>+click the right mouse button + click the left mouse button for "
                                 "transalting");
    // In arm mode the help shows how the sphere is scanned: the six orientations around it.
    std::vector<QD_HelpPicture> pictures;
    if (arm)
        pictures.push_back({QD_IconName::helpPositioning, QSize(360, 240), QString()});
    QD_OpenHelpDialog(this, tr("Positioning procedure Help"), tr("POSITIONING\n\n").trimmed(), pictures, text);
}

void CQD_DialogPositioning::onTimer()
{
    // The flag is tested first, so the arm button is not read while an acquisition runs.
    if (!m_AcquisitionRunning && m_Command->ReadArmButton())
        Scan();
}

void CQD_DialogPositioning::OnCancel()
{
    // The question is asked only when a user could lose a result: not after Save, in an automatic
    // run or when the client closes the window.
    if (!m_Saved && !m_Command->automatic && !m_Command->closedByClient) {
        const int answer = platform::messageBox(
            this, std::u16string_view(tr("Positioning not saved. Are you sure you want to continue?").toStdU16String()),
            std::u16string_view(u""), platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        if (answer != platform::IDYES)
            return;
    }
    m_Timer->stop();
    // A scan still going is ended here in the order Stop uses, acquisition before digitisation;
    // events already queued are handled before the window closes.
    if (m_View->GetAcquisitionMarker() >= 0 || m_AcquisitionRunning) {
        m_Command->EndAcquisition();
        m_Command->EndDigitization();
        QApplication::processEvents();
    }
    m_AcquisitionRunning = false;
    m_Command->running = false;
    QD_SetConfigSphereDiameter(CQD_String(wide(m_Diameter->text())));
    QD_SetConfigSupportDirection(m_Orientation->currentIndex());
    // An automatic run keeps the status Compute set, and its flag is used up here. Otherwise the
    // status tells only whether a result was saved, replacing whatever Compute left.
    if (m_Command->automatic)
        m_Command->automatic = false;
    else
        m_Command->positioningStatus = m_Saved ? resultDone : resultNone;
    QD_SetConfigPositioningRunning(false);
    CQD_Dialog::OnCancel();
}

void CQD_DialogPositioning::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // The platform's virtual-key codes of F1 to F12: 0x70 to 0x7B.
        const int64_t code = 0x70 + (key - Qt::Key_F1);
        // F5 is sent as 0x74, which is 0x70 + 4. The client is given the address and size of a
        // 64-bit value that lives only for this call.
        app().SendClientCallback(kCodeFunctionKey, &code, sizeof code);
        return;
    }
    if (key == Qt::Key_Escape)
        return; // closing goes through Close
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow && m_View->hasFocus()) {
        // The view steps its selection; the dialog would move the focus instead.
        QCoreApplication::sendEvent(m_View, event);
        return;
    }
    CQD_Dialog::keyPressEvent(event);
}

void CQD_DialogPositioning::moveEvent(QMoveEvent* event)
{
    CQD_Dialog::moveEvent(event);
    const QRect frame = frameGeometry();
    // A hidden window or an unchanged place is not reported, so the client hears of real moves
    // only.
    if (!isVisible() || (frame.left() == m_LastLeft && frame.top() == m_LastTop))
        return;
    m_LastLeft = frame.left();
    m_LastTop = frame.top();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the outer edge:
    // left 100 and width 400 give right() 499, sent as 500.
    const int32_t rect[4] = {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
    app().SendClientCallback(QD_CB_POSITIONING_MOVED, rect, sizeof rect);
}
