// Reading, checking and writing machine description files.
#include "core/machine_description.h"

#include "core/arm_names.h"
#include "core/machine_files.h"
#include "core/plugin_host.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace core {

// Reads, checks and writes machine descriptions as a version word, a machine kind and the fields
// of that kind. CheckContent walks these fields and leaves what it finds in one ClassState shared
// by every CQDVM object, while Serialize carries the version word alone for Read and Save. The
// archive has no field names, so readArmRecord and writeArmRecord must keep the same order and
// widths.
void readArmRecord(platform::Archive& archive, uint16_t version, ArmRecord& record)
{
    record.displayName = archive.ReadString();
    record.positioningValid = archive.ReadI32() != 0;
    for (double& v : record.positioning.m)
        v = archive.ReadDouble();
    if (version >= 13) {
        record.scannerModel = archive.ReadI32();
        record.scannerSerial = archive.ReadI32();
    } else {
        // A version 12 record ends after the matrix; -1 stands for both scanner numbers, and
        // reading them anyway would run into whatever follows.
        record.scannerModel = -1;
        record.scannerSerial = -1;
    }
}

void writeArmRecord(platform::Archive& archive, const ArmRecord& record)
{
    archive.WriteString(record.displayName);
    archive.WriteI32(record.positioningValid ? 1 : 0);
    for (double v : record.positioning.m)
        archive.WriteDouble(v);
    // Written unconditionally, so the record has the version 13 layout and belongs only in a file
    // whose version word is 13 or a reader will not consume these two values.
    archive.WriteI32(record.scannerModel);
    archive.WriteI32(record.scannerSerial);
}

} // namespace core

using namespace core;

namespace {

// Also the highest version CheckContent accepts; raising it here alone would make saved files fail
// the check.
constexpr uint16_t kWrittenVersion = 13;

void logWide(const char* format, const std::u16string& text)
{
    logText(platform::formatC(format, platform::toUtf8(text).c_str()));
}

} // namespace

const platform::RuntimeClass CQDVM::runtimeClass("CQDVM", 1, true, &CQDVM::CreateObject,
                                                 &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQDVM::CreateObject() { return std::make_unique<CQDVM>(); }
const platform::RuntimeClass* CQDVM::GetRuntimeClass() const { return &runtimeClass; }

CQDVM::ClassState& CQDVM::state()
{
    // One instance for all objects, built on the first call; nothing here locks it.
    static ClassState shared;
    return shared;
}

CQDVM::CQDVM()
{
    // Because the state is shared, creating any CQDVM clears the flags an earlier check left for
    // the others; the version and arm record stay.
    state().isArm = false;
    state().headerFlag1 = false;
    state().headerFlag2 = false;
}

CQDVM::~CQDVM() = default;

void CQDVM::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(kWrittenVersion);
        // The shared version follows the file in both directions, so after a save it is 13
        // whatever was loaded before.
        state().version = kWrittenVersion;
    } else {
        state().version = archive.ReadU16();
    }
}

bool CQDVM::Check(const std::u16string& fileName)
{
    if (fileName.empty()) {
        logText("ERROR CQDVM::Check : FileName is empty\n");
        return false;
    }
    const auto bytes = readFileBytes(machineFilePath(fileName));
    if (!bytes || bytes->empty()) {
        logWide("ERROR CQDVM::Check : can't read file %s\n", fileName);
        return false;
    }
    return CheckContent(*bytes);
}

bool CQDVM::CheckContent(const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(platform::Archive::Mode::Load, stream);
    ClassState& s = state();
    try {
        s.version = archive.ReadU16();
        if (s.version < 4 || s.version > 13) {
            logText(platform::formatC("ERROR CQDVM::Check : Unsupported version %u\n", unsigned(s.version)));
            return false;
        }
        // Together with the range test above this leaves 12 and 13: version 3 or 14 fails there,
        // version 11 passes it and fails here.
        if (s.version < 12) {
            logText(platform::formatC("ERROR CQDVM::Check : unsupported version %u\n", unsigned(s.version)));
            return false;
        }
        const int32_t kind = archive.ReadI32();
        if (kind == MachineAxes) {
            // Only the value 1 sets a header flag, whereas any non-zero value sets
            // positioningValid in an arm record.
            s.headerFlag1 = archive.ReadI32() == 1;
            s.headerFlag2 = archive.ReadI32() == 1;
            // The values of this and the next read are dropped, but a file that ends inside them
            // still throws and fails the check.
            archive.ReadI32();    // header flag 3
            archive.ReadString(); // header text
        } else if (kind == MachineArm) {
            s.isArm = true;
            readArmRecord(archive, s.version, s.arm);
            s.armShortName = armShortName(s.arm.displayName);
        } else {
            logText(platform::formatC("ERROR CQDVM::Check : Unknown machine type %d\n", kind));
            return false;
        }
    } catch (const platform::ArchiveException&) {
        // A file shorter than its fields is not a machine description.
        logText("ERROR CQDVM::Check : Read error!\n");
        return false;
    }
    return true;
}

bool CQDVM::Read(const std::u16string& fileName)
{
    m_FileName = fileName;
    const auto bytes = readFileBytes(machineFilePath(fileName));
    if (!bytes) {
        logWide("ERROR CQDVM::read : can't read file %s\n", fileName);
        return false;
    }
    // Reached only once the file could be read, so an unreadable one keeps the earlier settings,
    // though m_FileName has already changed. An empty or truncated file leaves the defaults.
    ResetDefaults();
    if (bytes->empty())
        return false;
    try {
        platform::MemoryStream stream(*bytes);
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        Serialize(archive);
    } catch (const platform::ArchiveException&) {
        logText("ERROR CQDVM::Read : Read error!\n");
        return false;
    }
    m_FileName = fileName;
    return true;
}

bool CQDVM::Save(const std::u16string& fileName)
{
    // An empty name saves under the last name given to Read or Save; a new name is kept even if
    // the write then fails.
    if (!fileName.empty())
        m_FileName = fileName;
    if (m_FileName.empty()) {
        logText("ERROR CQDVM::Save : FileName is empty\n");
        return false;
    }
    platform::MemoryStream stream;
    {
        // The archive fills a memory stream and is flushed and destroyed before the bytes are
        // taken, so the file is touched only after serialising has finished.
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        Serialize(archive);
        archive.Flush();
    }
    if (!writeFileBytes(machineFilePath(m_FileName), stream.bytes())) {
        logText("ERROR CQDVM::Save : Write error!\n");
        return false;
    }
    return true;
}
