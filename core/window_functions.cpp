// The application object's window functions and high-level tasks: their checks, locks and state, the plug-in's video window.
#include "core/toolkit_app.h"

#include <cstring>
#include <vector>

#include "arm/include/arm_functions.h"
#include "core/generic_sensor.h"
#include "core/host_window.h"
#include "core/index_machine_head.h"
#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "core/dialog_scanning.h"
#include "framework/ui/dialog_view_positioning.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "core/dialog_options.h"
#include "core/toolkit_error.h"
#include "framework/config/config_settings.h"
#include "platform/log.h"
#include "platform/message_box.h"

#include <QApplication>

using platform::log;

namespace {

// Largest record count either window accepts: 60 passes, 61 is refused before any index is stored.
constexpr unsigned kMaxIndices = 60;
// With this bit set OpenPositioning skips SetFrequency, so the frequency in the options is only
// logged.
constexpr uint8_t kMethodNoFrequencyCheck = 1;
// Either bit is enough for a refusal: methods 2, 4 and 6 fail, and so does 3, which contains bit
// 2.
constexpr uint8_t kMethodNotInPositioning = 2 | 4;
constexpr uint8_t kMethodWithoutPositions = 8;
// Directions 0 to 6 are written to the configuration. A larger value, such as the 255 of
// PositioningTask, leaves the stored one alone.
constexpr uint8_t kLastSupportDirection = 6;

// Both ends count: 10 and 99 are arms, 9 and 100 are not.
bool isArm(uint8_t machineType) { return machineType >= 10 && machineType <= 99; }

// Null records give an empty vector whatever the count says. Callers must therefore still check
// the original count, or the pointer, before they rely on the result.
std::vector<CQDToolkitIndex> extended(const QD_PublicIndex* records, unsigned count)
{
    std::vector<CQDToolkitIndex> out(records ? count : 0);
    if (records)
        core::CopyIndicesClearingResults(out.data(), records, count);
    return out;
}

// The text of the last error in a box, the code then cleared: the high-level tasks report so.
void reportToUser()
{
    const std::u16string text = core::errorTextForApp(core::takeLastError());
    platform::messageBox(nullptr, text, u"", platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST);
}

// Until the toolkit windows exist, a window of theirs never opens.
bool windowNotAvailable()
{
    log("Erreur interne (echec ouverture fenetre)\n");
    core::setLastError(QD_ERR_INTERNAL_ERROR);
    return false;
}

} // namespace

// The relays of the plug-in's video set-up window to the client callback.
void CQDToolkitApp::VideoSetupRelay11() { instance().SendClientCallback(QD_CB_VIDEO_SETUP_NOTICE, nullptr, 0); }

// The client gets the address of this parameter, so the value must be read before the callback
// returns.
void CQDToolkitApp::VideoSetupRelay15(int32_t value)
{
    instance().SendClientCallback(QD_CB_VIDEO_SETUP_VALUE, &value, sizeof value);
}

void CQDToolkitApp::VideoSetupRelay17(const void* block)
{
    // Exactly 16 bytes are read from the block, which must be non-null and at least that long. The
    // client sees this copy, which is gone once the relay returns.
    uint8_t copy[16];
    std::memcpy(copy, block, sizeof copy);
    instance().SendClientCallback(QD_CB_VIDEO_SETUP_BLOCK, copy, sizeof copy);
}

bool CQDToolkitApp::OpenPositioningWindow(void* host, uint8_t method, const QD_PublicIndex* records, uint8_t count,
                                          const PositioningOptions& options)
{
    // The records are checked as extended ones: the same fields at the same places.
    const std::vector<CQDToolkitIndex> converted = extended(records, count);
    // An empty vector goes on as null while the count stays as given. Null records with a count of
    // 3 arrive as null and 3 and are refused; an array with a count of 0 arrives as null and 0,
    // which passes only where adding indices is allowed.
    return OpenPositioning(host, method, converted.empty() ? nullptr : converted.data(), count, options, false);
}

// Common path of both public openings and of PositioningTask. The method, the index list and the
// command's fields change only after the last check has passed, so a refusal leaves them as they
// were. The frequency and the sensor connection come earlier and may already have been touched by
// then.
bool CQDToolkitApp::OpenPositioning(void*, uint8_t method, const CQDToolkitIndex* records, uint8_t count,
                                    const PositioningOptions& options, bool extendedMode)
{
    log("QD_OpenPositioningWindow(Ext), ScanMethod=%u, NbIndex=%u, bVisible=%u, bAuto=%u\n",
        static_cast<unsigned>(method), static_cast<unsigned>(count), static_cast<unsigned>(options.visible),
        static_cast<unsigned>(options.automatic));
    log("\tFrequency=%u, SphereDiameter=%f, bAllowAddDelIndex=%u, bDisplayOnOffButtons=%u\n", options.frequency,
        options.sphereDiameter, static_cast<unsigned>(options.allowAddDelete),
        static_cast<unsigned>(options.displayOnOffButtons));
    const bool arm = isArm(m_MachineType);
    // On an arm the option is overridden, so an arm always needs at least one record, even when
    // the caller asks for adding and deleting.
    const bool allowAddDelete = options.allowAddDelete && !arm;
    // Null records with a count are refused even where adding is allowed: they would be read.
    if (((!records || count == 0) && !allowAddDelete) || (!records && count > 0) || count > kMaxIndices) {
        log("Erreur : NbIndex=%u   Index=%p\n", static_cast<unsigned>(count), static_cast<const void*>(records));
        core::setLastError(QD_ERR_INDEX_OVER_RANGE);
        return false;
    }
    if (method & kMethodNotInPositioning) {
        log("Erreur : methode de scan non supportee\n");
        core::setLastError(QD_ERR_METHOD_OVER_RANGE);
        return false;
    }
    if (!(method & kMethodNoFrequencyCheck) && !SetFrequency(options.frequency))
        return false;
    if (!ConnectSensor(true))
        return false;
    if (IsScanWindowOpened()) {
        log("Erreur : fenetre de scan haut niveau affichee\n");
        core::setLastError(QD_ERR_SCAN_WINDOW_OPENED);
        return false;
    }
    if (m_MachineType == 0) {
        log("Erreur : machine non initialisee (type 0)\n");
        core::setLastError(QD_ERR_MACHINE_TYPE_NOT_FOUND);
        return false;
    }
    // Types 1 and 2 need their counters initialised first; the other non-zero types pass without
    // this test.
    if ((m_MachineType == 1 || m_MachineType == 2) && !m_CountersInitialised) {
        log("Erreur : machine non initialisee (type ECU)\n");
        core::setLastError(QD_ERR_MACHINE_UNINITIALIZED);
        return false;
    }
    m_Method = method;
    m_Indices.SetIndices(records, records ? count : 0);
    if (options.supportDirection <= kLastSupportDirection)
        QD_SetConfigSupportDirection(options.supportDirection);
    // These fields are set before Run and rewritten at each opening, so none of them carries over
    // from an earlier window.
    CQD_CmdPositioning& command = *m_CmdPositioning;
    command.visible = options.visible != 0;
    command.sphereDiameter = options.sphereDiameter;
    command.allowAddDeleteIndex = allowAddDelete;
    command.showOnOffButtons = options.displayOnOffButtons && !arm;
    command.extendedIndexRecords = extendedMode;
    command.automatic = options.automatic != 0;
    // Without a widget application there is no window to open.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || command.Run(nullptr) != 1 ||
        !command.IsWindowOpen())
        return windowNotAvailable();
    // Both outputs are optional and are written only on success; after a refusal they hold
    // whatever the caller put there.
    if (options.window)
        *options.window = command.GetWindow();
    if (options.playEnabled)
        *options.playEnabled = command.IsPlayEnabled() ? 1 : 0;
    return true;
}

bool CQDToolkitApp::OpenPositioningWindowExt(void* host, uint8_t method, const CQDToolkitIndex* records,
                                             uint8_t count, const PositioningOptions& options)
{
    return OpenPositioning(host, method, records, count, options, true);
}

// Settings are applied before the start. The running flag takes the result either way, so a failed
// start also clears a flag left from before.
bool CQDToolkitApp::StartScannerAcquisitionInPositioning()
{
    if (!IsPositioningWindowOpened()) {
        core::setLastError(QD_ERR_NO_POSITIONING_WINDOW);
        return false;
    }
    ApplyAcquisitionSettings();
    const bool started = m_CmdPositioning->StartScannerAcquisition();
    SetAcquisitionRunning(started);
    return started;
}

// An automatic positioning counts as open even without a window. While that flag is set,
// OpenScanWindowExt is refused, and StopScan and handOverPose go to the positioning command.
bool CQDToolkitApp::IsPositioningWindowOpened() const
{
    return m_CmdPositioning && (m_CmdPositioning->IsWindowOpen() || m_CmdPositioning->automatic);
}

bool CQDToolkitApp::ClosePositioningWindow()
{
    // Closing when nothing is open succeeds, so callers need not test first.
    if (!IsPositioningWindowOpened())
        return true;
    if (!m_CmdPositioning->ClosePositioningWindow()) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    return true;
}

// Only a positioning is stopped here; with just the scan window open the call does nothing.
void CQDToolkitApp::StopScan()
{
    if (IsPositioningWindowOpened())
        m_CmdPositioning->StopByClient();
}

// Tells the command in charge that a pose has arrived. Positioning is asked first, the scan window
// second; false means neither was open and the pose is still the caller's to handle.
bool CQDToolkitApp::handOverPose()
{
    if (IsPositioningWindowOpened()) {
        m_CmdPositioning->OnMachinePosition();
        return true;
    }
    if (IsScanWindowOpened()) {
        m_CmdScan->OnMachinePosition();
        return true;
    }
    return false;
}

bool CQDToolkitApp::OpenScanWindow(const QD_PublicIndex* records, uint8_t count, uint8_t option, void** window)
{
    // Null has to be caught here: the conversion turns it into an empty vector, and the
    // placeholder below would then pass for a valid array.
    if (!records) {
        core::setLastError(QD_ERR_INDEX_OVER_RANGE);
        return false;
    }
    // A host's array of no records is still one: the window goes on to open without indices.
    static const CQDToolkitIndex kNoRecord{};
    const std::vector<CQDToolkitIndex> converted = extended(records, count);
    return OpenScanWindowExt(converted.empty() ? &kNoRecord : converted.data(), count, option, window);
}

// Unlike OpenPositioning, this checks the running acquisition and both windows before
// ConnectSensor, so a call refused for one of them does not reach the sensor.
bool CQDToolkitApp::OpenScanWindowExt(const CQDToolkitIndex* records, uint8_t count, uint8_t option, void** window)
{
    // More records than a window holds would be read past what the index list keeps.
    if (!records || count > kMaxIndices) {
        core::setLastError(QD_ERR_INDEX_OVER_RANGE);
        return false;
    }
    if (m_AcquisitionRunning) {
        core::setLastError(QD_ERR_SCAN_IN_PROGRESS);
        return false;
    }
    if (IsPositioningWindowOpened()) {
        core::setLastError(QD_ERR_POSITIONING_WINDOW_OPENED);
        return false;
    }
    if (IsScanWindowOpened()) {
        core::setLastError(QD_ERR_SCAN_WINDOW_OPENED);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    if (m_MachineType == 0) {
        core::setLastError(QD_ERR_MACHINE_TYPE_NOT_FOUND);
        return false;
    }
    if ((m_MachineType == 1 || m_MachineType == 2) && !m_CountersInitialised) {
        core::setLastError(QD_ERR_MACHINE_UNINITIALIZED);
        return false;
    }
    MarkFirstLine();
    m_Indices.SetIndices(records, count);
    // The option is stored as it comes, not reduced to a yes or no. ScanTask passes 0 and brings
    // the window up itself through ShowTaskWindow.
    m_CmdScan->visible = option;
    // Without a widget application there is no window to open.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || m_CmdScan->Run(nullptr) != 1 ||
        !m_CmdScan->IsWindowOpen())
        return windowNotAvailable();
    if (window)
        *window = m_CmdScan->GetWindow();
    return true;
}

bool CQDToolkitApp::IsScanWindowOpened() const { return m_CmdScan && m_CmdScan->IsWindowOpen(); }

// Each value is judged alone, and one below its minimum leaves that setting unchanged: a frequency
// of 0 with a decimation of 3 changes only the decimation. The lower bound also keeps negative
// frequencies out of the unsigned cast.
void CQDToolkitApp::SetScanSettings(int32_t frequency, int32_t decimation)
{
    if (frequency >= 2)
        SetFrequency(uint32_t(frequency));
    if (decimation >= 1)
        m_Decimation = decimation;
}

// Copies the valid points of one stripe, numbered from 0, as x, y, z triples. The capacity counts
// points, not doubles: a capacity of 100 needs room for 300 doubles.
bool CQDToolkitApp::GetLaserLine(int32_t stripe, uint32_t* count, double* points, size_t capacity, double* matrix)
{
    if (!count || !points || !matrix) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    // A closed window or a stripe number out of range returns false without setting an error code
    // here. The sign test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (!IsScanWindowOpened() || stripe < 0)
        return false;
    CQD_DialogViewPositioning* view = m_CmdScan->Window()->View();
    if (size_t(stripe) >= view->GetCount(0))
        return false;
    CQD_StripeXYZGI* item = view->GetItem(0, size_t(stripe));
    // A null list counts as no points: the call still succeeds, with a count of 0 and the matrix
    // filled in.
    const std::unique_ptr<CQD_ListPoint> valid = item->CopyValidPoints();
    const size_t n = valid ? valid->GetSize() : 0;
    // Checked before the first write, so a buffer that is too small leaves the count, points and
    // matrix untouched.
    if (n > capacity) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    for (size_t k = 0; k < n; ++k) {
        const CQD_Point* p = valid->GetAt(k);
        points[3 * k] = p->x;
        points[3 * k + 1] = p->y;
        points[3 * k + 2] = p->z;
    }
    *count = uint32_t(n);
    // The points above go out untransformed; the caller gets this product to place them with. The
    // order of the factors matters, since matrix products do not commute.
    const CQD_Matrix product = item->GetMatrix() * m_IndexMatrixInUse;
    std::memcpy(matrix, product.m, sizeof product.m);
    return true;
}

// Pauses a running acquisition that UnlockScan can take up again. It needs bit 8 in the method, so
// methods 8 and 9 qualify and 1 does not; a second lock is refused.
bool CQDToolkitApp::LockScan()
{
    if (m_ScanLocked || !m_AcquisitionRunning || !(m_Method & kMethodWithoutPositions)) {
        core::setLastError(QD_ERR_SCAN_LOCK_REFUSED);
        return false;
    }
    // Taken before EndAcquisition, so it keeps the state from before the stop. UnlockScan refuses
    // unless it is set.
    m_ScanLockedWhileRunning = m_AcquisitionRunning;
    log("Lock Scan\n");
    EndAcquisition();
    m_ScanLocked = true;
    return true;
}

bool CQDToolkitApp::UnlockScan()
{
    if (!m_ScanLocked || !m_ScanLockedWhileRunning || !(m_Method & kMethodWithoutPositions)) {
        core::setLastError(QD_ERR_SCAN_LOCK_REFUSED);
        return false;
    }
    log("Unlock Scan\n");
    // An acquisition that is already running is kept rather than begun a second time.
    if (!m_AcquisitionRunning)
        BeginAcquisition(1);
    m_ScanLocked = false;
    return true;
}

// An unknown index returns silently with the outputs untouched, so the caller should preset them.
// The matrix and each quality pointer may be null, but the array of three pointers itself must
// exist.
void CQDToolkitApp::GetCalibrationMatrix(uint8_t index, double* matrix, double* quality[3]) const
{
    const std::optional<CQDToolkitIndex> record = m_Indices.GetIndex(index);
    if (!record)
        return;
    if (matrix)
        std::memcpy(matrix, record->positioning, sizeof record->positioning);
    for (int k = 0; k < 3; ++k)
        if (quality[k])
            *quality[k] = record->quality[k];
}

bool CQDToolkitApp::OpenVideoSettingWindow(bool visible, uint8_t mode, void** window)
{
    if (!ConnectSensor(true))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    // The capability and the pointer are both tested before the call, since a plug-in may not
    // provide this function.
    if (SupportsCapability("SwitchOffSensor") && f.SensorSwitchOffByUser && f.SensorSwitchOffByUser()) {
        core::setLastError(QD_ERR_SCANNER_SWITCH_OFF);
        return false;
    }
    // A window already showing is a success, but its handle is not written: the caller's variable
    // keeps its value, null in VideoSetupTask.
    if (f.IsVideoSetupVisible())
        return true;
    // A newly opened window starts unlocked. A flag left over from an earlier one would make
    // LockVideoSetting return without locking anything.
    m_VideoSetupLocked = false;
    void* opened = nullptr;
    const bool shown = f.VideoSetup(visible ? 1 : 0, mode, &opened, &VideoSetupRelay15, &VideoSetupRelay11,
                                    &VideoSetupRelay17);
    // Written even when the plug-in reports failure; the handle is then null unless the plug-in
    // filled it in.
    if (window)
        *window = opened;
    return shown;
}

bool CQDToolkitApp::CloseVideoSettingWindow()
{
    if (!m_Sensor || !m_Sensor->functions.IsVideoSetupVisible())
        return true;
    if (!m_Sensor->functions.CloseVideoSetup()) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    return true;
}

bool CQDToolkitApp::IsVideoSettingWindowOpened()
{
    if (!m_Sensor) {
        // Having no sensor is not treated as a failure: the answer is false and the error code is
        // reset.
        core::setLastError(QD_ERR_NO_ERROR);
        return false;
    }
    return m_Sensor->functions.IsVideoSetupVisible();
}

// Locks do not nest: a second lock returns true without calling the plug-in, and a single unlock
// releases it. Without a sensor the call also succeeds, but the flag stays clear.
bool CQDToolkitApp::LockVideoSetting()
{
    if (m_VideoSetupLocked || !m_Sensor)
        return true;
    if (!m_Sensor->functions.LockVideoSetup()) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    m_VideoSetupLocked = true;
    return true;
}

bool CQDToolkitApp::UnlockVideoSetting()
{
    if (!m_VideoSetupLocked || !m_Sensor)
        return true;
    if (!m_Sensor->functions.UnlockVideoSetup()) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    m_VideoSetupLocked = false;
    return true;
}

bool CQDToolkitApp::OpenDrawingParametersWindow() { return RunDrawingParametersDialog(nullptr); }

bool CQDToolkitApp::OpenScannerPropertiesWindow(void* argument)
{
    if (!ConnectSensor(true))
        return false;
    // Stops here when the plug-in lacks the function, before the pointer is called.
    if (RefuseUnsupported("PropertiesWindow", m_Sensor->functions.PropertiesWindow))
        return false;
    m_Sensor->functions.PropertiesWindow(argument);
    return true;
}

bool CQDToolkitApp::SetApplicationHwnd(void* window)
{
    // Kept even when no sensor is connected; a connected one is told at once.
    m_NotificationWindow = window;
    if (m_Sensor)
        m_Sensor->functions.SetClientHwnd(window);
    return true;
}

int32_t CQDToolkitApp::PreTranslateMessage(void* message)
{
    return m_Sensor && message && m_Sensor->functions.FilterDllMsg(message) ? 1 : 0;
}

// Selects the matrix that GetLaserLine multiplies in. An unreadable head file or an index past the
// end keeps the current matrix, while an index without a finished positioning switches to a
// default one.
void CQDToolkitApp::useHeadIndexMatrix(uint32_t index)
{
    CQD_IndexMachineHead head;
    if (!head.ReadHeadFile(u"") || index >= head.indices.size())
        return;
    const CQD_IndexMachine& chosen = head.indices[index];
    m_IndexMatrixInUse = chosen.PositioningDone ? chosen.positioning : CQD_Matrix();
}

// Builds the records for the high-level tasks: one for an arm, otherwise one per index of the
// head. An empty result means the head file could not be read, and ScanTask then gets a refusal
// because it passes null.
std::vector<CQDToolkitIndex> CQDToolkitApp::HighLevelIndices()
{
    std::vector<CQDToolkitIndex> records;
    if (m_ArmMode) {
        // The operator chooses with the arm's buttons while the window is open.
        if (const arm_api::ArmFunctions* arm = HighLevelArm(); arm && arm->BeginAcquisition)
            arm->BeginAcquisition(5);
        records.push_back(core::MakeIndex("Arm", m_ArmPositioning.m));
        return records;
    }
    CQD_IndexMachineHead head;
    if (!head.ReadHeadFile(u""))
        return records;
    const CQD_Matrix identity;
    // A head that reads well but has no indices still gives one default record, so the windows
    // have something to work with.
    if (head.GetCount() == 0) {
        records.push_back(core::MakeIndex("Index", identity.m));
        return records;
    }
    for (const CQD_IndexMachine& index : head.indices) {
        CQDToolkitIndex record = core::MakeIndex(nullptr, index.PositioningDone ? index.positioning.m : identity.m);
        // Names are cut to 20 characters; shorter ones are kept whole.
        core::SetIndexName(record, index.name.substr(0, 20));
        record.a = index.a;
        record.b = index.b;
        record.c = index.c;
        records.push_back(record);
    }
    return records;
}

void CQDToolkitApp::OptionsTask(int reinitialise)
{
    if (!m_Initialised) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return;
    }
    // Read before the dialog runs, since the dialog may change both; they are compared with the
    // new values afterwards.
    const std::u16string calibration = QD_GetConfigCurrentSensor();
    const std::u16string machine = QD_GetConfigCurrentMachine();
    if (!RunOptionsDialog()) {
        reportToUser();
        return;
    }
    // The toolkit restarts only when the caller asked for it and the sensor or the machine differs
    // from before.
    if (!reinitialise || (calibration == QD_GetConfigCurrentSensor() && machine == QD_GetConfigCurrentMachine()))
        return;
    // What the first initialisation was given; the shut-down forgets it.
    void* const parent = m_ParentWindow;
    void* const client = m_ClientWindow;
    const int32_t clientCode = m_ClientCode;
    EndQUENDA(0);
    if (!InitializeQuendaToolkit(parent, clientCode, client))
        reportToUser();
}

void CQDToolkitApp::PositioningTask()
{
    if (!m_Initialised) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return;
    }
    const std::vector<CQDToolkitIndex> records = HighLevelIndices();
    PositioningOptions options;
    options.visible = 1;
    options.frequency = 15;
    // Above the last valid direction, so the configured one stays in force.
    options.supportDirection = 255;
    if (!OpenPositioning(m_ParentWindow, 1, records.empty() ? nullptr : records.data(),
                         static_cast<uint8_t>(records.size()), options, false))
        reportToUser();
}

void CQDToolkitApp::ScanTask(QD_ScanEventCallback callback)
{
    if (!m_Initialised) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return;
    }
    // Stored before the window opens, so it is already in place for anything that happens during
    // the opening. It stays stored if the opening fails.
    m_HighLevelScanCallback = callback;
    const std::vector<CQDToolkitIndex> records = HighLevelIndices();
    void* window = nullptr;
    if (!OpenScanWindowExt(records.empty() ? nullptr : records.data(), static_cast<uint8_t>(records.size()), 0,
                           &window)) {
        reportToUser();
        return;
    }
    ShowTaskWindow(window);
}

void CQDToolkitApp::ShowTaskWindow(void* window)
{
    // Only a live widget is followed (the video set-up window is the plug-in's).
    if (!core::isUsableHostWindow(window))
        return;
    // A child of the toolkit's window when it has a usable one, shown either way.
    auto* shown = static_cast<QWidget*>(window);
    // Qt hides a widget when setParent is called, hence the show() below. Adding Qt::Window keeps
    // it a separate window instead of embedding it in the parent, and skipping a parent that is
    // already right avoids the needless hide.
    if (core::isUsableHostWindow(m_ParentWindow) && shown->parentWidget() != m_ParentWindow)
        shown->setParent(static_cast<QWidget*>(m_ParentWindow), shown->windowFlags() | Qt::Window);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void CQDToolkitApp::VideoSetupTask()
{
    if (!m_Initialised) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return;
    }
    void* window = nullptr;
    // Opened hidden; ShowTaskWindow then shows it if the handle is a live widget.
    if (!OpenVideoSettingWindow(false, 0, &window)) {
        reportToUser();
        return;
    }
    ShowTaskWindow(window);
}
