// Head files in their two layouts, and the conversion of a point through the head's orientation.
#include "core/index_machine_head.h"

#include <cstdio>
#include <optional>

#include "core/machine_files.h"
#include "framework/config/config_settings.h"
#include "platform/log.h"
#include "platform/text.h"

namespace {

// Loads, stores and applies a head: a list of named indices with their angles and positionings,
// and the mounting data that carries a point from the head into the machine frame. File bytes pass
// through ReadHeadData, which tries the layout of Serialize first and turns to readOlderLayout
// only for version 1 content. Reading, saving, deleting and making current share fileName, so a
// save or delete with an empty name acts on the file named last. PositionConversion works from the
// orientation codes, the offset and the head matrix alone and needs no index.
constexpr double kPi = 3.141592653589793;
constexpr double kHalf = kPi / 2;
// Serialize stores this version whatever was loaded, so a version 1 head becomes version 2 once it
// is saved.
constexpr uint16_t kWrittenVersion = 2;

// With 3 records, 7 becomes 2 and -1 becomes 0. An empty list also gives 0, so a current index of
// 0 does not prove that a record exists; GetIndex still returns null then.
int32_t clampIndex(int32_t index, size_t count)
{
    if (count == 0 || index < 0)
        return 0;
    return index >= static_cast<int32_t>(count) ? static_cast<int32_t>(count) - 1 : index;
}

// The field order must stay that of the record loop in Serialize's load branch, since nothing in
// the file marks where a field begins.
void writeIndex(platform::Archive& archive, const CQD_IndexMachine& index)
{
    archive.WriteString(index.name);
    archive.WriteDouble(index.a);
    archive.WriteDouble(index.b);
    archive.WriteDouble(index.c);
    archive.WriteI32(index.PositioningDone ? 1 : 0);
    // Serialize also loads, so it is called on a temporary copy and the const record stays
    // untouched.
    CQD_Matrix(index.positioning).Serialize(archive);
}

// One rotation of an orientation product.
struct Turn {
    char axis; // 0: none
    double angle;
};

// Axis 0 leaves the matrix as constructed, which is the identity.
CQD_Matrix rotation(const Turn& turn)
{
    CQD_Matrix m;
    if (turn.axis == 'X')
        m.SetRotationX(turn.angle);
    else if (turn.axis == 'Y')
        m.SetRotationY(turn.angle);
    else if (turn.axis == 'Z')
        m.SetRotationZ(turn.angle);
    return m;
}

} // namespace

const platform::RuntimeClass CQD_IndexMachineHead::runtimeClass("CQD_IndexMachineHead", 1, true,
                                                                &CQD_IndexMachineHead::CreateObject,
                                                                &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_IndexMachineHead::CreateObject()
{
    return std::make_unique<CQD_IndexMachineHead>();
}
const platform::RuntimeClass* CQD_IndexMachineHead::GetRuntimeClass() const { return &runtimeClass; }

void CQD_IndexMachine::Display() const
{
    platform::log("CQD_IndexMachine\n");
    platform::log(u"\tName :   '%s'\n", name.c_str());
    platform::log("\tAngles : a=%f   b=%f   c=%f\n", a, b, c);
    platform::log("\tPositioningDone : %u\n", PositioningDone ? 1u : 0u);
    platform::log("\tPositioning matrix :\n");
    positioning.Display();
}

// The orientation codes, the offset, the head matrix, trailingFlag and fileName stay as they are.
// ReadHeadData counts on this when it takes over a file in the older layout.
void CQD_IndexMachineHead::Reset()
{
    indices.clear();
    currentIndex = -1;
    headSetting = 1;
}

// Loading appends to `indices`, so the list has to be emptied first, as ReadHeadData does. Both
// branches must keep the same field order.
void CQD_IndexMachineHead::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(kWrittenVersion);
        archive.WriteI32(static_cast<int32_t>(indices.size()));
        archive.WriteI32(headSetting);
        // The -1 that Reset leaves is stored as 0.
        archive.WriteI32(clampIndex(currentIndex, indices.size()));
        archive.WriteI32(firstOrientation);
        archive.WriteI32(secondOrientation);
        archive.WriteI32(porteOutilValid ? 1 : 0);
        archive.WriteDouble(porteOutil.x);
        archive.WriteDouble(porteOutil.y);
        archive.WriteDouble(porteOutil.z);
        headMatrix.Serialize(archive);
        for (const CQD_IndexMachine& index : indices)
            writeIndex(archive, index);
        archive.WriteI32(trailingFlag ? 1 : 0);
        return;
    }
    const uint16_t version = archive.ReadU16();
    if (version != 1 && version != 2)
        return;
    const int32_t count = archive.ReadI32();
    headSetting = archive.ReadI32();
    const int32_t current = archive.ReadI32();
    // Codes compare unsigned: a negative one is out of range like a large one.
    const auto first = static_cast<uint32_t>(archive.ReadI32());
    // A code outside the table falls back to the member's default: 9 or -1 gives 0 here and 2 for
    // the second code.
    firstOrientation = first > 5 ? 0 : static_cast<int32_t>(first);
    const auto second = static_cast<uint32_t>(archive.ReadI32());
    secondOrientation = second > 5 ? 2 : static_cast<int32_t>(second);
    porteOutilValid = archive.ReadI32() == 1;
    CQD_Point offset;
    offset.x = archive.ReadDouble();
    offset.y = archive.ReadDouble();
    offset.z = archive.ReadDouble();
    // The three coordinates are read even when the flag is off, because the fields after them
    // would otherwise be read from the wrong place; only then are they dropped.
    porteOutil = porteOutilValid ? offset : CQD_Point();
    headMatrix.Serialize(archive);
    // Records are read one by one: a count larger than the file ends at its end, not in memory.
    for (int32_t i = 0; i < count; ++i) {
        CQD_IndexMachine index;
        index.name = archive.ReadString();
        index.a = archive.ReadDouble();
        index.b = archive.ReadDouble();
        index.c = archive.ReadDouble();
        index.PositioningDone = archive.ReadI32() != 0;
        index.positioning.Serialize(archive);
        indices.push_back(std::move(index));
    }
    // The clamp waits until the records are in, as it needs the number really read and not the
    // count the file announced.
    currentIndex = clampIndex(current, indices.size());
    trailingFlag = archive.ReadI32() == 1;
}

bool CQD_IndexMachineHead::GetCurrentHeadName(std::u16string& name)
{
    // A later SaveHeadFile with an empty name, or MakeCurrent, then works on this head.
    fileName = QD_GetConfigCurrentHead();
    name = fileName;
    return true;
}

namespace {

// The oldest layout: version 1, count, head setting, current index, then records with the angles
// as single-precision values.
struct OlderHead {
    std::vector<CQD_IndexMachine> indices;
    int32_t headSetting = 1;
    int32_t current = 0;
};

// None on a read error; otherwise whether the layout used every byte of the file.
std::optional<bool> readOlderLayout(const std::vector<uint8_t>& bytes, OlderHead& head)
{
    try {
        platform::MemoryStream stream(bytes);
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        if (archive.ReadU16() != 1)
            return false;
        const int32_t count = archive.ReadI32();
        head.headSetting = archive.ReadI32();
        head.current = archive.ReadI32();
        for (int32_t i = 0; i < count; ++i) {
            CQD_IndexMachine index;
            index.name = archive.ReadString();
            // Three 4-byte angles instead of 8-byte ones make each record 12 bytes shorter than in
            // the current layout, which is why the position at the end of the read can tell the
            // two apart.
            index.a = archive.ReadFloat();
            index.b = archive.ReadFloat();
            index.c = archive.ReadFloat();
            index.PositioningDone = archive.ReadI32() != 0;
            index.positioning.Serialize(archive);
            head.indices.push_back(std::move(index));
        }
        // Bytes left over suggest that the content was laid out differently, so the caller gives
        // such a read less weight.
        return stream.position() == bytes.size();
    } catch (const platform::ArchiveException&) {
        return std::nullopt;
    }
}

} // namespace

bool CQD_IndexMachineHead::ReadHeadFile(const std::u16string& requested)
{
    const std::u16string name = requested.empty() ? std::u16string(QD_GetConfigCurrentHead()) : requested;
    // The name is taken and the list emptied before the file is opened: after a failed read the
    // object is an empty head under the new name.
    fileName = name;
    Reset();
    const auto bytes = core::readFileBytes(core::machineFilePath(name));
    if (!bytes)
        return false;
    return ReadHeadData(*bytes);
}

// Version 1 content is judged in this order: a current-layout read that uses every byte, an
// older-layout read that uses every byte, a current read with bytes left over, and last an older
// read with bytes left over. Other content has only the current layout.
bool CQD_IndexMachineHead::ReadHeadData(const std::vector<uint8_t>& content)
{
    Reset();
    if (content.empty())
        return false;
    const std::vector<uint8_t>* bytes = &content;
    // Version 1 was written in both layouts; only such a file may be read in the older one.
    const bool versionOne = bytes->size() >= 2 && (*bytes)[0] == 1 && (*bytes)[1] == 0;
    // What the older layout does not hold keeps its value from before the read.
    const int32_t keptFirst = firstOrientation;
    const bool keptValid = porteOutilValid;
    const CQD_Point keptOffset = porteOutil;
    const CQD_Matrix keptHead = headMatrix;
    bool currentRead = false;
    bool readWhole = false;
    try {
        platform::MemoryStream stream(*bytes);
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        Serialize(archive);
        // Reached only when Serialize did not throw; readWhole asks in addition that no byte is
        // left.
        currentRead = true;
        readWhole = stream.position() == bytes->size();
    } catch (const platform::ArchiveException&) {
    }
    if (!versionOne) {
        // A damaged current file is an error, not an empty head that a save would then store.
        if (!currentRead)
            Reset();
        return currentRead;
    }
    if (readWhole)
        return true;
    // The older layout wins when the current one failed, or when only the older fits exactly.
    OlderHead older;
    const std::optional<bool> exact = readOlderLayout(*bytes, older);
    if (currentRead && (!exact || !*exact))
        return true;
    // Drops the records that the current-layout attempt had already appended.
    Reset();
    if (!exact)
        return false;
    indices = std::move(older.indices);
    headSetting = older.headSetting;
    currentIndex = clampIndex(older.current, indices.size());
    firstOrientation = keptFirst;
    porteOutilValid = keptValid;
    porteOutil = keptOffset;
    headMatrix = keptHead;
    // The attempt in the current layout may have overwritten these two as well; they go back to
    // their defaults, not to their earlier values.
    trailingFlag = false;
    secondOrientation = 2;
    return true;
}

// A given name stays the object's name even when the save fails.
bool CQD_IndexMachineHead::SaveHeadFile(const std::u16string& requested)
{
    if (!requested.empty())
        fileName = requested;
    if (fileName.empty())
        return false;
    return core::storeMachineArchive(fileName, *this);
}

// When the file cannot be removed, a missing one included, the indices stay. After a success the
// list is empty but fileName remains, so a save with an empty name would create the file again.
bool CQD_IndexMachineHead::DeleteHeadFile(const std::u16string& requested)
{
    if (!requested.empty())
        fileName = requested;
    if (fileName.empty())
        return false;
    const std::string path = platform::toUtf8(core::machineFilePath(fileName));
    if (std::remove(path.c_str()) != 0)
        return false;
    Reset();
    return true;
}

// Only the name goes into the settings; the indices in memory are not saved by this.
bool CQD_IndexMachineHead::MakeCurrent() const
{
    if (fileName.empty())
        return false;
    return QD_SetConfigCurrentHead(CQD_String(fileName));
}

CQD_Matrix HeadOrientation(int32_t first, int32_t second)
{
    // Products read left to right; an empty entry is the identity.
    static const Turn kTable[6][6][2] = {
        {{}, {}, {{'X', -kHalf}, {'Z', -kHalf}}, {{'X', kHalf}, {'Z', kHalf}}, {{'Z', -kHalf}}, {{'Z', kHalf}}},
        {{}, {}, {{'X', -kHalf}, {'Z', kHalf}}, {{'X', -kHalf}, {'Z', kHalf}}, {{'Z', kHalf}},
         {{'X', kPi}, {'Z', kHalf}}},
        {{{'Y', kHalf}}, {{'Y', -kHalf}}, {}, {}, {}, {{'Y', kPi}}},
        {{{'Y', kHalf}, {'Z', kPi}}, {{'Y', -kHalf}, {'Z', kPi}}, {}, {}, {{'Z', kPi}}, {{'Y', kPi}, {'Z', kPi}}},
        {{{'Z', kHalf}, {'X', kHalf}}, {{'Z', -kHalf}, {'X', kHalf}}, {{'Z', kPi}, {'X', kHalf}}, {{'X', kHalf}}, {}, {}},
        {{{'Z', -kHalf}, {'X', -kHalf}}, {{'Z', kHalf}, {'X', -kHalf}}, {{'X', -kHalf}}, {{'Z', kPi}, {'X', -kHalf}},
         {}, {}},
    };
    CQD_Matrix o;
    // The codes are public members and can be set without the range check made on loading, so they
    // are checked again before they index the table.
    if (first < 0 || first > 5 || second < 0 || second > 5)
        return o;
    // Each turn is multiplied on the right, so the last one acts on the point first: codes 0 and 2
    // give Rx(-90°) Rz(-90°), the Z turn before the X turn.
    for (const Turn& turn : kTable[first][second])
        if (turn.axis)
            o *= rotation(turn);
    return o;
}

bool CQD_IndexMachineHead::PositionConversion(double angleA, double angleB, const CQD_Point& in, CQD_Point& out) const
{
    platform::log("CQD_IndexMachineHead::PositionConversion A=%.1f B=%.1f X=%.1f Y=%.1f Z=%.1f\n", angleA, angleB,
                  in.x, in.y, in.z);
    platform::log("PorteOutil : X=%.1f  Y=%.1f  Z=%.1f\n", porteOutil.x, porteOutil.y, porteOutil.z);
    // The factors are appended from the machine side to the head side, so a point meets them in
    // reverse: head matrix, A about Y, B about Z, orientation, offset. The order cannot be
    // changed, as rotations do not commute.
    CQD_Matrix m;
    m.SetTranslation(porteOutil);
    m *= HeadOrientation(firstOrientation, secondOrientation);
    CQD_Matrix turn;
    turn.SetRotationZ(angleB * kPi / 180.0);
    m *= turn;
    turn.SetRotationY(angleA * kPi / 180.0);
    m *= turn;
    m *= headMatrix;
    // The sign change covers the offset too. With no rotation anywhere and an offset of (10, 0,
    // 0), the point (1, 2, 3) becomes (-11, -2, -3).
    out = (m * in) * -1.0;
    return true;
}
