// Torvik frame decoding: packet and serial counts, buttons, temperatures, battery, probe; reference marks; texts.
#include "torvik/link/arm_frame.h"
#include "platform/ui_text.h"

#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"

#include <algorithm>
#include <cstdio>

namespace torvik {
namespace {

// Turns the arm's raw replies into counts, joint values, buttons, temperatures, battery and probe
// state. ReadArmFrame exchanges one frame over the record's link, has the matching decoder store
// it in the shared status and reading, then lets finishCounts derive the joints. The
// reference-mark query does its own exchange and walks the packet frame in the decoder's axis
// order. The battery, tray and getter functions send nothing: they work on what the last decoded
// frame left behind. ApplyAdcReferences supplies the scales the temperatures and the probe reading
// depend on.
constexpr int kCounts = 8;
constexpr double kVantorMainsVolts = 17.5;
// With this scale the 17.5 volt limit falls at a raw reading of 896.
constexpr double kBatteryVoltsPerUnit = 51.2;

bool bit(uint8_t byte, int n)
{
    return (byte >> n) & 1;
}

// The record's bus counts within the frame's capacity.
struct BusCounts {
    int mainAxes;     // k
    int extraAxes;    // c
    int channels;     // g
    bool trailingAxis; // the rotary table's axis (or option 8) read from slot k + 1
};

// The trailing axis is counted inside busAxisCount, so it is taken out of mainAxes and a slot
// stays reserved for it in the clamp. A record with busAxisCount 6 and a rotary table gives five
// main axes plus the trailing one. The clamps keep the byte offsets computed from these counts
// within the frame layout, whatever the record holds.
BusCounts busCountsOf(const ArmRecord& r)
{
    BusCounts b;
    b.trailingAxis = r.rotatingTable || r.option8;
    b.mainAxes = std::clamp(r.busAxisCount - (b.trailingAxis ? 1 : 0), 0, kMaxBusAxes - (b.trailingAxis ? 1 : 0));
    b.extraAxes = std::clamp(r.busExtraAxisCount, 0, kMaxBusExtraAxes);
    b.channels = std::clamp(r.busChannelCount, 0, kMaxBusChannels);
    return b;
}

// Appends to the eight counts; what does not fit is dropped.
struct CountSink {
    std::array<int, kCounts>& counts;
    int used = 0;
    void add(int32_t v)
    {
        if (used < kCounts)
            counts[size_t(used++)] = v;
    }
};

int32_t countAt(const uint8_t* frame, int first)
{
    return decodeCount(frame[first], frame[first + 1], frame[first + 2]);
}

// Bytes of the extra channels in the frame's order of appending: B if c > 1, C if c > 2, then A.
int extraChannelBytes(int c, int out[3])
{
    // Three channels give offsets 26, 29, 23; two give 26, 23; one gives 23 alone. Counts and mark
    // bits both follow this order, so changing it would move axes in both.
    int n = 0;
    if (c > 1)
        out[n++] = 26;
    if (c > 2)
        out[n++] = 29;
    if (c > 0)
        out[n++] = 23;
    return n;
}

bool packetLinkOpen()
{
    return GetArmLinkKind() > 0;
}

bool familyLinkOpen()
{
    if (GetActiveArmRecord().connection == kConnectionPacket)
        return packetLinkOpen();
    return GetArmLink().com != nullptr;
}

const ArmRecord& currentProbeRecord(const ArmStatus& status)
{
    // Profiles are numbered from 1 here but indexed from 0; 0 or an out-of-range number falls back
    // to the factory record.
    if (status.currentProbe >= 1 && status.currentProbe <= kMaxProbeProfiles)
        return *GetProbeProfileRecord(status.currentProbe - 1);
    return GetFactoryArmRecord();
}

} // namespace

// The limits 15 and 20 must agree with the early returns in decodePacketFrame, which reads bytes
// 48 and 49 from firmware 15 and byte 50 from firmware 20.
int frameLengthForFirmware(int firmware)
{
    if (firmware < 15)
        return kFrameLengthBefore15;
    return firmware < 20 ? kFrameLengthFrom15 : kFrameLengthFrom20;
}

int32_t decodeCount(uint8_t low, uint8_t middle, uint8_t high)
{
    // The count is 23-bit signed: bit 6 of the high byte is the sign, and bit 7 is masked off
    // because it carries the reference mark read by LeggeTacche. Bytes FF FF 7F give -65536 +
    // 65280 + 255 = -1.
    const int32_t top = (high & 0x40) ? int32_t(high & 0x7F) - 0x80 : int32_t(high & 0x7F);
    return top * 65536 + int32_t(middle) * 256 + low;
}

ButtonBytes decodePacketButtons(uint8_t e, uint8_t f, const ArmRecord& r)
{
    ButtonBytes b;
    // With bus channels present the second input byte takes part; without them the first byte
    // alone decides. An output bit is cleared when its deciding input is 0, and where both bytes
    // count, a 0 in either one clears it.
    const bool g = r.busChannelCount > 0;
    bool h;
    // A trigger flag narrows the first button to one source, the probe byte winning when both
    // flags are set. Otherwise both bytes count, and a two-button probe uses bit 2 of f in place
    // of bit 0.
    if (r.scannerTriggerEcu && r.scannerTriggerProbe)
        h = bit(f, 0);
    else if (r.scannerTriggerEcu)
        h = bit(e, 0);
    else if (r.scannerTriggerProbe || r.triggeredProbe)
        h = bit(f, 0);
    else
        h = bit(e, 0) && (r.twoButtonProbe ? bit(f, 2) : bit(f, 0));
    if ((!g && !bit(e, 0)) || (g && !h))
        b.first &= uint8_t(~0x01);
    if (!(bit(e, 1) && (!g || bit(f, 1))))
        b.first &= uint8_t(~0x02);
    // A two-button probe has already used bit 2 of f for the first button, so that bit must not
    // clear this one too.
    if (!(bit(e, 2) && (r.twoButtonProbe || !g || bit(f, 2))))
        b.second &= uint8_t(~0x01);
    if ((!g && !bit(e, 3)) || (g && !bit(f, 3)))
        b.second &= uint8_t(~0x02);
    return b;
}

int probeIdForReading(int raw, int previous)
{
    // The thresholds must stay in descending order, since the first one exceeded decides. A
    // reading of 251 gives 11, 250 gives 10, 121 gives 1; 120 or less keeps the previous id.
    static constexpr int kThresholds[] = {250, 239, 228, 217, 202, 188, 176, 163, 148, 134, 120};
    for (int i = 0; i < 11; ++i)
        if (raw > kThresholds[i])
            return 11 - i;
    return previous;
}

void decodePacketFrame(const uint8_t* frame, int firmware, const ArmRecord& r, ArmStatus& status,
                       ArmReading& reading)
{
    const BusCounts bus = busCountsOf(r);
    std::array<int, kCounts> counts{};
    CountSink sink{counts};
    for (int i = 0; i < bus.mainAxes; ++i)
        sink.add(countAt(frame, 1 + 3 * i));
    int extra[3];
    for (int i = 0, n = extraChannelBytes(bus.extraAxes, extra); i < n; ++i)
        sink.add(countAt(frame, extra[i]));
    for (int j = 0; j < bus.channels; ++j) {
        // A disabled scanner axis still takes its slot with a zero, so the trailing axis after it
        // keeps its index.
        const bool disabled = j == 2 && r.extraScannerAxis && !r.extraScannerAxisEnabled;
        sink.add(disabled ? 0 : countAt(frame, 36 + 3 * j));
    }
    // Slot k + 1 starts right after the main axes: with five of them it is bytes 16 to 18.
    if (bus.trailingAxis)
        sink.add(countAt(frame, 3 * bus.mainAxes + 1));
    status.counts = counts;

    const ButtonBytes buttons = decodePacketButtons(frame[19], frame[45], r);
    reading.firstButtons = buttons.first;
    reading.secondButtons = buttons.second;
    const int rawBytes[6] = {frame[20], frame[21], frame[33], frame[34], frame[46], frame[47]};
    std::copy(rawBytes, rawBytes + 6, reading.rawTemperatures.begin());
    // Reads the raw bytes back through GetArmReading(), so they are stored first, and the reading
    // passed in has to be that shared object.
    ComputeArmTemperatures();
    status.segment1Id = frame[22];
    status.segment2Id = frame[35];

    if (firmware < 15) {
        status.batteryInfo = 0;
        status.onBattery = 0;
        status.probeRaw = 0;
        status.probeId = 0;
        return;
    }
    status.batteryLow = frame[48];
    status.batteryHigh = frame[49];
    // The top two bits of byte 49 are flags, leaving a 14-bit value: 0x83 and 0x80 give 3 * 256 +
    // 128 = 896.
    status.batteryRaw = double((frame[49] & 0x3F) * 256 + frame[48]);
    if (bit(frame[49], 7)) {
        status.batteryInfo = 1;
        // A vantorModel arm is judged by voltage, so 896 is on battery and 897 is not; other arms
        // report it by a clear bit 6.
        status.onBattery = status.vantorModel ? status.batteryRaw / kBatteryVoltsPerUnit <= kVantorMainsVolts
                                              : !bit(frame[49], 6);
    } else {
        status.batteryInfo = 0;
        status.onBattery = 0;
    }
    if (firmware < 20) {
        status.probeId = 0;
        return;
    }
    // The factor corrects the reading for the measured reference before it meets the fixed
    // thresholds; without it a probe could land in a neighbouring band.
    status.probeRaw = int(frame[50] * status.probeFactor);
    status.probeId = probeIdForReading(status.probeRaw, status.probeId);
}

void decodeSerialFrame(const uint8_t* reply, size_t requestSize, const ArmRecord& r, ArmStatus& status,
                       ArmReading& reading)
{
    const int n = std::clamp(r.axisCount, 0, 6);
    std::array<int, kCounts> counts{};
    // The reply holds two leading bytes, n low bytes, n middle bytes, then high bytes for the wide
    // axes only, in axis order. For six axes the lows start at 2, the middles at 8 and the highs
    // at 14.
    size_t nextHigh = size_t(2 * n + 2);
    for (int i = 0; i < n; ++i) {
        const uint8_t low = reply[2 + i];
        const uint8_t middle = reply[n + 2 + i];
        // A narrow axis sends no high byte, so the sign of the middle byte is extended in its
        // place.
        uint8_t high = (middle & 0x80) ? 0xFF : 0x00;
        if (r.axisWideCount[size_t(i)])
            high = reply[nextHigh++];
        int32_t count = int32_t(int8_t(high)) * 65536 + int32_t(middle) * 256 + low;
        if ((i == 1 || i == 2) && r.axisWrap16[size_t(i)]) {
            // Moves the 16-bit wrap point for these two axes: only values just below zero, within
            // the threshold, stay negative. With a threshold of 1000, -2000 becomes 63536 while a
            // narrow axis at -500 stays -500.
            const int16_t v = int16_t(uint16_t(count & 0xFFFF));
            if (v >= 0 || v <= -reading.wrapThreshold)
                count = uint16_t(v);
        }
        counts[size_t(i)] = count;
    }
    status.counts = counts;
    // The button bytes are located from the request's length, which must be at least 3 or these
    // indexes wrap below zero.
    const size_t last = requestSize - 1; // n: the list's final byte
    reading.firstButtons = reply[last - 1];
    reading.secondButtons = reply[last - 2];
}

void finishCounts(const ArmRecord& r, ArmStatus& status, ArmReading& reading)
{
    auto& c = status.counts;
    if (r.virtualKinematic) {
        // Opens a zero slot at index 2 for the axis that has no encoder: 10, 20, 30, 40 becomes
        // 10, 20, 0, 30, 40. The copy runs from the end so nothing is overwritten before it moves,
        // and the eighth count drops out. It changes the counts in place, so it must run once per
        // decoded frame.
        for (size_t i = 7; i > 2; --i)
            c[i] = c[i - 1];
        c[2] = 0;
    }
    const int n = std::clamp(r.axisCount, 0, kMaxAxes);
    // Offsets are added before the sign is applied, so they are in raw encoder counts. Joints past
    // axisCount keep their earlier values.
    for (int i = 0; i < n; ++i)
        reading.joints[size_t(i)] = double(c[size_t(i)] + reading.zeroOffsets[size_t(i)]) * reading.axisSigns[size_t(i)];
}

void ApplyAdcReferences(const uint16_t references[3])
{
    ArmReading& reading = GetArmReading();
    // Each reference gives the real full-scale voltage spread over 1024 steps: 688 gives 9.615 -
    // 4.6096 = 5.0054. The third one also sets probeFactor, here about 0.999, which brings probe
    // readings to a nominal 5.
    for (int s = 0; s < 3; ++s)
        reading.temperatureScales[size_t(s)] = (9.615 - references[s] * 0.0067) / 1024;
    GetArmStatus()->probeFactor = 5 / (9.615 - references[2] * 0.0067);
}

int ComputeArmTemperatures()
{
    const ArmReading& reading = GetArmReading();
    ArmRecord& record = GetActiveArmRecord();
    for (size_t s = 0; s < 3; ++s) {
        // The raw bytes come in low, high pairs. A raw 700 at a scale of 5 / 1024 is about 3.418,
        // and times 25 minus 60 gives about 25.4.
        const int raw = reading.rawTemperatures[2 * s + 1] * 256 + reading.rawTemperatures[2 * s];
        record.armTemperatures[s] = raw * reading.temperatureScales[s] * 25 - 60;
    }
    return 0;
}

int ReadArmFrame()
{
    const ArmRecord& record = GetActiveArmRecord();
    ArmStatus& status = *GetArmStatus();
    ArmReading& reading = GetArmReading();
    if (record.connection == kConnectionPacket) {
        const int length = frameLengthForFirmware(status.firmware);
        uint8_t request[3] = {kCmdFrame, 2, uint8_t(length)};
        // Firmware before 15 gets a two-byte request without the wanted frame length; the second
        // byte always states the request's own size.
        const int requestLength = status.firmware < 15 ? 2 : 3;
        request[1] = uint8_t(requestLength);
        uint8_t frame[kFrameLengthFrom20] = {};
        // A failed exchange returns before any decoding, so the counts and joints of the previous
        // frame stay in place.
        const CommandCodes codes{kArmNotOpen, kArmTransport, false, kArmBadReply, false};
        if (const int r = runArmCommand(request, requestLength, frame, length, codes); r != kArmOk)
            return r;
        decodePacketFrame(frame, status.firmware, record, status, reading);
    } else {
        if (const int r = exchangeSerialFrame(); r != kArmOk)
            return r;
        decodeSerialFrame(reading.serialReply.data(), reading.serialRequest.size(), record, status, reading);
    }
    finishCounts(record, status, reading);
    return kArmOk;
}

// Returns 1 when every required mark is found, 0 when some are missing, -2 when the record does
// not use marks, or the link's error. The mask stays 0 on the last two.
int LeggeTacche(int& mask)
{
    const ArmRecord& active = GetActiveArmRecord();
    const ArmRecord& factory = GetFactoryArmRecord();
    const ArmStatus& status = *GetArmStatus();
    mask = 0;
    if (!active.markReset)
        return -2;
    const bool scannerAxisOff = factory.extraScannerAxis && !currentProbeRecord(status).extraScannerAxisEnabled;
    // The virtual axis has no mark, and a scanner axis switched off for the current probe is not
    // awaited. The upper clamp keeps the shift below within an int; seven required axes give 0x7F.
    const int required = std::clamp(factory.axisCount - (factory.virtualKinematic ? 1 : 0) - (scannerAxisOff ? 1 : 0), 0, 30);
    const int requiredMask = (1 << required) - 1;
    int found = 0;
    int result = 0;
    if (active.connection == kConnectionPacket) {
        const uint8_t request[] = {kCmdMode, 3, 0};
        uint8_t frame[48];
        if (const int r = runArmCommand(request, 3, frame, 48, CommandCodes{kArmNotOpen, kArmTransport, true, kArmBadReply, true});
            r != kArmOk)
            return r;
        const BusCounts bus = busCountsOf(active);
        int nextBit = 0;
        // Bits are handed out in call order, so these calls must follow the order in which
        // decodePacketFrame appends counts.
        auto test = [&](int byte) {
            if (bit(frame[byte], 7))
                found |= 1 << nextBit;
            ++nextBit;
        };
        for (int i = 0; i < bus.mainAxes; ++i)
            test(3 * (i + 1));
        int extra[3];
        for (int i = 0, n = extraChannelBytes(bus.extraAxes, extra); i < n; ++i)
            test(extra[i] + 2);
        // A switched-off scanner axis gets no bit here, so a trailing axis moves down one and
        // still falls inside requiredMask.
        const int channels = std::max(0, bus.channels - (scannerAxisOff ? 1 : 0));
        for (int j = 0; j < channels; ++j)
            test(38 + 3 * j);
        if (bus.trailingAxis)
            test(3 * (bus.mainAxes + 1));
        if ((found & requiredMask) == requiredMask) {
            // Sent only once all marks are in. Its result is not examined: 1 reports the marks,
            // not this command.
            const uint8_t mode[] = {kCmdMode, 3, uint8_t(active.markResetMemory ? 2 : 1)};
            uint8_t reply[48];
            runArmCommand(mode, 3, reply, 48, CommandCodes{kArmNotPacket, kArmNotPacket, false, kArmTransport, false});
            result = 1;
        }
    } else {
        uint8_t s = 0;
        if (const int r = querySerialMarks(s); r != kArmOk)
            return r;
        for (int i = 0; i < 5; ++i)
            if (!bit(s, i + 2))
                found |= 1 << i;
        if (active.axisCount == 6 && !bit(s, 7))
            found |= 1 << 5;
        result = (found & requiredMask) == requiredMask ? 1 : 0;
    }
    if (active.virtualKinematic) {
        // Shifts the mask as finishCounts shifts the counts, with the virtual axis shown as found:
        // 0x3F becomes 0x7F on seven axes. It comes after the comparison because requiredMask
        // leaves that axis out.
        const int spread = (found & 0x3) | 0x4 | ((found & 0x7C) << 1);
        const int n = std::clamp(active.axisCount, 0, 30);
        found = spread & ((1 << n) - 1);
    }
    mask = found;
    return result;
}

BatteryReading computeBattery(double v, const std::array<double, 3>& t, int fullMinutes)
{
    BatteryReading b;
    // Thresholds that do not rise strictly would divide by zero or a negative span, so the default
    // reading is returned.
    if (!(t[0] < t[1] && t[1] < t[2]))
        return b;
    // The band below the middle threshold covers the last 5 percent. With thresholds 600, 700, 900
    // and 480 full minutes, 650 gives p = 50, shown 2 and 50 * 24 / 100 = 12 minutes.
    if (v < t[1]) {
        const int p = std::clamp(int((v - t[0]) * 100 / (t[1] - t[0])), 0, 100);
        b.shown = p / 20;
        b.warning = true;
        b.minutes = p * (fullMinutes / 20) / 100;
    } else {
        // Starts at 5 so the two bands meet: with the same figures 700 shows 5 and 24 minutes, 800
        // shows 55 and 264 minutes. The cap holds readings above the top threshold at 100.
        const int p = std::max(0, int((v - t[1]) * 100 / (t[2] - t[1])));
        b.shown = std::min(p + 5, 100);
        b.minutes = b.shown * fullMinutes / 100;
    }
    return b;
}

int GetBatteryMinutes()
{
    const ArmStatus& s = *GetArmStatus();
    return computeBattery(s.batteryRaw, s.batteryThresholds, GetActiveArmRecord().batteryMinutes).minutes;
}

std::u16string FormatBatteryStatus()
{
    const ArmStatus& s = *GetArmStatus();
    const BatteryReading b = computeBattery(s.batteryRaw, s.batteryThresholds, GetActiveArmRecord().batteryMinutes);
    auto number = [](int v) {
        const std::string digits = std::to_string(v);
        return std::u16string(digits.begin(), digits.end());
    };
    // Besides an unusable reading, this also covers the lowest fifth of the low band, where p / 20
    // is 0.
    if (b.shown <= 0)
        return LoadLangString(kTextBattery) + u" " + LoadLangString(kTextBatteryNotAvailable);
    std::u16string text = (b.warning ? u"!" : u"") + std::u16string(u" ") + LoadLangString(kTextBatteryCharge) + u" " +
                          number(b.shown) + u"% " + LoadLangString(kTextBatteryRemaining) + u" ";
    if (b.minutes < 60)
        return text + number(b.minutes) + u"min";
    // 264 minutes reads as 4h, 24min.
    return text + number(b.minutes / 60) + u"h, " + number(b.minutes % 60) + u"min";
}

void BuildTrayTipText()
{
    ArmStatus& s = *GetArmStatus();
    const std::u16string& name = GetActiveArmRecord().name;
    // A name under four characters is replaced whole by the question marks, not padded.
    std::u16string text = u"QuendaArm " + (name.size() < 4 ? std::u16string(u"????") : name.substr(0, 4)) + u"\n";
    if (s.probeId <= 10)
        text += s.currentProbe == 0 ? LoadLangString(kTextFactoryCalibration) : currentProbeRecord(s).probeName;
    else if (s.probeId == kNoProbeMounted)
        text += platform::trText("TorvikLink", "_no probe");
    // Cut to the fixed buffer with one place kept for the terminating zero, since probe names and
    // translations vary in length.
    const size_t n = std::min(text.size(), std::size(s.trayText) - 1);
    std::copy(text.begin(), text.begin() + long(n), s.trayText);
    s.trayText[n] = 0;
}

int GetEncoderCounts(int counts[8])
{
    // With the link closed the caller's array is left untouched. Otherwise it must hold eight
    // values, with the virtual axis already inserted by finishCounts.
    if (!familyLinkOpen())
        return -1;
    std::copy(GetArmStatus()->counts.begin(), GetArmStatus()->counts.end(), counts);
    return 0;
}

int GetJointValues(double joints[8])
{
    if (!familyLinkOpen())
        return -1;
    std::copy(GetArmReading().joints.begin(), GetArmReading().joints.begin() + 8, joints);
    return 0;
}

int GetRawTemperatures(int raw[6])
{
    // No link check here: these are the bytes last stored, even after the link closes.
    std::copy(GetArmReading().rawTemperatures.begin(), GetArmReading().rawTemperatures.end(), raw);
    return 0;
}

} // namespace torvik
