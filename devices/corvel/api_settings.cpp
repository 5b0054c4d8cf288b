// API_Corvel exports: integration parameters, LUT, line filter, laser, LED and temperature.
#include "devices/corvel/corvel_exports.h"

#include <initializer_list>

using namespace corvel;

namespace {

// A multi-frame transfer: -1 at the first wrong echo; a missing reply only counts when it is the last.
class Transfer {
public:
    // Holds the device by reference, so a Transfer must stay inside the locked callback that
    // created it.
    explicit Transfer(CorvelDevice& d) : d_(d) {}
    // False only for a wrong echo, which lets callers chain sends with || and stop at the first
    // one. A missing reply returns true, and the next send overwrites its code: frame 1 unanswered
    // and frame 2 good ends as kOk.
    bool send(uint8_t code, uint16_t value, Frame* reply = nullptr)
    {
        last_ = command(d_, code, value, reply);
        return last_ != kWrongEcho;
    }
    int result() const { return last_; }

private:
    CorvelDevice& d_;
    int last_ = kOk;
};

} // namespace

QD_EXPORT int32_t Corvel_SetIntegrationParameters(CorvelDevice* h, uint16_t ti, uint16_t ri, uint16_t rpos)
{
    return locked(h, [&](CorvelDevice& d) {
        // The shutter register follows ti in steps of 30, rounded down: 100 gives 3. This write is
        // outside the Transfer, so its outcome does not reach the return value.
        writeRegister(d, reg::TotalShutter, uint16_t(ti / 30));
        Transfer t(d);
        // The position is sent in tens and loses its last digit: 255 goes out as 25 and reads back
        // as 250.
        if (!t.send(cmd::WriteTi, ti) || !t.send(cmd::WriteRi, riCode(ri)) || !t.send(cmd::WriteRpos, uint16_t(rpos / 10)))
            return kWrongEcho;
        return t.result();
    });
}

QD_EXPORT int32_t Corvel_GetIntegrationParameters(CorvelDevice* h, uint16_t* ti, uint16_t* ri, uint16_t* rpos)
{
    if (!ti || !ri || !rpos)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Frame a{}, b{}, c{};
        Transfer t(d);
        // All three replies are collected before any output is written, so a wrong echo leaves the
        // caller's values untouched.
        if (!t.send(cmd::ReadTi, 0, &a) || !t.send(cmd::ReadRi, 0, &b) || !t.send(cmd::ReadRpos, 0, &c))
            return kWrongEcho;
        *ti = replyValue(a);
        *ri = uint16_t(replyValue(b) * 10 - 30);
        *rpos = uint16_t(replyValue(c) * 10);
        return t.result();
    });
}

QD_EXPORT int32_t Corvel_SetLutThresholds(CorvelDevice* h, uint8_t first, uint8_t second)
{
    // Second goes in the high byte and first in the low one: 0x20 and 0x80 are sent as 0x8020. The
    // getter takes them from reply bytes 3 and 4 in the same order.
    return locked(h, [&](CorvelDevice& d) { return command(d, cmd::WriteThresholds, uint16_t(second << 8 | first)); });
}

QD_EXPORT int32_t Corvel_GetLutThresholds(CorvelDevice* h, uint8_t* first, uint8_t* second)
{
    if (!first || !second)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Frame reply{};
        const int r = command(d, cmd::ReadThresholds, 0, &reply);
        if (r == kOk) {
            *second = reply[3];
            *first = reply[4];
        }
        return r;
    });
}

// The entries travel one per frame between a begin and an end frame, with no index, so their order
// is their position. The array must hold CORVEL_LUT_ENTRIES bytes. A wrong echo returns at once,
// without sending the end frame.
QD_EXPORT int32_t Corvel_SetLutParameters(CorvelDevice* h, const uint8_t* lut)
{
    if (!lut)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Transfer t(d);
        if (!t.send(cmd::LutTransfer, kTransferBeginWrite))
            return kWrongEcho;
        for (int i = 0; i < CORVEL_LUT_ENTRIES; ++i)
            if (!t.send(cmd::LutWrite, lut[i]))
                return kWrongEcho;
        return t.send(cmd::LutTransfer, kTransferEnd) ? t.result() : kWrongEcho;
    });
}

QD_EXPORT int32_t Corvel_GetLutParameters(CorvelDevice* h, uint8_t* lut)
{
    if (!lut)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Transfer t(d);
        if (!t.send(cmd::LutTransfer, kTransferBeginRead))
            return kWrongEcho;
        // Each reply carries one entry in its low byte and is stored straight away, so entries
        // read before a wrong echo remain in the caller's array.
        for (int i = 0; i < CORVEL_LUT_ENTRIES; ++i) {
            Frame reply{};
            if (!t.send(cmd::LutRead, 0, &reply))
                return kWrongEcho;
            lut[i] = reply[4];
        }
        return t.result();
    });
}

QD_EXPORT int32_t Corvel_SetFilter(CorvelDevice* h, const uint8_t* coefficients, uint8_t divider)
{
    if (!coefficients)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Transfer t(d);
        if (!t.send(cmd::FilterTransfer, kTransferBeginWrite))
            return kWrongEcho;
        for (int i = 0; i < CORVEL_FILTER_COEFFICIENTS; ++i)
            if (!t.send(cmd::FilterWrite, coefficients[i]))
                return kWrongEcho;
        // The divider belongs to the same transfer, so it must go out after the coefficients and
        // before the end frame.
        if (!t.send(cmd::DividerWrite, divider) || !t.send(cmd::FilterTransfer, kTransferEnd))
            return kWrongEcho;
        return t.result();
    });
}

QD_EXPORT int32_t Corvel_GetFilter(CorvelDevice* h, uint8_t* coefficients, uint8_t* divider)
{
    if (!coefficients || !divider)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Transfer t(d);
        if (!t.send(cmd::FilterTransfer, kTransferBeginRead))
            return kWrongEcho;
        for (int i = 0; i < CORVEL_FILTER_COEFFICIENTS; ++i) {
            Frame reply{};
            if (!t.send(cmd::FilterRead, 0, &reply))
                return kWrongEcho;
            coefficients[i] = reply[4];
        }
        // The divider is read last, with the read transfer still open, mirroring the order used
        // when writing.
        Frame reply{};
        if (!t.send(cmd::DividerRead, 0, &reply))
            return kWrongEcho;
        *divider = reply[4];
        return t.result();
    });
}

QD_EXPORT int32_t Corvel_SetAcquisitionParameters(CorvelDevice* h, uint16_t ti, uint16_t ri, uint16_t rpos,
                                                  uint8_t first, uint8_t second, uint8_t laserPower)
{
    return locked(h, [&](CorvelDevice& d) {
        // The braces fix the order: integration, thresholds, laser power, and all three run
        // whatever the earlier ones return. Each takes the lock again inside this callback, so the
        // lock has to allow the same thread to enter twice.
        int32_t results[3] = {Corvel_SetIntegrationParameters(&d, ti, ri, rpos), Corvel_SetLutThresholds(&d, first, second),
                              Corvel_SetLaserPower(&d, laserPower)};
        // Only CORVEL_FAILED from one of the three steps makes the call fail; other codes, such as
        // a missing reply, still end in CORVEL_OK.
        for (int32_t r : results)
            if (r == CORVEL_FAILED)
                return CORVEL_FAILED;
        return CORVEL_OK;
    });
}

QD_EXPORT int32_t Corvel_SetLaser(CorvelDevice* h, uint8_t mode)
{
    return locked(h, [&](CorvelDevice& d) {
        // The head does not acknowledge the laser switches in a way worth checking.
        switch (mode) {
        case CORVEL_LASER_OFF:
        case CORVEL_LASER_PERMANENT:
            // Exposure control is switched off first, then the laser is set to steady on or off,
            // so the two modes are not active together.
            command(d, cmd::LaserByExposure, 0);
            command(d, cmd::LaserOn, mode == CORVEL_LASER_PERMANENT ? 1 : 0);
            break;
        case CORVEL_LASER_EXPOSURE:
            command(d, cmd::LaserByExposure, 1);
            break;
        // An unknown mode sends nothing and still returns CORVEL_OK.
        default:
            break;
        }
        return CORVEL_OK;
    });
}

QD_EXPORT int32_t Corvel_SetLaserPower(CorvelDevice* h, uint8_t power)
{
    return locked(h, [&](CorvelDevice& d) { return command(d, cmd::LaserPower, power); });
}

QD_EXPORT int32_t Corvel_SetLed(CorvelDevice* h, uint8_t code)
{
    return locked(h, [&](CorvelDevice& d) { return command(d, cmd::Led, code); });
}

QD_EXPORT int32_t Corvel_GetTemperature(CorvelDevice* h, double* degrees)
{
    if (!degrees)
        return CORVEL_BAD_ARGUMENT;
    *degrees = 0.0;
    // The output was zeroed before locking, so it reads 0.0 even when the handle is refused or the
    // query fails. The raw value counts steps of 0.3: 100 gives 30.0.
    return locked(h, [&](CorvelDevice& d) {
        Frame reply{};
        const int r = command(d, cmd::Temperature, 0, &reply);
        if (r == kOk)
            *degrees = replyValue(reply) * 0.3;
        return r;
    });
}

// Takes no handle and sends nothing; callers get CORVEL_FAILED every time.
QD_EXPORT int32_t Corvel_BlackOffset() { return CORVEL_FAILED; }
