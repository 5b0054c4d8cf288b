// The tracker page: connection, home, measurement start, the reflector events and the page's commands.
#include "tracker/api_tracker_dlg.h"

#include "platform/message_box.h"
#include "platform/ui_text.h"
#include "tracker/main_dlg.h"

#include <cmath>
#include <thread>

using namespace tracker;
using trackmate::formatText;

namespace {

constexpr char16_t kCaption[] = u"API-Tracker";
// The cell indexes in ShowReflector use a literal 4 per row and the controls hold 12 cells, three
// rows of four. Another maximum would need both changed along with it.
constexpr int kMaxReflectors = ArmToTrackerTransform::kMaxPoints;
// Failures whose device text is shown; the measurement failures get the page's own text.
constexpr int32_t kShownFailures[] = {5, 7, 8, 11, 12, 14, 24};
// Like the list above, this is matched against the event's command, not its error code. The error
// code goes into the message.
constexpr int32_t kMeasurementFailures[] = {28, 41};

// The box has no owner window, so the topmost flag is what keeps it above the page. It returns the
// pressed button, which OnCollectionEnded needs for its yes or no question.
int box(const std::u16string& text, unsigned flags)
{
    return platform::messageBox(nullptr, text, kCaption, flags | platform::MB_TOPMOST);
}

bool contains(const auto& list, int32_t code)
{
    for (int32_t c : list)
        if (c == code)
            return true;
    return false;
}

} // namespace

// Neither the record nor the controls are read or set here. Call OnInitDialog before the page is
// used: until then m_Model is -1 and the address is empty.
CApiTrackerDlg::CApiTrackerDlg(CMainDlg* about, TrackerPageEnvironment environment)
    : m_About(about), m_Env(std::move(environment))
{
}

// The device holds this object as its callback context, so it has to be stopped and released while
// the members still exist. Disconnect doesn't call Changed, so the window isn't asked to refresh
// from a page that is being destroyed.
CApiTrackerDlg::~CApiTrackerDlg()
{
    if (m_Connected)
        Disconnect();
}

void CApiTrackerDlg::Changed()
{
    if (m_Env.changed)
        m_Env.changed();
}

// The device shows its own error text, so this must run before m_Device is reset; without a device
// the error passes silently.
void CApiTrackerDlg::ShowError(int code)
{
    if (m_Device)
        m_Device->DisplayAPIErrorMessage(code);
}

void CApiTrackerDlg::OnInitDialog()
{
    // A stored model that is not OmniTrac2 is treated as Radian. OnModelChange then writes the
    // corrected value back and marks the record modified, so opening the page can already leave
    // something to save.
    const ArmToTrackerTransform& r = m_About->Record();
    OnModelChange(r.trackerModel == kModelOmniTrac2 ? kModelOmniTrac2 : kModelRadian);
    m_Controls.address = m_Env.defaultAddress;
    // The stored counts choose three or four; the fourth column keeps its state (shown).
    const bool three =
        (r.armCount == 3 && (r.trackerCount == 0 || r.trackerCount == 3)) || (r.armCount < 3 && r.trackerCount == 3);
    // Three arm points with zero or three tracker points choose THREE, and so do two arm points
    // with three tracker points. Four arm points with three tracker points choose FOUR, as does an
    // empty record. The choice is set directly instead of through SelectCount, which would mark
    // the record modified.
    m_Controls.countChoice = three ? TrackerPageControls::kThree : TrackerPageControls::kFour;
    m_Controls.openCameraEnabled = false;
    m_Controls.measureEnabled = false;
    ShowTrackerReflectors();
    Changed();
}

void CApiTrackerDlg::OnModelChange(int choice)
{
    // The model takes effect when OnConnect next makes a device; an existing device isn't touched.
    m_Model = choice == kModelOmniTrac2 ? kModelOmniTrac2 : kModelRadian;
    m_Controls.modelChoice = m_Model;
    const bool radian = m_Model == kModelRadian;
    m_Controls.openCameraShown = radian;
    m_Controls.radianTextsShown = radian;
    m_Controls.omniTrac2TextsShown = !radian;
    ArmToTrackerTransform& r = m_About->Record();
    // The comparison keeps a repeated choice, such as the one made when the page opens, from
    // marking an unchanged record as modified.
    if (r.trackerModel != m_Model) {
        r.trackerModel = m_Model;
        m_About->SetModified();
    }
    Changed();
}

// Leaves the call to Changed to its callers: OnCountChange makes it itself, and OnCollectionEnded
// gets it from HandleEvent.
void CApiTrackerDlg::SelectCount(int choice)
{
    m_Controls.countChoice =
        choice == TrackerPageControls::kThree ? TrackerPageControls::kThree : TrackerPageControls::kFour;
    const bool four = m_Controls.countChoice == TrackerPageControls::kFour;
    m_Controls.fourthColumnShown = four;
    ArmToTrackerTransform& r = m_About->Record();
    // "THREE" leaves the fourth reflector out; "FOUR" takes it back only when it holds a measured
    // centre (every clear zeroes it), so an unmeasured slot never enters the transform at (0, 0, 0).
    const ArmToTrackerTransform::Point& p = r.trackerPoints[3];
    // THREE clears just the flag and leaves the coordinates in place, which is what lets a later
    // FOUR restore them. A point at (1200, 0, 0) counts as measured, since one coordinate other
    // than zero is enough.
    r.trackerValid[3] = four && (p.x != 0 || p.y != 0 || p.z != 0) ? 1 : 0;
    m_About->SetModified();
    // With three reflectors taken, switching to FOUR enables the button because 3 < 4, and
    // switching back to THREE disables it again.
    m_Controls.measureEnabled = DeviceConnected() && m_TakenCount < ExpectedCount();
}

void CApiTrackerDlg::OnCountChange(int choice)
{
    SelectCount(choice);
    Changed();
}

void CApiTrackerDlg::OnConnect()
{
    if (m_Connected) {
        Disconnect();
        Changed();
        return;
    }
    m_Controls.connectEnabled = false;
    m_Controls.connectText = platform::trText("Trackmate", "Connecting...");
    // Makes the first reflector the camera finds on this connection clear the old ones. The count
    // of 0 is provisional: the home event replaces it with the record's count.
    m_Restart = true;
    m_TakenCount = 0;
    m_Device = m_Env.makeDevice ? m_Env.makeDevice(m_Model) : nullptr;
    if (!m_Device) {
        box(platform::trText("Trackmate", "The tracker's library could not be loaded!"),
            platform::MB_OK | platform::MB_ICONWARNING);
        m_Controls.connectText = platform::trText("Trackmate", "Connect Tracker");
        m_Controls.connectEnabled = true;
        Changed();
        return;
    }
    // Both values are set before Connect because the device may report from its own thread before
    // that call returns. The callback tags its posts with this generation, and an older value
    // would mark them as belonging to an ended connection.
    m_Connected = true;
    m_EventGeneration = m_Posts.generation();
    const int result =
        m_Device->Connect(m_Env.dataFolder, 0, &CApiTrackerDlg::TrackerEventCallback, this, m_Controls.address);
    if (result != kTrackerOk) {
        // The error has to be shown before the reset, since the device supplies the text.
        // Advancing the guard afterwards drops whatever the failed attempt had already posted.
        ShowError(result);
        m_Device.reset();
        m_Connected = false;
        m_Posts.advance();
        m_Controls.connectText = platform::trText("Trackmate", "Connect Tracker");
        m_Controls.connectEnabled = true;
    }
    // On success the button waits, disabled, for the device's events.
    Changed();
}

void CApiTrackerDlg::Disconnect()
{
    m_Controls.connectEnabled = false;
    m_Controls.connectText = platform::trText("Trackmate", "Disconnecting...");
    m_Controls.openCameraEnabled = false;
    m_Controls.measureEnabled = false;
    if (m_Device) {
        // Measuring is stopped before the connection is closed. A failing DisConnect is reported
        // but doesn't end the teardown, so the page still returns to its unconnected state.
        m_Device->stopMeasure();
        if (const int result = m_Device->DisConnect(); result != kTrackerOk)
            ShowError(result);
    }
    m_Device.reset(); // no event after this
    m_Posts.advance(); // events already posted belong to the connection that ended
    m_Connected = false;
    // The home event locked the model choice for the life of the connection; with the device gone
    // another model can be picked.
    m_Controls.modelComboEnabled = true;
    m_Controls.connectText = platform::trText("Trackmate", "Connect Tracker");
    m_Controls.connectEnabled = true;
}

void CApiTrackerDlg::TrackerEventCallback(const TrackerEvent* event, void* context)
{
    if (!event || !context)
        return;
    auto* self = static_cast<CApiTrackerDlg*>(context);
    // The lambda runs later on the window thread, when the device's record may be gone, so it
    // carries its own copy. No member other than the poster, the guard and the atomic generation
    // is used on the device's side.
    const TrackerEvent copy = *event;
    // Every event reaches the window thread in order; none overwrites another.
    self->m_Env.post(self->m_Posts.wrap([self, copy] { self->HandleEvent(copy); }, self->m_EventGeneration));
}

void CApiTrackerDlg::HandleEvent(const TrackerEvent& event)
{
    if (!m_Device)
        return;
    // A value other than 0 or 1 runs neither handler and just refreshes the controls.
    if (event.succeeded == 1)
        OnSuccess(event);
    else if (event.succeeded == 0)
        OnFailure(event);
    Changed();
}

void CApiTrackerDlg::OnSuccess(const TrackerEvent& event)
{
    // The start-up is a chain of events: a connection triggers homing, and successful homing
    // starts the measurement and enables the commands. Until that second event the connect button
    // stays disabled.
    switch (event.command) {
    case kEventConnected: m_Device->Home(0); break;
    case kEventHome: {
        intptr_t handle = 0;
        if (const int result = m_Device->startSigmaMeasure(2000, handle, 3, false); result != kTrackerOk) {
            ShowError(result);
            m_Controls.connectText =
                platform::trText("Trackmate", "Connect Tracker"); // the connection stays: pressing disconnects
            m_Controls.connectEnabled = true;
            break;
        }
        // Single measurements continue after the stored reflectors: with two in the record, the
        // next one goes to slot 2, the third column. m_Restart is still set from OnConnect, so a
        // camera collection replaces them instead.
        m_TakenCount = m_About->Record().trackerCount;
        m_Controls.measureEnabled = m_TakenCount < kMaxReflectors;
        m_Controls.connectText = platform::trText("Trackmate", "Disconnect Tracker");
        m_Controls.modelComboEnabled = false;
        m_Controls.openCameraEnabled = true;
        m_Controls.connectEnabled = true;
        break;
    }
    case kEventReflector:
        // A collection arrives as one event for each reflector found, then one with no reflector
        // and the end detail. Other combinations are ignored.
        if (event.status == kReflectorFound)
            OnReflectorFound(event);
        else if (event.status == kReflectorNone && event.detail == kCollectionEnded)
            OnCollectionEnded();
        break;
    default: break;
    }
}

void CApiTrackerDlg::OnFailure(const TrackerEvent& event)
{
    if (event.command == kEventConnected) {
        m_Controls.connectEnabled = true; // still "Connecting...": pressing it disconnects
    } else if (event.command == kEventHome) {
        ShowError(event.errorCode);
        m_Controls.connectEnabled = true;
        // One disconnect, posted: it cannot reconnect if the user pressed the button meanwhile.
        m_Env.post(m_Posts.wrap([this] {
            if (m_Connected) {
                Disconnect();
                Changed();
            }
        }));
    } else if (contains(kShownFailures, event.command)) {
        ShowError(event.errorCode);
    } else if (contains(kMeasurementFailures, event.command) && event.errorCode != 0) {
        // The error code is the number shown. A measurement failure whose code is 0 gets no
        // message.
        box(formatText(platform::trTextUtf8("Trackmate", "Measurement Failed - error code = %d").c_str(),
                       event.errorCode),
            platform::MB_OK | platform::MB_ICONWARNING);
    }
}

void CApiTrackerDlg::OnReflectorFound(const TrackerEvent& event)
{
    m_About->SetModified();
    // This holds for the first reflector of a collection, so the old set is dropped once and the
    // following events append. Clearing on arrival, not when the camera opens, keeps the old
    // points if nothing is found.
    if (m_Restart) {
        m_TakenCount = 0;
        ClearTrackerReflectors();
        m_Restart = false;
    }
    if (m_TakenCount < kMaxReflectors)
        StoreReflector(m_TakenCount, double(event.x), double(event.y), double(event.z));
    // Counts reflectors beyond the fourth too, though they aren't stored. A collection of five
    // therefore reaches OnCollectionEnded as 5 and can be reported as too many.
    ++m_TakenCount;
}

void CApiTrackerDlg::OnCollectionEnded()
{
    m_Restart = true;
    const int expected = ExpectedCount();
    // With THREE chosen, 3 reflectors complete the set, 4 lead to the offer to raise the count, 5
    // are an error and 2 are too few. With FOUR chosen the offer can't occur, because no count is
    // both above 4 and at most 4.
    if (m_TakenCount == expected) {
        box(platform::trText("Trackmate",
                             "SMR collection complete. Please close the Camera window.\n\nRemark: You will be asked "
                             "whether you want "
                             "to save some settings.\nThe answer does not matter."),
            platform::MB_OK | platform::MB_ICONINFORMATION);
        m_Controls.measureEnabled = false;
        m_Controls.clearAllEnabled = true;
    } else if (m_TakenCount > expected && m_TakenCount <= kMaxReflectors) {
        const int answer = box(
            formatText(platform::trTextUtf8("Trackmate",
                                            "Warning: %d SMRs have been detected while only %d were expected!\nWould "
                                            "you like to increase the number of SMRs?\n(Otherwise, please remove the "
                                            "unwanted SMR then retry)")
                           .c_str(),
                       m_TakenCount, expected),
            platform::MB_YESNO | platform::MB_ICONWARNING);
        // The fourth point was stored when it was detected, so SelectCount finds its coordinates
        // and just has to show the column and set the flag.
        if (answer == platform::IDYES)
            SelectCount(TrackerPageControls::kFour);
    } else if (m_TakenCount > kMaxReflectors) {
        box(formatText(
                platform::trTextUtf8(
                    "Trackmate",
                    "Error: %d SMRs have been detected for an expected maximum of %d!\nPlease remove the unwanted "
                    "SMRs then retry.")
                    .c_str(),
                m_TakenCount, kMaxReflectors),
            platform::MB_OK | platform::MB_ICONWARNING);
    } else {
        box(formatText(platform::trTextUtf8(
                           "Trackmate",
                           "Error: Only %d out of %d SMRs have been detected!\nPlease check that all SMRs are oriented "
                           "towards the tracker and retry.")
                           .c_str(),
                       m_TakenCount, expected),
            platform::MB_OK | platform::MB_ICONWARNING);
    }
}

void CApiTrackerDlg::OnOpenCamera()
{
    if (!m_Device)
        return;
    // The next reflector the camera reports starts a new set instead of adding to the present one.
    m_Restart = true;
    if (const int result = m_Device->openIVisionDlg(m_Env.window); result != kTrackerOk)
        ShowError(result);
}

void CApiTrackerDlg::OnMeasureNextSMR()
{
    if (!m_Device || m_TakenCount >= kMaxReflectors)
        return;
    // This method doesn't read the flag and appends at m_TakenCount. It is set for a later camera
    // collection, which then starts over.
    m_Restart = true;
    const int result = m_Device->TrackerCommandTrigger();
    if (result != kTrackerOk) {
        ShowError(result);
        return;
    }
    std::this_thread::sleep_for(m_Env.settleTime); // the tracker averages its samples
    TrackerVector3 centre;
    bool flag1 = false, flag2 = false;
    double s1 = 0, s2 = 0, s3 = 0;
    m_Device->getSigmaMeasurement(centre, flag1, flag2, s1, s2, s3);
    // Truncation makes any coordinate between -1 and 1 count as zero: (0.4, -0.9, 0.2) is a
    // failure, while (0.4, 1.5, 0) is accepted. Returning here leaves the count as it was, so the
    // next press retries the same slot.
    if (std::trunc(centre.x) == 0 && std::trunc(centre.y) == 0 && std::trunc(centre.z) == 0) {
        box(platform::trText("Trackmate", "Measurement failed, make sure that the SMR is well oriented."),
            platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The count doubles as the index of the next free slot, so it is used before it is raised. The
    // check at the top keeps it below the maximum.
    StoreReflector(m_TakenCount, centre.x, centre.y, centre.z);
    ++m_TakenCount;
    if (m_TakenCount >= ExpectedCount())
        m_Controls.measureEnabled = false;
    m_Controls.clearAllEnabled = true;
    m_About->SetModified(); // a new reflector is data to save
    Changed();
}

void CApiTrackerDlg::OnClearAll()
{
    m_TakenCount = 0;
    ClearTrackerReflectors();
    // Nothing is left to clear, so the next reflector found can go straight into slot 0.
    m_Restart = false;
    m_Controls.clearAllEnabled = false;
    m_Controls.measureEnabled = DeviceConnected();
    m_About->SetModified(); // the cleared reflectors are data to save
    Changed();
}

// Leaves m_TakenCount alone, so callers have to set it to 0 as well. Zeroing the points matters
// besides the flags, because SelectCount takes a point other than zero as measured.
void CApiTrackerDlg::ClearTrackerReflectors()
{
    ArmToTrackerTransform& r = m_About->Record();
    r.trackerValid.fill(0);
    r.trackerPoints.fill({});
    m_Controls.cells.fill(u"");
}

// Expects a slot from 0 to 3, and both callers check the upper limit first. Point, flag and cells
// change together, so the page shows what the record holds.
void CApiTrackerDlg::StoreReflector(int slot, double x, double y, double z)
{
    ArmToTrackerTransform& r = m_About->Record();
    r.trackerPoints[size_t(slot)] = {x, y, z};
    r.trackerValid[size_t(slot)] = 1;
    ShowReflector(slot);
}

void CApiTrackerDlg::ShowReflector(int slot)
{
    const ArmToTrackerTransform& r = m_About->Record();
    const bool valid = r.trackerValid[size_t(slot)] != 0;
    const ArmToTrackerTransform::Point& p = r.trackerPoints[size_t(slot)];
    // Each coordinate has a row of four cells, so slot 2 fills cells 2, 6 and 10.
    m_Controls.cells[size_t(slot)] = trackmate::coordinateText(valid, p.x);
    m_Controls.cells[size_t(4 + slot)] = trackmate::coordinateText(valid, p.y);
    m_Controls.cells[size_t(8 + slot)] = trackmate::coordinateText(valid, p.z);
}

void CApiTrackerDlg::ShowTrackerReflectors()
{
    for (int slot = 0; slot < kMaxReflectors; ++slot)
        ShowReflector(slot);
}
