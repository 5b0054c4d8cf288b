// TAB file reading and writing, one function per layout.
#include "torvik/link/tab_file.h"

#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"

#include <cstring>
#include <limits>

namespace torvik {
namespace {

using platform::Archive;

constexpr int kNameBytes = 10;
constexpr int kOldLayoutAxes = 6;
// 28 is 4 x (6 + 1), the count writeKinematics gives for six axes when modelType is not 1.
constexpr int kOldLayoutKinematics = 28;

// The option word: bit i set means field 1.
constexpr int32_t ArmRecord::*kOptionBits[] = {
    &ArmRecord::markReset,         &ArmRecord::resetDialog,
    &ArmRecord::triggeredProbe,    &ArmRecord::axis2Correction,
    &ArmRecord::button3,           &ArmRecord::option5,
    &ArmRecord::rotatingTable,     &ArmRecord::option7,
    &ArmRecord::option8,           &ArmRecord::temperatureCompensation,
    &ArmRecord::virtualKinematic,  &ArmRecord::scannerTriggerEcu,
    &ArmRecord::markResetMemory,   &ArmRecord::approachDirection,
    &ArmRecord::twoButtonProbe,    &ArmRecord::scannerTriggerProbe,
    &ArmRecord::extraScannerAxis,  &ArmRecord::extraScannerAxisEnabled,
    &ArmRecord::option18,          &ArmRecord::probeAutodetect,
};
constexpr uint32_t kTa2OptionMask = 0x0Bu;   // bits 0, 1, 3
constexpr uint32_t kTa3OptionMask = 0xFFFu;  // bits 0 .. 11
constexpr uint32_t kT4OptionMask = 0xFFFFFu; // bits 0 .. 19

// A refusal found while reading: the message is shown once, by the outermost reader.
struct TabRefusal {
    int messageId;
};

void applyOptions(ArmRecord& r, uint32_t word, uint32_t mask)
{
    // This sets fields but clears none, so it relies on setDefaults having run. With the word 0x0F
    // and kTa2OptionMask, the fields of bits 0, 1 and 3 are set and bit 2 is ignored.
    for (int bit = 0; bit < 20; ++bit)
        if ((mask >> bit) & (word >> bit) & 1u)
            r.*kOptionBits[bit] = 1;
}

uint32_t optionWord(const ArmRecord& r, uint32_t mask)
{
    // The reverse of applyOptions, with a nonzero field counting as set: markReset and
    // axis2Correction alone give 1 + 8 = 9.
    uint32_t word = 0;
    for (int bit = 0; bit < 20; ++bit)
        if (((mask >> bit) & 1u) && r.*kOptionBits[bit] != 0)
            word |= 1u << bit;
    return word;
}

void setDefaults(ArmRecord& r)
{
    // A record may be reused, so its fields start fresh except the tag, which selects the layout
    // to read, and the temperatures, which the layouts do not carry. The name ends up empty.
    ArmRecord fresh;
    fresh.name = std::move(r.name);
    std::memcpy(fresh.tag, r.tag, sizeof fresh.tag);
    fresh.ambientTemperature = r.ambientTemperature;
    fresh.referenceTemperature = r.referenceTemperature;
    fresh.armTemperatures = r.armTemperatures;
    r = std::move(fresh);
    r.name.clear();
}

int32_t readBounded(Archive& ar, int32_t low, int32_t high)
{
    const int32_t v = ar.ReadI32();
    // Both limits are allowed values. The counts read here later bound loops and array indices, so
    // a bad one must stop the record before it is used.
    if (v < low || v > high)
        throw TabRefusal{kTextTabNotValid};
    return v;
}

void readKinematics(Archive& ar, ArmRecord& r)
{
    // Values beyond n keep what setDefaults gave them.
    const int32_t n = readBounded(ar, 0, kMaxKinematicValues);
    for (int32_t i = 0; i < n; ++i)
        r.kinematics[size_t(i)] = ar.ReadFloat();
}

void readHeadOfRecord(Archive& ar, ArmRecord& r)
{
    // "ta3" and "t4" share this head. Values are found by position alone, so writeHeadOfRecord
    // must keep the same order.
    r.name = ar.ReadString();
    r.axisCount = readBounded(ar, 0, kMaxAxes);
    r.modelType = ar.ReadI32();
    r.serialSpeed = ar.ReadI32();
    r.armModel = ar.ReadI32();
    readKinematics(ar, r);
}

void readOldLayout(Archive& ar, ArmRecord& r, bool ta2, int& version)
{
    char name[kNameBytes];
    ar.ReadBytes(name, sizeof name);
    // The ten bytes may be full without a terminator, so strnlen limits the scan.
    r.name = platform::fromCodePage(std::string_view(name, strnlen(name, sizeof name)));
    // The file holds axisCount - 5: a stored 1 means six axes. The bounds are shifted by the same
    // 5, which keeps the result in 0 .. kMaxAxes.
    r.axisCount = readBounded(ar, -5, kMaxAxes - 5) + 5;
    for (int i = 0; i < kOldLayoutKinematics; ++i)
        r.kinematics[size_t(i)] = ar.ReadFloat();
    // The offsets are signed 16-bit values read as unsigned: 0xFFFF becomes -1.
    for (int i = 0; i < kOldLayoutAxes; ++i)
        r.zeroOffsets[size_t(i)] = int16_t(ar.ReadU16());
    for (int i = 0; i < kOldLayoutAxes; ++i)
        r.encoderLines[size_t(i)] = ar.ReadI32();
    for (int i = 0; i < kOldLayoutAxes; ++i)
        r.axisInverted[size_t(i)] = ar.ReadI32() != 0 ? 1 : 0;
    // The separate length correction is folded into the kinematic value at 4 x axisCount, index 24
    // for six axes. writeOldLayout therefore writes 0 in this place; otherwise a save and a load
    // would add the correction twice.
    const float lengthCorrection = ar.ReadFloat();
    if (lengthCorrection != 0)
        r.kinematics[size_t(4 * r.axisCount)] += lengthCorrection;
    version = kTabVersion1;
    if (!ta2)
        return;
    version = kTabVersion2;
    // Bit 0 is the wide count here. "ta3" and "t4" put the axis inversion there and move the other
    // two flags up by one, so the words are not interchangeable.
    for (int i = 0; i < kOldLayoutAxes; ++i) {
        const int32_t word = ar.ReadI32();
        r.axisWideCount[size_t(i)] = word & 1;
        r.axisWrap16[size_t(i)] = (word >> 1) & 1;
    }
    const uint32_t options = ar.ReadU32();
    applyOptions(r, options, kTa2OptionMask);
    // The coefficient is in the file only when bit 3 of the option word is set, so the options
    // must be applied first.
    if (r.axis2Correction)
        r.axis2Coefficient = ar.ReadI32();
}

void readTa3(Archive& ar, ArmRecord& r, int& version)
{
    version = kTabVersion3;
    readHeadOfRecord(ar, r);
    for (int i = 0; i < kOldLayoutAxes; ++i)
        r.zeroOffsets[size_t(i)] = ar.ReadI32();
    for (int i = 0; i < kOldLayoutAxes; ++i)
        r.encoderLines[size_t(i)] = ar.ReadI32();
    // A word of 5 means inverted and 16-bit wrap, without the wide count.
    for (int i = 0; i < kOldLayoutAxes; ++i) {
        const int32_t word = ar.ReadI32();
        r.axisInverted[size_t(i)] = word & 1;
        r.axisWideCount[size_t(i)] = (word >> 1) & 1;
        r.axisWrap16[size_t(i)] = (word >> 2) & 1;
    }
    applyOptions(r, ar.ReadU32(), kTa3OptionMask);
    // Unlike in "ta2", the coefficient is present whatever the options say; the two temperature
    // fields depend on bit 9 of the option word.
    r.axis2Coefficient = ar.ReadI32();
    if (r.temperatureCompensation) {
        r.useArmTemperatures = ar.ReadI32();
        r.referenceTemperatures = ar.ReadI32();
    }
}

void readT4(Archive& ar, ArmRecord& r, int digit, int& version)
{
    version = kTabVersion4;
    readHeadOfRecord(ar, r);
    // The axis arrays have kMaxAxes entries in the file, whatever axisCount says.
    for (int i = 0; i < kMaxAxes; ++i)
        r.zeroOffsets[size_t(i)] = ar.ReadI32();
    for (int i = 0; i < kMaxAxes; ++i)
        r.encoderLines[size_t(i)] = ar.ReadI32();
    for (int i = 0; i < kMaxAxes; ++i) {
        const int32_t word = ar.ReadI32();
        r.axisInverted[size_t(i)] = word & 1;
        r.axisWideCount[size_t(i)] = (word >> 1) & 1;
        r.axisWrap16[size_t(i)] = (word >> 2) & 1;
        r.axisOption4[size_t(i)] = (word >> 3) & 1;
    }
    applyOptions(r, ar.ReadU32(), kT4OptionMask);
    r.axis2Coefficient = ar.ReadI32();
    r.useArmTemperatures = ar.ReadI32();
    r.referenceTemperatures = ar.ReadI32();
    r.connection = ar.ReadI32();
    r.busAxisCount = readBounded(ar, 0, kMaxBusAxes);
    r.busExtraAxisCount = readBounded(ar, 0, kMaxBusExtraAxes);
    r.busChannelCount = readBounded(ar, 0, kMaxBusChannels);
    r.probeRadius = ar.ReadFloat();
    // The blocks add up: digit 2 reads the blocks of 1 and 2, and the version rises with them. A
    // change to a block must be mirrored in writeT4, or the values behind it are read from the
    // wrong place.
    if (digit >= 1) {
        version = kTabVersion4 + 1;
        r.profileCount = readBounded(ar, 0, kMaxProbeProfiles);
        r.probeName = ar.ReadString();
        r.probeCalibrationNote = ar.ReadString();
        for (auto& limits : r.jointLimits) {
            limits[0] = ar.ReadDouble();
            limits[1] = ar.ReadDouble();
        }
    }
    if (digit >= 2) {
        version = kTabVersion4 + 2;
        for (double& v : r.expansionCoefficient)
            v = ar.ReadDouble();
        for (double& v : r.calibrationSpare)
            v = ar.ReadDouble();
        for (double& v : r.calibrationSpare2)
            v = ar.ReadDouble();
    }
    // Digit 3 has the same fields as digit 2; only the version differs.
    if (digit >= 3)
        version = kTabVersion4 + 3;
    if (digit >= 4) {
        version = kTabVersion4 + 4;
        r.powerSupplyTest = ar.ReadI32();
        r.batteryType = ar.ReadI32();
        for (int32_t& b : r.batteryBytes)
            b = ar.ReadI32();
        r.batteryMinutes = ar.ReadI32();
        r.wirelessType = ar.ReadI32();
        r.wirelessVersion = ar.ReadI32();
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The message for a tag no reader knows: a newer layout (1999) or none at all (2001).
int unknownTagMessage(const char* tag)
{
    // "t47" and "t60" are reported as newer, "xyz" as not valid.
    if (tag[0] == 't' && tag[1] == '4' && tag[2] >= '5' && tag[2] <= '9')
        return kTextTabNewerThanDriver;
    if (tag[0] == 't' && tag[1] >= '5' && tag[1] <= '9' && isDigit(tag[2]))
        return kTextTabNewerThanDriver;
    return kTextTabNotValid;
}

void showRefusal(int messageId)
{
    platform::messageBox(nullptr, LoadLangString(messageId), u"QuendaArm DLL", platform::MB_OK | platform::MB_ICONERROR);
}

void readRecordOrThrow(Archive& ar, ArmRecord& r)
{
    // This must come first, because a reader fills only the fields its layout has. The tag
    // survives it and must have been set by the caller.
    setDefaults(r);
    int version = 0;
    const char* tag = r.tag;
    if (r.tagIs("tab") || r.tagIs("ta2"))
        readOldLayout(ar, r, r.tagIs("ta2"), version);
    else if (r.tagIs("ta3"))
        readTa3(ar, r, version);
    else if (tag[0] == 't' && tag[1] == '4' && tag[2] >= '0' && tag[2] <= '4' && tag[3] == 0)
        readT4(ar, r, tag[2] - '0', version);
    else
        throw TabRefusal{unknownTagMessage(tag)};
    // Reached only when the whole record was read; a refused record leaves the earlier version in
    // place.
    GetArmStatus()->tabVersion = version;
}

int readGuarded(Archive& ar, ArmRecord& r)
{
    // A value out of bounds and an archive failure end in the same result, with one message. The
    // record may be partly filled by then.
    try {
        readRecordOrThrow(ar, r);
        return kTabOk;
    } catch (const TabRefusal& refusal) {
        showRefusal(refusal.messageId);
    } catch (const platform::ArchiveException&) {
        showRefusal(kTextTabNotValid);
    }
    return kTabRefused;
}

// What a layout cannot hold; such a record is refused instead of written cut.
bool fitsLayout(const ArmRecord& r)
{
    if (r.tagIs("tab") || r.tagIs("ta2")) {
        if (r.axisCount < 0 || r.axisCount > kOldLayoutAxes)
            return false;
        // The old layouts store 16 bits: an offset of 40000 would come back as -25536.
        for (int32_t z : r.zeroOffsets)
            if (z < std::numeric_limits<int16_t>::min() || z > std::numeric_limits<int16_t>::max())
                return false;
        return true;
    }
    const bool t4 = r.tag[0] == 't' && r.tag[1] == '4' && r.tag[2] != 0;
    if (!r.tagIs("ta3") && !t4)
        return true;
    if (r.axisCount < 0 || r.axisCount > (t4 ? kMaxAxes : kOldLayoutAxes))
        return false;
    // This must stay the same count as in writeKinematics: six axes need 28 values, or 42 when
    // modelType is 1. With a larger count than the limit, readKinematics would refuse the written
    // file.
    return (r.modelType == 1 ? 6 : 4) * (r.axisCount + 1) <= kMaxKinematicValues;
}

void writeKinematics(Archive& ar, const ArmRecord& r)
{
    const int32_t n = (r.modelType == 1 ? 6 : 4) * (r.axisCount + 1);
    ar.WriteI32(n);
    for (int32_t i = 0; i < n; ++i)
        ar.WriteFloat(r.kinematics[size_t(i)]);
}

void writeHeadOfRecord(Archive& ar, const ArmRecord& r)
{
    ar.WriteString(r.name);
    ar.WriteI32(r.axisCount);
    ar.WriteI32(r.modelType);
    ar.WriteI32(r.serialSpeed);
    ar.WriteI32(r.armModel);
    writeKinematics(ar, r);
}

void writeOldLayout(Archive& ar, const ArmRecord& r, bool ta2)
{
    char name[kNameBytes] = {};
    const std::string bytes = platform::toCodePage(r.name);
    // At most nine bytes are copied, so the zeroed tenth ends the name; a longer name is cut.
    std::memcpy(name, bytes.data(), std::min<size_t>(bytes.size(), kNameBytes - 1));
    ar.WriteBytes(name, sizeof name);
    ar.WriteI32(r.axisCount - 5);
    for (int i = 0; i < kOldLayoutKinematics; ++i)
        ar.WriteFloat(r.kinematics[size_t(i)]);
    for (int i = 0; i < kOldLayoutAxes; ++i)
        ar.WriteU16(uint16_t(int16_t(r.zeroOffsets[size_t(i)])));
    for (int i = 0; i < kOldLayoutAxes; ++i)
        ar.WriteI32(r.encoderLines[size_t(i)]);
    for (int i = 0; i < kOldLayoutAxes; ++i)
        ar.WriteI32(r.axisInverted[size_t(i)] != 0 ? 1 : 0);
    ar.WriteFloat(0.0f);
    if (!ta2)
        return;
    // Bit 0 wide count, bit 1 16-bit wrap. The wrap only exists for the second and third axis.
    // Every axis keeps its wide count: the serial link asks for an axis's high byte only when it is
    // set, so a count dropped here would cut that axis to 16 bits after the next load.
    for (int i = 0; i < kOldLayoutAxes; ++i) {
        // With both flags set, the second axis is written as 3 and the fourth as 1.
        const bool wraps = (i == 1 || i == 2) && r.axisWrap16[size_t(i)] != 0;
        ar.WriteI32((r.axisWideCount[size_t(i)] != 0 ? 1 : 0) | (wraps ? 2 : 0));
    }
    ar.WriteU32(optionWord(r, kTa2OptionMask));
    if (r.axis2Correction)
        ar.WriteI32(r.axis2Coefficient);
}

int32_t axisWord(const ArmRecord& r, size_t i, bool withOption4)
{
    // The bit order must match readTa3 and readT4: an inverted axis with 16-bit wrap gives 1 + 4 =
    // 5. Bit 3 is written only for "t4".
    return (r.axisInverted[i] != 0 ? 1 : 0) | (r.axisWideCount[i] != 0 ? 2 : 0) | (r.axisWrap16[i] != 0 ? 4 : 0) |
           (withOption4 && r.axisOption4[i] != 0 ? 8 : 0);
}

void writeTa3(Archive& ar, const ArmRecord& r)
{
    writeHeadOfRecord(ar, r);
    for (int i = 0; i < kOldLayoutAxes; ++i)
        ar.WriteI32(r.zeroOffsets[size_t(i)]);
    for (int i = 0; i < kOldLayoutAxes; ++i)
        ar.WriteI32(r.encoderLines[size_t(i)]);
    for (int i = 0; i < kOldLayoutAxes; ++i)
        ar.WriteI32(axisWord(r, size_t(i), false));
    ar.WriteU32(optionWord(r, kTa3OptionMask));
    ar.WriteI32(r.axis2Coefficient);
    if (r.temperatureCompensation) {
        ar.WriteI32(r.useArmTemperatures);
        ar.WriteI32(r.referenceTemperatures);
    }
}

void writeT4(Archive& ar, const ArmRecord& r, int digit)
{
    writeHeadOfRecord(ar, r);
    for (int32_t z : r.zeroOffsets)
        ar.WriteI32(z);
    for (int32_t l : r.encoderLines)
        ar.WriteI32(l);
    for (size_t i = 0; i < size_t(kMaxAxes); ++i)
        ar.WriteI32(axisWord(r, i, true));
    ar.WriteU32(optionWord(r, kT4OptionMask));
    // The order of this list is the order readT4 expects, since nothing in the file names the
    // values.
    for (int32_t v : {r.axis2Coefficient, r.useArmTemperatures, r.referenceTemperatures, r.connection, r.busAxisCount,
                      r.busExtraAxisCount, r.busChannelCount})
        ar.WriteI32(v);
    ar.WriteFloat(r.probeRadius);
    if (digit >= 1) {
        ar.WriteI32(r.profileCount);
        ar.WriteString(r.probeName);
        ar.WriteString(r.probeCalibrationNote);
        for (const auto& limits : r.jointLimits) {
            ar.WriteDouble(limits[0]);
            ar.WriteDouble(limits[1]);
        }
    }
    if (digit >= 2) {
        for (double v : r.expansionCoefficient)
            ar.WriteDouble(v);
        for (double v : r.calibrationSpare)
            ar.WriteDouble(v);
        for (double v : r.calibrationSpare2)
            ar.WriteDouble(v);
    }
    // As in readT4, digit 3 brings no fields of its own.
    if (digit >= 4) {
        ar.WriteI32(r.powerSupplyTest);
        ar.WriteI32(r.batteryType);
        for (int32_t b : r.batteryBytes)
            ar.WriteI32(b);
        ar.WriteI32(r.batteryMinutes);
        ar.WriteI32(r.wirelessType);
        ar.WriteI32(r.wirelessVersion);
    }
}

} // namespace

int ReadTabRecord(Archive& archive, ArmRecord& record, bool /*isFactory*/)
{
    // The record's tag must be set before the call: it selects the layout, and the record's own
    // data holds no tag.
    return readGuarded(archive, record);
}

int ReadTabFile(Archive& archive, ArmRecord& record)
{
    char header[4] = {};
    try {
        archive.ReadBytes(header, sizeof header);
    } catch (const platform::ArchiveException&) {
        showRefusal(kTextTabNotValid);
        return kTabRefused;
    }
    // The fourth byte is overwritten, so the tag ends after three characters whatever the file
    // holds there.
    header[3] = 0;
    record.setTag(header);
    record.name.clear();
    if (readGuarded(archive, record) != kTabOk)
        return kTabRefused;
    GetTabState().loaded = true;
    // The names of all slots are cleared, including those this file does not fill, so no name from
    // an earlier TAB remains.
    for (int i = 0; i < kMaxProbeProfiles; ++i)
        GetProbeProfileRecord(i)->probeName.clear();
    for (int i = 0; i < record.profileCount; ++i) {
        ArmRecord& profile = *GetProbeProfileRecord(i);
        // Profile records follow without a header, so they take the tag, and with it the layout,
        // of the factory record.
        profile.setTag(record.tag);
        if (readGuarded(archive, profile) != kTabOk)
            return kTabRefused;
    }
    const auto& b = record.batteryBytes;
    auto& thresholds = GetArmStatus()->batteryThresholds;
    // The low byte comes first: b[0] = 16 and b[1] = 1 give 256 + 16 = 272. Only digit 4 of "t4"
    // reads battery bytes; for other layouts they are the defaults of a fresh record.
    thresholds[0] = double(b[1]) * 256 + b[0];
    thresholds[1] = double(b[3]) * 256 + b[2];
    thresholds[2] = double(b[5]) * 256 + b[4];
    // This must follow the loop above: the raised count covers slots the file may have no record
    // for, and reading by it would run past the last record.
    if (record.probeAutodetect)
        record.profileCount = kMaxProbeProfiles;
    return kTabOk;
}

int WriteTabRecord(Archive& archive, const ArmRecord& record, bool /*isFactory*/)
{
    // Checked before the first write, so a refused record adds nothing to the archive.
    if (!fitsLayout(record))
        return kTabRefused;
    const char* tag = record.tag;
    if (record.tagIs("tab") || record.tagIs("ta2"))
        writeOldLayout(archive, record, record.tagIs("ta2"));
    else if (record.tagIs("ta3"))
        writeTa3(archive, record);
    else if (tag[0] == 't' && tag[1] == '4' && tag[2] != 0)
        writeT4(archive, record, isDigit(tag[2]) ? tag[2] - '0' : 0);
    return kTabOk;
}

int WriteTabFile(Archive& archive, ArmRecord& record)
{
    if (record.profileCount < 0 || record.profileCount > kMaxProbeProfiles || !fitsLayout(record))
        return kTabRefused;
    // The profiles are checked before the header is written, so a refusal leaves no partial file.
    // The limits depend on the tag, so each profile takes the factory's tag before its check.
    for (int i = 0; i < record.profileCount; ++i) {
        ArmRecord& profile = *GetProbeProfileRecord(i);
        profile.setTag(record.tag);
        if (!fitsLayout(profile))
            return kTabRefused;
    }
    const char header[4] = {record.tag[0], record.tag[1], record.tag[2], 0};
    archive.WriteBytes(header, sizeof header);
    // The results need no check here, because these records have already passed fitsLayout with
    // the same tag.
    WriteTabRecord(archive, record, true);
    for (int i = 0; i < record.profileCount; ++i)
        WriteTabRecord(archive, *GetProbeProfileRecord(i), false);
    return kTabOk;
}

} // namespace torvik
