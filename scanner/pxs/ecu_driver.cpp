// The control-unit object's machine-driver and counter commands.
#include "scanner/pxs/ecu.h"

#include "platform/log.h"

#include <algorithm>

namespace pxs {

namespace {

// Builds commands for the control unit's machine driver and counters and passes them to run with a
// reply key, a time limit in milliseconds and a guard. The driver commands run under
// Guard::Connected and answer with connectionResult(), while the counter commands run under
// Guard::Pending and return what run returns. Two pieces of state outlive a call: driver_, which
// SetDriverParameters fills and SendDriverParameters packs and sends, and axisSpeedCache_, which
// lets SetAxisSpeed skip a repeated speed. New parameters therefore reach the unit only when
// SetDriverParameters is followed by SendDriverParameters.
EcuCommand eightDoubles(uint8_t code, const double values[8])
{
    EcuCommand c(code);
    for (int i = 0; i < 8; ++i)
        c.f64(values[i]);
    return c;
}

} // namespace

int CQD_Ecu::SetOffsetsOrigin(const double values[8])
{
    run(eightDoubles(code::kDriverSetOffsetsOrigin, values), replyKey(code::kDriverSetOffsetsOrigin), 1000,
        Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::SetOffsetsState(const double values[8])
{
    run(eightDoubles(code::kDriverSetOffsetsState, values), replyKey(code::kDriverSetOffsetsState), 1000,
        Guard::Connected);
    return connectionResult();
}

// Unlike the other two offset commands, the values travel as 32-bit integers, so only the low half
// of each survives: -1 goes out as 0xFFFFFFFF, and anything beyond 32 bits loses its upper part.
int CQD_Ecu::SetOffsetsMotor(const int64_t values[8])
{
    EcuCommand c(code::kDriverSetOffsetsMotor);
    for (int i = 0; i < 8; ++i)
        c.u32(static_cast<uint32_t>(values[i] & 0xFFFFFFFF));
    c.length(66);
    run(c, replyKey(code::kDriverSetOffsetsMotor), 1000, Guard::Connected);
    return connectionResult();
}

// Sends driver_ as it stands, which means the record's defaults if SetDriverParameters never
// succeeded. The buffer must hold all that Pack writes: 52 bytes for each of 8 axes, 416 in total,
// so a change to Pack's fields must change kPackedSize too.
int CQD_Ecu::SendDriverParameters()
{
    uint8_t packed[EcuDriverRecord::kPackedSize];
    driver_.Pack(packed);
    EcuCommand c(code::kDriverInitParams);
    c.bytes(packed, sizeof packed);
    run(c, replyKey(code::kDriverInitParams), 1000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::DetectDriver()
{
    // The unit searches for its machine driver: up to five minutes.
    run(EcuCommand(code::kDriverDetect), replyKey(code::kDriverDetect), 300000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::IdentifyDriver()
{
    run(EcuCommand(code::kDriverIdentify), replyKey(code::kDriverIdentify), 5000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::SetAxisSpeed(unsigned axis, double speed)
{
    // The check comes first because axis indexes axisSpeedCache_ below.
    if (axis >= kDriverAxes) {
        platform::log("SetAxisSpeed: axe %u inexistant\n", axis);
        return 0;
    }
    // An exact match with the cached speed returns 1 at once, with no exchange with the unit.
    if (speed == axisSpeedCache_[axis])
        return 1;
    EcuCommand c(code::kDriverMotorSpeed);
    // Callers count axes from 0 but this command counts from 1, so axis 2 is sent as 3.
    c.u8(static_cast<uint8_t>(axis + 1)).f64(speed).f64(0.0).f64(0.0);
    run(c, replyKey(code::kDriverMotorSpeed), 10000, Guard::Connected);
    axisSpeedCache_[axis] = speed;
    return connectionResult();
}

int CQD_Ecu::SetMotorMode(uint8_t mode)
{
    if (mode > 1)
        platform::log("ASSERT FAILED car mode demande a motormode = %u\n", mode);
    EcuCommand c(code::kDriverMotorMode);
    c.u8(mode);
    run(c, replyKey(code::kDriverMotorMode), 5000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::ReferenceAxes()
{
    run(EcuCommand(code::kDriverMotorReference), replyKey(code::kDriverMotorReference), 60000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::ReadAxisPositions()
{
    run(EcuCommand(code::kDriverMotorPositions), replyKey(code::kDriverMotorPositions), 5000, Guard::Connected);
    return connectionResult();
}

// Takes the same eight doubles as SimulateMove; the command code tells them apart, and this one
// waits up to 60 seconds instead of one.
int CQD_Ecu::ExecuteMove(const double values[8])
{
    run(eightDoubles(code::kDriverExecuteMove, values), replyKey(code::kDriverExecuteMove), 60000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::SimulateMove(const double values[8])
{
    run(eightDoubles(code::kDriverSimulateMove, values), replyKey(code::kDriverSimulateMove), 1000, Guard::Connected);
    return connectionResult();
}

// The axis byte is sent as given, without the channel mapping or a range check.
int CQD_Ecu::PresetPositions(uint8_t axis, const double values[8])
{
    EcuCommand c(code::kDriverPresetPositions);
    c.u8(axis);
    for (int i = 0; i < 8; ++i)
        c.f64(values[i]);
    run(c, replyKey(code::kDriverPresetPositions), 1000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::SetDriverModes(uint8_t value)
{
    EcuCommand c(code::kDriverModes);
    // SetDriverModes and SetDriverMode share one command code, and the second byte separates the
    // two forms: with 1 the first byte is the value itself, with 0 the first byte is a selector
    // and the value follows as a third byte.
    c.u8(value).u8(1);
    run(c, replyKey(code::kDriverModes), 5000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::SetDriverMode(uint8_t selector, uint8_t value)
{
    EcuCommand c(code::kDriverModes);
    c.u8(selector).u8(0).u8(value);
    run(c, replyKey(code::kDriverModes), 5000, Guard::Connected);
    return connectionResult();
}

int CQD_Ecu::GetDriverData(uint8_t kind)
{
    EcuCommand c(code::kDriverGetData);
    c.u8(kind);
    run(c, replyKey(code::kDriverGetData), 1000, Guard::Connected);
    return connectionResult();
}

// The counter commands share the code kCsynToMm and differ by their first byte (1, 4, 22 or 23).
// That number is also given to replyKey, so the two must be changed together.
bool CQD_Ecu::PresetCounter(uint8_t axis, double value)
{
    EcuCommand c(code::kCsynToMm);
    c.u8(1).u8(axis).f64(value);
    return run(c, replyKey(code::kCsynToMm, 1), 1000, Guard::Pending);
}

bool CQD_Ecu::ReadCounters()
{
    EcuCommand c(code::kCsynToMm);
    c.u8(4);
    return run(c, replyKey(code::kCsynToMm, 4), 1000, Guard::Pending);
}

bool CQD_Ecu::ReadCounterState()
{
    EcuCommand c(code::kCsynToMm);
    c.u8(22);
    return run(c, replyKey(code::kCsynToMm, 22), 1000, Guard::Pending);
}

// Each of the six channels is a host axis index that is translated to the unit's own number before
// it is sent: 0 becomes 7 and 3 becomes 2. An index above 7 returns false before run is reached,
// so the unit never gets a partial list.
bool CQD_Ecu::SetCounterAxes(const uint8_t channels[6], const double values[6])
{
    EcuCommand c(code::kCsynToMm);
    c.u8(23);
    for (int i = 0; i < 6; ++i) {
        uint8_t channel = 0;
        if (!EcuDriverRecord::Channel(channels[i], &channel)) {
            platform::log("SetCounterAxes: axis %d names channel %u, beyond 0 to 7\n", i, unsigned(channels[i]));
            return false;
        }
        c.u8(channel).f64(values[i]);
    }
    return run(c, replyKey(code::kCsynToMm, 23), 1000, Guard::Pending);
}

// Only updates driver_; nothing is sent here. The values are copied, so the caller's arrays need
// not outlive the call.
bool CQD_Ecu::SetDriverParameters(const int32_t p1[8], const double p2[8], const uint8_t p3[8], const uint8_t p4[8],
                                  const double p5[8], const uint8_t p6[8], const double p7[8], const double p8[8],
                                  const double p9[8], const double p10[8])
{
    // All eight channels are translated into a local array before driver_ is touched, so a bad
    // index on the last axis still leaves the earlier parameters whole.
    uint8_t channels[kDriverAxes];
    for (int a = 0; a < kDriverAxes; ++a)
        if (!EcuDriverRecord::Channel(p6[a], &channels[a])) {
            platform::log("SetDriverParameters: axis %d names channel %u, beyond 0 to 7\n", a, unsigned(p6[a]));
            return false;
        }
    EcuDriverRecord& r = driver_;
    for (int a = 0; a < kDriverAxes; ++a) {
        // Kept at 32 bits here, but Pack sends only the low byte: 300 would go out as 44.
        r.param1[a] = p1[a];
        r.param2[a] = p2[a];
        r.param3[a] = p3[a];
        r.param4[a] = p4[a];
        r.param5[a] = p5[a];
        // Stores the translated channel, not the caller's index; translating it again when packing
        // would give a wrong channel.
        r.param6[a] = channels[a];
        r.param7[a] = p7[a];
        r.param8[a] = p8[a];
        r.param9[a] = p9[a];
        r.param10[a] = p10[a];
    }
    return true;
}

} // namespace pxs
