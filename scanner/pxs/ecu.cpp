// The control-unit object: connection and socket events, the one-command exchange, acquisition control, commands.
#include "scanner/pxs/ecu.h"

#include "scanner/pxs/ecu_file_transfer.h"
#include "scanner/pxs/ecu_frame.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/named_event.h"
#include "platform/tcp_stream.h"

#include <algorithm>
#include <cstring>

namespace pxs {

namespace {

// Drives the control unit over one socket link, with a single command awaiting its reply at a
// time. Commands that expect an answer are built as an EcuCommand and go through run, which checks
// a guard, sends the frame, notes the expected reply key and pumps messages until MatchReply sees
// that key or the time runs out. Socket events arrive through OnSocketEvent, which decodes
// incoming data or rebuilds a lost connection. Acquisition starts, stops and requests also share
// an event that keeps them from overlapping. The link, the sensor record and the file transfer are
// separate objects that this one owns.
constexpr char16_t kTriggerEventName[] = u"QDEventTrigger";
constexpr char16_t kAcquisitionEventName[] = u"QD_Event_Pellix_AcqOperationReady";
constexpr char16_t kArmFastEventName[] = u"QDEventArmNeedsToWaitForTheTriggerFast";
constexpr char16_t kArmSlowEventName[] = u"QDEventArmNeedsToWaitForTheTriggerSlow";
// Every operation runs on one thread: the acquisition event can only be held further up the
// same stack, so a wait for it is kept short instead of waiting for ever.
constexpr uint32_t kAcquisitionEventWaitMs = 100;

} // namespace

// ---------------------------------------------------------------- command frames

EcuCommand::EcuCommand(uint8_t code)
{
    bytes_[0] = kCommandMark;
    bytes_[1] = code;
}

EcuCommand& EcuCommand::u8(uint8_t v) { return bytes(&v, 1); }

EcuCommand& EcuCommand::u16(uint16_t v)
{
    // The low byte goes first whatever the PC's own byte order: 0x1234 is stored as 34 12.
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return bytes(b, 2);
}

EcuCommand& EcuCommand::u32(uint32_t v)
{
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    return bytes(b, 4);
}

EcuCommand& EcuCommand::f64(double v)
{
    uint8_t b[8];
    // The double is copied as it lies in memory, so unlike the integers it follows the PC's byte
    // order.
    std::memcpy(b, &v, 8);
    return bytes(b, 8);
}

EcuCommand& EcuCommand::bytes(const void* data, size_t n)
{
    // Data beyond the frame's capacity is cut off without notice, so callers with variable data
    // need to limit it themselves, as SetDeadPixels does.
    n = std::min(n, kCapacity - written_);
    std::memcpy(bytes_.data() + written_, data, n);
    written_ += n;
    // Taking the larger value keeps a length set earlier through length() from shrinking when more
    // data is appended.
    length_ = std::max(length_, written_);
    return *this;
}

EcuCommand& EcuCommand::text(const std::string& t)
{
    // The length travels in a single byte, so longer text is cut to 255 characters to keep the
    // count and the data in agreement.
    const size_t n = std::min<size_t>(t.size(), 255);
    u8(static_cast<uint8_t>(n));
    return bytes(t.data(), n);
}

EcuCommand& EcuCommand::length(size_t n)
{
    // This sets the size to be sent without moving the write position, so it can extend a frame
    // past its written data or shorten it.
    length_ = std::min(n, kCapacity);
    return *this;
}

// ---------------------------------------------------------------- construction

CQD_Ecu::CQD_Ecu(EcuFrame& frame, SocketWindowFactory createSocketWindow, EcuSettings settings)
    : frame_(frame), settings_(std::move(settings))
{
    platform::log("<CQD_Ecu INFO> - Create E.C.U for %p\n", reinterpret_cast<void*>(frame_.Handle()));
    // The link has to exist first, because the sensor and the file transfer are both constructed
    // on it.
    link_ = std::make_unique<CQD_EcuLink>(std::move(createSocketWindow), settings_.link);
    sensor_ = std::make_unique<CQD_EcuSensor>(*link_, LoadBaseLut(settings_.lutFolder));
    transfer_ = std::make_unique<CQD_EcuFileTransfer>(*link_);
    triggerEvent_ = platform::Event::create(kTriggerEventName, platform::EventReset::Manual, false);
    // Automatic reset makes this event work like a lock: a successful wait takes it and set()
    // gives it back. It starts signaled so that the first wait succeeds.
    acquisitionEvent_ = platform::Event::create(kAcquisitionEventName, platform::EventReset::Automatic, true);
    // The acquisition functions use this event without a null check, so an unnamed one steps in
    // when the named one cannot be created. The trigger event has no such replacement and is
    // tested before each use.
    if (!acquisitionEvent_)
        acquisitionEvent_ = platform::Event::create(platform::EventReset::Automatic, true);
}

CQD_Ecu::~CQD_Ecu() = default;

// ---------------------------------------------------------------- transport

bool CQD_Ecu::ConnectToUnit()
{
    const bool ok = link_->Connect();
    // A new connection starts with no missed answer on record, whether or not Connect succeeded.
    noAnswer_ = 0;
    return ok;
}

bool CQD_Ecu::IsConnected() const { return link_ && link_->HasSocketWindow(); }

void CQD_Ecu::OnSocketEvent(unsigned event, unsigned error)
{
    switch (event) {
    case socket_event::kRead:
        if (link_->IsBroken()) {
            // The file transfer hears of the loss before the socket is closed and reopened, so it
            // does not carry on as if the old connection still held.
            transfer_->ConnectionLost();
            CloseSocket3();
            ConnectToUnit();
            frame_.Post(kLinkMessage, link_notice::kReconnected, 1);
        } else {
            Decode();
        }
        return;
    case socket_event::kOutOfBand:
        platform::messageBox(nullptr, "OOB", "", platform::MB_OK);
        return;
    case socket_event::kAccept:
        platform::messageBox(nullptr, "ACCEPT", "", platform::MB_OK);
        return;
    case socket_event::kClose: {
        const platform::LocalTime t = platform::localTime();
        platform::log(u"Erreur : Evenement reseau FD_CLOSE - le %02d/%02d/%04d a %02d:%02d:%02d\n", t.day, t.month,
                      t.year, t.hour, t.minute, t.second);
        platform::log("--- Reception message FD_CLOSE ---\n");
        const char* text = nullptr;
        // The three known codes get a readable text; any other value, zero included, is logged by
        // number.
        switch (error) {
        case platform::wsa::kNetworkDown: text = "The network subsystem has failed.\n"; break;
        case platform::wsa::kConnectionReset: text = "The connection was reset by the remote side.\n"; break;
        case platform::wsa::kConnectionAborted:
            text = "The connection was terminated due to a time-out or other failure.\n";
            break;
        default: break;
        }
        if (text) {
            platform::log("%s", text);
            platform::log(u"          %S", text);
        } else {
            platform::log("Unknown error, Error = %u\n", error);
            platform::log(u"          Unknown error, Error = %u\n", error);
        }
        link_->Close();
        link_->SetError(link_error::kClosedByUnit);
        // The transfer and the frame are told before CloseSocket3, whose half-second pause and the
        // reconnect after it would otherwise delay the news.
        transfer_->ConnectionLost();
        frame_.Post(kLinkMessage, link_notice::kUnitClosed, 0);
        CloseSocket3();
        ConnectToUnit();
        return;
    }
    default:
        return;
    }
}

void CQD_Ecu::CloseSocket3()
{
    platform::log("CQD_Ecu::CloseSocket3\n");
    // The close command goes out first and the pause leaves time for it before the link is closed.
    // No new socket window is made here; the event handlers call ConnectToUnit next.
    SendCommand(EcuCommand(code::kCloseSocket));
    platform::sleepMs(500);
    link_->Close();
}

void CQD_Ecu::CloseSocket2()
{
    platform::log("CQD_Ecu::CloseSocket2\n");
    SendCommand(EcuCommand(code::kCloseSocket));
    platform::sleepMs(500);
    link_->Close();
    // Unlike CloseSocket3, this asks the link for a new socket window straight away, but it does
    // not connect.
    link_->CreateSocketWindow();
}

void CQD_Ecu::SendCommand(const EcuCommand& frame)
{
    // Without a socket window the command is dropped silently. Callers get no result, so a waiting
    // exchange then ends by its timeout.
    if (!link_->HasSocketWindow())
        return;
    if (frame.code() != code::kRequestAcquisition)
        platform::log(u"> ENVOI de la commande %s (%d) de taille %d\n", EcuCommandName(frame.code()),
                      static_cast<int>(frame.code()), static_cast<int>(frame.size()));
    link_->Send(frame.data(), frame.size());
}

// ---------------------------------------------------------------- exchange

void CQD_Ecu::LogRefusedCommand(uint8_t code)
{
    platform::log(u"Commande non exécutée %s \n", EcuCommandName(code));
}

bool CQD_Ecu::guardPasses(Guard guard) const
{
    switch (guard) {
    case Guard::None: return true;
    // A value of 1 means no exchange is open. While a reply is awaited the flag is 0, so commands
    // issued from the message pump are refused instead of replacing the expected key.
    case Guard::Pending: return commandAnswered_ == 1;
    case Guard::Connected: return IsConnected() && commandAnswered_ == 1;
    case Guard::SensorOn: return IsConnected() && commandAnswered_ == 1 && sensor_->sensorState != 0;
    }
    return false;
}

bool CQD_Ecu::run(const EcuCommand& frame, int16_t key, uint32_t timeoutMs, Guard guard, bool logRefusal)
{
    // A refused command leaves the flag and the expected key alone, so an exchange already under
    // way can still finish.
    if (!guardPasses(guard)) {
        if (logRefusal)
            LogRefusedCommand(frame.code());
        return false;
    }
    SendCommand(frame);
    // The flag has to be cleared before the wait, or the 1 left by the previous exchange would end
    // it at once. The true returned below says that the guard let the command through, not that
    // the unit answered; a timeout shows in noAnswer_.
    commandAnswered_ = 0;
    expectedKey_ = key;
    WaitReply(timeoutMs);
    return true;
}

bool CQD_Ecu::runWithByte(uint8_t code, uint8_t value, uint32_t timeoutMs)
{
    EcuCommand c(code);
    c.u8(value);
    return run(c, replyKey(code), timeoutMs, Guard::Pending);
}

int CQD_Ecu::WaitReply(uint32_t milliseconds)
{
    // A nested call from within the message pump returns at once, so only the outer wait changes
    // the flags and the busy state.
    if (waitRunning_)
        return 0;
    waitRunning_ = 1;
    frame_.SetBusy(true);
    const bool answered = frame_.PumpUntil([this] { return commandAnswered_ == 1; }, milliseconds);
    // The flag goes back to 1 even after a timeout. Otherwise one lost reply would make every
    // later guarded command fail its check.
    commandAnswered_ = 1;
    waitRunning_ = 0;
    noAnswer_ = answered ? 0 : 1;
    frame_.SetBusy(false);
    return answered ? 0 : -1;
}

void CQD_Ecu::MatchReply()
{
    // Code and sub-code are compared together, so a late reply to another command, or to another
    // mode of the same one, does not end the current wait.
    if (replyKey(lastCode_, lastSubCode_) == expectedKey_)
        commandAnswered_ = 1;
}

// ---------------------------------------------------------------- acquisition control

void CQD_Ecu::armWarning(bool triggeredStart, uint8_t triggerKind)
{
    // The fast event is looked for first and the slow one only if it is absent. armWaitSlow_ is
    // thus also true when neither exists, but the mode is then -1 and RequestAcquisition does not
    // read it.
    bool exists = platform::Event::exists(kArmFastEventName);
    armWaitSlow_ = !exists;
    if (!exists)
        exists = platform::Event::exists(kArmSlowEventName);
    if (exists) {
        platform::log("CQD_Ecu: Le bras doit etre prevenu avant qu'un trigger soit emis.\n");
        if (!triggeredStart || triggerKind != 0)
            platform::log("Debut d'acquisition triggee...\n");
        // Mode 1 makes RequestAcquisition signal the trigger event, 0 leaves it out. A triggered
        // start with kind 0 gives 0 and with kind 2 gives 1; a paced start passes false and gives
        // 1.
        armWaitMode_ = triggeredStart ? (triggerKind != 0 ? 1 : 0) : 1;
    } else {
        armWaitMode_ = -1;
    }
}

// Takes the acquisition event, warns the arm and sends the one-shot start; true with the event
// still held (the caller records its mode, then gives the event back).
bool CQD_Ecu::startOneShotMode(bool triggeredStart, uint8_t triggerKind)
{
    if (acquisitionEvent_->wait(kAcquisitionEventWaitMs) != platform::WaitStatus::Signaled) {
        LogRefusedCommand(code::kStartContinuousMode);
        return false;
    }
    if (commandAnswered_ == 0) {
        LogRefusedCommand(code::kStartContinuousMode);
        // The event was taken just above, so this refusal has to give it back; the refusal before
        // it never held it.
        acquisitionEvent_->set();
        return false;
    }
    armWarning(triggeredStart, triggerKind);
    EcuCommand c(code::kStartContinuousMode);
    c.u8(4).u8(triggerKind).u8(1);
    // The guard is None because the flag was checked above. While this waits, a RequestAcquisition
    // from the message pump that does not hold the event finds it taken and gives up.
    run(c, replyKey(code::kStartContinuousMode, 4), 5000, Guard::None);
    return true;
}

bool CQD_Ecu::StartTriggeredAcquisition(uint8_t triggerKind)
{
    if (!startOneShotMode(true, triggerKind))
        return false;
    // The mode is recorded before the event is given back, so whoever takes the event next already
    // sees it.
    triggeredRunning_ = true;
    acquisitionEvent_->set();
    return true;
}

bool CQD_Ecu::StartPacedAcquisition(int rate)
{
    if (!startOneShotMode(false, 1))
        return false;
    pacing_ = true;
    pacingRate_ = rate;
    // The pacing clock starts here, and RequestAcquisition moves it on with each request.
    lastRequestTime_ = platform::tickCount();
    acquisitionEvent_->set();
    return true;
}

bool CQD_Ecu::StartContinuousAcquisition(uint8_t frequency)
{
    EcuCommand c(code::kStartContinuousMode);
    // The first byte is the sub-code that the reply key repeats; StartContinuousAcquisitionMode0
    // differs from this frame only in its second byte, 0 instead of 2.
    c.u8(1).u8(2).u8(frequency).u8(1);
    return run(c, replyKey(code::kStartContinuousMode, 1), 5000, Guard::Pending);
}

bool CQD_Ecu::StartContinuousAcquisitionMode0(uint8_t frequency)
{
    EcuCommand c(code::kStartContinuousMode);
    c.u8(1).u8(0).u8(frequency).u8(1);
    return run(c, replyKey(code::kStartContinuousMode, 1), 5000, Guard::Pending);
}

bool CQD_Ecu::StartContinuousVideo()
{
    // The unit answers this start with sub-code 1 or 3; either ends the wait (see decodeMessage).
    EcuCommand c(code::kStartContinuousMode);
    c.u8(3).u8(0);
    return run(c, replyKey(code::kStartContinuousMode, 1), 5000, Guard::Pending);
}

bool CQD_Ecu::StartContinuousMode()
{
    EcuCommand c(code::kStartContinuousMode);
    c.u8(5);
    return run(c, replyKey(code::kStartContinuousMode, 5), 1000, Guard::Pending);
}

bool CQD_Ecu::StopContinuousMode()
{
    // Requests are blocked before anything else, so one that arrives while the stop waits for its
    // reply is turned away.
    acquisitionAllowed_ = false;
    const bool held = acquisitionEvent_->wait(kAcquisitionEventWaitMs) == platform::WaitStatus::Signaled;
    bool sent = false;
    if (held && commandAnswered_ == 1) {
        EcuCommand c(code::kStopContinuousMode);
        c.u8(1);
        sent = run(c, replyKey(code::kStopContinuousMode, 1), 5000, Guard::None);
        // The running flags are cleared only when the stop command was issued; a refused stop
        // leaves them as they were.
        triggeredRunning_ = false;
        pacing_ = false;
    } else {
        LogRefusedCommand(code::kStopContinuousMode);
    }
    acquisitionEvent_->set();
    return sent;
}

bool CQD_Ecu::RequestAcquisition(bool eventHeld)
{
    if (!acquisitionAllowed_) {
        platform::log("RequestAcquisition aborted\n");
        return false;
    }
    // A caller that already holds the event says so, because waiting for it again on the same
    // thread would run into the timeout. For the same reason the event is given back below only if
    // it was taken here.
    if (!eventHeld && acquisitionEvent_->wait(kAcquisitionEventWaitMs) != platform::WaitStatus::Signaled) {
        platform::log("RequestAcquisition aborted\n");
        return false;
    }
    if (commandAnswered_ == 0)
        platform::log("Warning! RequestAcquisition without CmdArrived!\n");
    // The first request after a start signals the event and waits 20 ms, then switches to mode 2,
    // whose later requests wait 2 ms, or 10 ms when only the slow event was found.
    if (armWaitMode_ == 1) {
        if (triggerEvent_)
            triggerEvent_->set();
        platform::sleepMs(20);
        armWaitMode_ = 2;
    } else if (armWaitMode_ == 2) {
        if (triggerEvent_)
            triggerEvent_->set();
        platform::sleepMs(armWaitSlow_ ? 10 : 2);
    }
    lastRequestTime_ = platform::tickCount();
    // The request is sent directly, without run, so it neither waits for a reply nor disturbs the
    // expected key.
    SendCommand(EcuCommand(code::kRequestAcquisition));
    if (!eventHeld)
        acquisitionEvent_->set();
    return true;
}

// ---------------------------------------------------------------- commands

uint16_t CQD_Ecu::GetSoftwareRelease()
{
    if (!run(EcuCommand(code::kSoftwareRelease), replyKey(code::kSoftwareRelease), 15000, Guard::Pending))
        return 0;
    // After a timeout this is whatever value release_ already holds; noAnswer_ tells the two cases
    // apart.
    return release_;
}

uint16_t CQD_Ecu::QuerySensorState()
{
    // Zero is ambiguous for the caller: it is returned for a refused query and also when the
    // stored state is 0.
    if (!run(EcuCommand(code::kSensorState), replyKey(code::kSensorState), 1000, Guard::Pending))
        return 0;
    return sensor_->sensorState;
}

int CQD_Ecu::SetHardwareFilter(uint8_t filter)
{
    EcuCommand c(code::kSetHardwareFilter);
    // Filter 5 goes to the unit as 4; other values pass unchanged.
    c.u8(filter == 5 ? 4 : filter);
    run(c, replyKey(code::kSetHardwareFilter), 500, Guard::SensorOn);
    return connectionResult();
}

bool CQD_Ecu::SetExternalTriggerDuration(uint16_t duration)
{
    platform::log("PXS: SetExternalTriggerDuration(%u)\n", duration);
    EcuCommand c(code::kSetTriggerDuration);
    c.u16(duration);
    return run(c, replyKey(code::kSetTriggerDuration), 5000, Guard::Pending);
}

bool CQD_Ecu::SetSensorState(uint8_t state)
{
    EcuCommand c(code::kSetSensorState);
    c.u8(state);
    // Clearing the result first means that a timeout returns false and not the success of an
    // earlier call.
    sensorStateResult_ = 0;
    if (!run(c, replyKey(code::kSetSensorState), 35000, Guard::Pending))
        return false;
    return sensorStateResult_ == 1;
}

bool CQD_Ecu::GetFirmwareVersion(uint8_t* out)
{
    if (!run(EcuCommand(code::kFirmwareVersion), replyKey(code::kFirmwareVersion), 5000, Guard::Pending))
        return false;
    // The output is written even when the wait ran out, so the caller should use it only if the
    // return value is true.
    if (out)
        *out = static_cast<uint8_t>(firmwareVersion_);
    return noAnswer_ == 0;
}

bool CQD_Ecu::SetDeadPixels(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second)
{
    constexpr size_t kMaxPairs = kMaxDeadPixels;
    // Pairs are formed by index, so surplus entries in the longer list are ignored. Too many pairs
    // send nothing at all, not a shortened list.
    const size_t count = std::min(first.size(), second.size());
    if (count > kMaxPairs) {
        platform::log("SetDeadPixels: %zu pixels, at most %zu per frame\n", count, kMaxPairs);
        return false;
    }
    EcuCommand c(code::kSetDeadPixels);
    c.u32(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
        c.u16(static_cast<uint16_t>(first[i])).u16(static_cast<uint16_t>(second[i]));
    // Mark, code and the four-byte count take 6 bytes and each pair takes 4, so three pairs make a
    // frame of 18 bytes.
    c.length(6 + 4 * count);
    return run(c, replyKey(code::kSetDeadPixels), 5000, Guard::Pending);
}

bool CQD_Ecu::EnableHardwareFilter(uint8_t flag)
{
    return runWithByte(code::kEnableHardwareFilter, flag, 5000);
}

bool CQD_Ecu::GetUnitDate(std::string* out)
{
    if (!run(EcuCommand(code::kUnitDate), replyKey(code::kUnitDate), 5000, Guard::Pending))
        return false;
    if (out)
        *out = unitDate_;
    return noAnswer_ == 0;
}

// There is no guard and no wait here, so the stop goes out even while another command is still
// unanswered.
void CQD_Ecu::Stop() { SendCommand(EcuCommand(code::kStop)); }

bool CQD_Ecu::SetSensorStateWhenClose(uint8_t flag)
{
    return runWithByte(code::kStopWithoutSwitchOff, flag, 5000);
}

bool CQD_Ecu::SendUnitControl(uint8_t subCode)
{
    EcuCommand c(code::kUnitControl);
    c.u8(subCode);
    // Only sub-code 33 carries a further byte.
    if (subCode == 33)
        c.u8(1);
    return run(c, replyKey(code::kUnitControl, subCode), 1000, Guard::Pending);
}

bool CQD_Ecu::EnableAutomaticVideoSettings(uint8_t enable, double lineWidth, uint8_t laserPower, uint8_t integration,
                                           uint8_t lutThreshold, double delta)
{
    EcuCommand c(code::kAutomaticVideoSettings);
    // The integration value is sent halved and rounded down, as in SetIntegration: 7 goes out as
    // 3.
    c.u8(enable).f64(lineWidth).u8(laserPower).u8(static_cast<uint8_t>(integration / 2)).u8(lutThreshold).f64(delta);
    return run(c, replyKey(code::kAutomaticVideoSettings), 5000, Guard::Pending);
}

bool CQD_Ecu::SetAcquisitionDelay(uint16_t delay)
{
    platform::log("PXS: SetAcquisitionDelay(%u)\n", delay);
    EcuCommand c(code::kSetAcquisitionDelay);
    c.u16(delay);
    return run(c, replyKey(code::kSetAcquisitionDelay), 5000, Guard::Pending);
}

bool CQD_Ecu::SetOutput(uint8_t value)
{
    return runWithByte(code::kSetOutput, value, 5000);
}

bool CQD_Ecu::ReadInput() { return run(EcuCommand(code::kReadInput), replyKey(code::kReadInput), 15000, Guard::Pending); }

int CQD_Ecu::SetLaserPower(uint8_t power)
{
    // The value is recorded before the checks, so the sensor record keeps it even if the command
    // is refused.
    sensor_->laserPower = power;
    EcuCommand c(code::kWriteLaserPower);
    c.u8(power);
    if (!IsConnected() || sensor_->sensorState == 0) {
        LogRefusedCommand(code::kWriteLaserPower);
        return 0;
    }
    run(c, replyKey(code::kWriteLaserPower), 20000, Guard::SensorOn);
    return 1;
}

int CQD_Ecu::SetIntegration(uint8_t value)
{
    sensor_->integration = value;
    EcuCommand c(code::kWriteIntegration);
    // The record keeps the full value while the unit gets half of it: both 200 and 201 are sent as
    // 100.
    c.u8(static_cast<uint8_t>((value / 2) & 0x7F));
    if (!IsConnected() || sensor_->sensorState == 0) {
        LogRefusedCommand(code::kWriteIntegration);
        return 0;
    }
    run(c, replyKey(code::kWriteIntegration), 20000, Guard::SensorOn);
    return 1;
}

bool CQD_Ecu::SetIdleLaserPower(uint8_t value)
{
    return runWithByte(code::kSetIdleLaserPower, value, 500);
}

bool CQD_Ecu::SetLaserPermanent(uint8_t value)
{
    return runWithByte(code::kSetLaserPermanent, value, 500);
}

bool CQD_Ecu::SetBlueLed(uint8_t value)
{
    return runWithByte(code::kSetBlueLed, value, 500);
}

bool CQD_Ecu::RequestBitmap()
{
    // The image comes as CONTINUOUS_VIDEO; the unit's end message closes the exchange.
    return run(EcuCommand(code::kGetBitmap), replyKey(code::kStopContinuousMode, 1), 10000, Guard::Pending);
}

int CQD_Ecu::WriteLut(uint8_t threshold)
{
    // The table is rebuilt before the connection check, so it matches the threshold even when
    // nothing can be sent.
    sensor_->BuildLut(threshold);
    if (!IsConnected() || sensor_->sensorState == 0) {
        LogRefusedCommand(code::kWriteLut);
        return 0;
    }
    EcuCommand c(code::kWriteLut);
    c.bytes(sensor_->Lut().data(), 256);
    run(c, replyKey(code::kWriteLut), 5000, Guard::SensorOn);
    return 1;
}

int CQD_Ecu::SetTuning(const uint8_t* parameters, int which)
{
    // Any other selector returns 1 without touching the record or the unit.
    if (which != 0 && which != 2 && which != 3 && which != 27)
        return 1;
    // The array needs at least four bytes: index 0 is the table threshold, 2 the laser power and 3
    // the integration. Index 1 is not read.
    sensor_->BuildLut(parameters[0]);
    sensor_->laserPower = parameters[2];
    sensor_->integration = parameters[3];
    if (!IsConnected() || sensor_->sensorState == 0) {
        LogRefusedCommand(code::kTuning);
        return 0;
    }
    EcuCommand c(code::kTuning);
    c.u8(1).u8(15);
    const uint8_t zeros[26] = {};
    c.bytes(zeros, sizeof zeros);
    c.bytes(sensor_->Lut().data(), 256);
    // Integration comes before laser power here, the reverse of their order in the parameters.
    // With two leading bytes, 26 zeros and 256 table bytes, the data after the command code adds
    // up to 286 bytes.
    c.u8(static_cast<uint8_t>(parameters[3] / 2)).u8(parameters[2]);
    run(c, replyKey(code::kTuning, 1), 5000, Guard::SensorOn);
    return 1;
}

bool CQD_Ecu::ReadBackVideoSettings()
{
    EcuCommand c(code::kTuning);
    // Sub-codes 1, 2 and 3 share the tuning command, so the sub-code in the reply key is what
    // keeps their answers apart.
    c.u8(2);
    return run(c, replyKey(code::kTuning, 2), 5000, Guard::Pending);
}

int CQD_Ecu::RequestZoneAdjustment(uint8_t p1, uint16_t p2, uint16_t p3, uint8_t p4, uint8_t p5, uint8_t p6, uint8_t p7)
{
    EcuCommand c(code::kTuning);
    c.u8(3).u8(p1).u16(p2).u16(p3).u8(p4).u8(p5).u8(p6).u8(p7);
    // This exchange may take up to five minutes, and a refusal is not logged.
    run(c, replyKey(code::kTuning, 3), 300000, Guard::Connected, false);
    return connectionResult();
}

int CQD_Ecu::WriteZoranRegisters(const uint8_t registers[26])
{
    // All 26 values are kept in the sensor record, but only the first 16 go to the unit, in a
    // frame whose length is set to 20.
    std::copy(registers, registers + 26, sensor_->zoranRegisters.begin());
    EcuCommand c(code::kZoranWrite);
    c.bytes(registers, 16).length(20);
    run(c, replyKey(code::kZoranWrite), 1000, Guard::Connected);
    return connectionResult();
}

bool CQD_Ecu::RequestAcquisitionCommand()
{
    EcuCommand c(code::kAcquisition);
    c.u8(0);
    return run(c, replyKey(code::kAcquisition), 1000, Guard::Pending);
}

uint32_t CQD_Ecu::UpdateUnitSoftware(const std::string& text)
{
    EcuCommand c(code::kUpdateUnitSoftware);
    c.text(text);
    // The result is cleared beforehand, so 0 covers a refusal and a timeout as well as a 0 from
    // the unit.
    booleanResult_ = 0;
    if (!run(c, replyKey(code::kUpdateUnitSoftware), 10000, Guard::Pending, false))
        return 0;
    return booleanResult_;
}

uint32_t CQD_Ecu::DownloadDriverBatch()
{
    booleanResult_ = 0;
    if (!run(EcuCommand(code::kDownloadDriverBatch), replyKey(code::kDownloadDriverBatch), 2000, Guard::Pending, false))
        return 0;
    return booleanResult_;
}

int CQD_Ecu::BmvInit(uint8_t value)
{
    EcuCommand c(code::kBmvInit);
    c.u8(value).u8(0);
    run(c, replyKey(code::kBmvInit), 1000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::BmvRead(uint8_t value)
{
    EcuCommand c(code::kBmvRead);
    c.u8(value).u16(6000).u8(1);
    run(c, replyKey(code::kBmvRead), 1000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::BmvReadBmp(uint8_t value)
{
    EcuCommand c(code::kBmvReadBmp);
    c.u8(value);
    run(c, replyKey(code::kBmvReadBmp), 10000, Guard::Connected);
    return connectionResult();
}

bool CQD_Ecu::StartTouchProbe(uint8_t mode)
{
    return runWithByte(code::kStartTouchProbe, mode, 5000);
}

bool CQD_Ecu::StopTouchProbe()
{
    return run(EcuCommand(code::kStopTouchProbe), replyKey(code::kStopTouchProbe), 5000, Guard::Pending);
}

uint16_t CQD_Ecu::GetSensorState() const
{
    // This returns the stored state without contacting the unit; QuerySensorState asks the unit
    // first.
    platform::log("CQD_Sensor::GetSensorState, on renvoie %u\n", sensor_->sensorState);
    return sensor_->sensorState;
}

bool CQD_Ecu::TransferIdle() const { return transfer_->Idle(); }

bool CQD_Ecu::TransferFailed() const { return transfer_->Failed(); }

} // namespace pxs
