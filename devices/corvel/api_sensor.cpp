// API_Corvel exports: image-sensor registers, the HDR settings and raw command access.
#include "devices/corvel/corvel_exports.h"
#include "platform/udp_exchange.h"

#include <cstring>
#include <vector>

using namespace corvel;

namespace {

// Maps sensor settings onto registers, bits and bit fields, and offers raw access beside that. The
// setters and getters check their arguments and then go through a few small helpers, which lock
// the device for one register operation and hand back its result code. Getters that unpack bits or
// fields write their outputs only after a good read. The two raw calls skip the register layer:
// one builds a command frame from a code and a value, the other sends the caller's own bytes.
int32_t readBits(CorvelDevice* h, uint8_t r, std::initializer_list<std::pair<uint8_t*, int>> outputs)
{
    // All pointers are checked before the device is touched, so a null one cannot leave the others
    // half filled.
    for (auto& o : outputs)
        if (!o.first)
            return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        uint16_t v = 0;
        const int res = readRegister(d, r, v);
        // Each output receives 0 or 1 from its own bit of a single read: 0x0002 with bits 0 and 1
        // gives 0 and 1.
        if (res == kOk)
            for (auto& o : outputs)
                *o.first = (v >> o.second) & 1;
        return res;
    });
}

// The mask picks the bit and the value sets or clears it: bit 6 gives mask 0x40 with value 0x40 or
// 0. The callers' uint8_t converts to bool, so any nonzero number switches on.
int32_t setBit(CorvelDevice* h, uint8_t r, int bit, bool on)
{
    return locked(h, [&](CorvelDevice& d) { return modifyRegister(d, r, uint16_t(1u << bit), on ? uint16_t(1u << bit) : 0); });
}

int32_t read16(CorvelDevice* h, uint8_t r, uint16_t* out)
{
    if (!out)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) { return readRegister(d, r, *out); });
}

int32_t write16(CorvelDevice* h, uint8_t r, uint16_t value)
{
    return locked(h, [&](CorvelDevice& d) { return writeRegister(d, r, value); });
}

} // namespace

QD_EXPORT int32_t Corvel_ReadI2C(CorvelDevice* h, uint8_t r, uint16_t* value) { return read16(h, r, value); }
QD_EXPORT int32_t Corvel_WriteI2C(CorvelDevice* h, uint8_t r, uint16_t value) { return write16(h, r, value); }
QD_EXPORT int32_t Corvel_SetGain(CorvelDevice* h, uint16_t gain) { return write16(h, reg::Gain, gain); }

// A null width is caught in read16, so only the selector needs a check here.
QD_EXPORT int32_t Corvel_GetHDRShutter(CorvelDevice* h, uint8_t which, uint16_t* width)
{
    if (which != 1 && which != 2)
        return CORVEL_BAD_ARGUMENT;
    return read16(h, which == 1 ? reg::Shutter1 : reg::Shutter2, width);
}

QD_EXPORT int32_t Corvel_SetHDRShutterXWidth(CorvelDevice* h, uint8_t which, uint16_t width)
{
    if ((which != 1 && which != 2) || width == 0)
        return CORVEL_BAD_ARGUMENT;
    return write16(h, which == 1 ? reg::Shutter1 : reg::Shutter2, width);
}

QD_EXPORT int32_t Corvel_GetHDRTotalShutterWidth(CorvelDevice* h, uint16_t* width)
{
    return read16(h, reg::TotalShutter, width);
}

QD_EXPORT int32_t Corvel_SetHDRTotalShutterWidth(CorvelDevice* h, uint16_t width)
{
    // The upper limit is the largest 15-bit value, 0x7FFF.
    if (width < 1 || width > 32767)
        return CORVEL_BAD_ARGUMENT;
    return write16(h, reg::TotalShutter, width);
}

QD_EXPORT int32_t Corvel_GetHDRShutterWidthControl(CorvelDevice* h, uint8_t* t2, uint8_t* t3, uint8_t* autoKnee,
                                                   uint8_t* singleKnee)
{
    if (!t2 || !t3 || !autoKnee || !singleKnee)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        uint16_t v = 0;
        const int r = readRegister(d, reg::ShutterControl, v);
        // Bits 0-3 hold t2, bits 4-7 t3, bit 8 autoKnee and bit 9 singleKnee: 0x0164 gives 4, 6, 1
        // and 0.
        if (r == kOk) {
            *t2 = v & 0xF;
            *t3 = (v >> 4) & 0xF;
            *autoKnee = (v >> 8) & 1;
            *singleKnee = (v >> 9) & 1;
        }
        return r;
    });
}

QD_EXPORT int32_t Corvel_SetHDRShutterWidthControl(CorvelDevice* h, uint8_t t2, uint8_t t3, uint8_t autoKnee,
                                                   uint8_t singleKnee)
{
    // These ranges also keep each value inside its field; a larger t2 would spill into t3 in the
    // packing below.
    if (t2 < 1 || t2 > 15 || t3 < 1 || t3 > 15 || autoKnee > 1 || singleKnee > 1)
        return CORVEL_BAD_ARGUMENT;
    // Replaces the whole register, so bits above 9 become 0. Values 4, 6, 1, 0 pack to 4 + 96 +
    // 256 = 0x0164, the reverse of the getter.
    return write16(h, reg::ShutterControl, uint16_t(t2 | t3 << 4 | autoKnee << 8 | singleKnee << 9));
}

QD_EXPORT int32_t Corvel_GetHDRVx_Step(CorvelDevice* h, uint8_t which, uint8_t* step)
{
    if (which < 1 || which > 4 || !step)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        uint16_t v = 0;
        // The four step registers are consecutive, so selector 4 reads KneeStep1 + 3. The range
        // check above keeps the sum within them.
        const int r = readRegister(d, uint8_t(reg::KneeStep1 + which - 1), v);
        if (r == kOk)
            *step = uint8_t(v);
        return r;
    });
}

QD_EXPORT int32_t Corvel_SetHDRVx_Step(CorvelDevice* h, uint8_t which, uint8_t step)
{
    if (which < 1 || which > 4 || step < 1 || step > 31)
        return CORVEL_BAD_ARGUMENT;
    return write16(h, uint8_t(reg::KneeStep1 + which - 1), step);
}

QD_EXPORT int32_t Corvel_GetHDR_AEC_And_AGC(CorvelDevice* h, uint8_t* aec, uint8_t* agc)
{
    return readBits(h, reg::AutoExposureGain, {{aec, 0}, {agc, 1}});
}

// Exposure and gain control share one register, so each switch changes its own bit and leaves the
// other's setting alone.
QD_EXPORT int32_t Corvel_SetHDR_AEC(CorvelDevice* h, uint8_t on) { return setBit(h, reg::AutoExposureGain, 0, on); }
QD_EXPORT int32_t Corvel_SetHDR_AGC(CorvelDevice* h, uint8_t on) { return setBit(h, reg::AutoExposureGain, 1, on); }
QD_EXPORT int32_t Corvel_GetHDREnable(CorvelDevice* h, uint8_t* on) { return readBits(h, reg::OperationMode, {{on, 6}}); }
QD_EXPORT int32_t Corvel_SetHDREnable(CorvelDevice* h, uint8_t on) { return setBit(h, reg::OperationMode, 6, on); }

QD_EXPORT int32_t Corvel_SendCMD(CorvelDevice* h, uint8_t code, uint16_t* value, uint8_t readFlag)
{
    if (!value || readFlag > 1)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Frame reply{};
        // Bit 0 of the code is the read flag and is taken from readFlag, while bit 7 is dropped:
        // code 0x85 with flag 1 is sent as 0x05. The value goes out in both directions but is
        // overwritten only by a successful read.
        const int r = command(d, uint8_t((code & 0x7E) | readFlag), *value, &reply);
        if (r == kOk && readFlag)
            *value = replyValue(reply);
        return r;
    });
}

QD_EXPORT int32_t Corvel_SendData(CorvelDevice* h, uint8_t* bytes, uint32_t length, uint8_t expectReply)
{
    // A reply's echo sits in its byte 2; no UDP datagram is longer than 65507 bytes.
    if (!bytes || length == 0 || length > 65507 || (expectReply && length < 3))
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        if (!expectReply)
            return d.commandSocket->sendTo(bytes, length, d.device) == long(length) ? CORVEL_OK : CORVEL_NO_REPLY;
        // The caller's buffer also receives the reply, so the request is copied first; its byte 1
        // is still needed for the echo check. Clearing the buffer keeps request bytes from passing
        // for reply bytes. The request length is also the room for the reply.
        const std::vector<uint8_t> request(bytes, bytes + length);
        std::memset(bytes, 0, length);
        if (!platform::exchangeDatagram(*d.commandSocket, d.device, request, std::span(bytes, length), d.commandTimeoutMs,
                                        d.foreignReplies))
            return CORVEL_NO_REPLY;
        return bytes[2] == request[1] ? CORVEL_OK : CORVEL_FAILED;
    });
}
