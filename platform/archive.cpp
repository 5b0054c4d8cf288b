// Archive byte form, the run-time class registry and the memory and file streams.
#include "platform/archive.h"

#include "platform/text.h"

#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Turns numbers, strings, counts and objects into little-endian bytes and back. Typed reads and
// writes go through ReadBytes and WriteBytes, which check the archive's mode before they touch the
// ByteStream. Writer and reader number classes and objects in one shared sequence, and the number
// of a new entry is not stored, so both sides must take indexes in the same order: a new class,
// then the object, then whatever its Serialize nests. RuntimeClass constructors fill a
// process-wide registry, where ReadObject looks up a stored class name to find the factory.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Ceiling for nextIndex; it keeps bit 31 of an index clear, which kBigClassTag needs as the class
// flag.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
// Objects nest through Serialize; a hostile file must not exhaust the stack.
constexpr int kMaxNesting = 256;
// Long strings are read piecewise, so a huge length prefix fails at the end of the data
// instead of allocating what the prefix claims.
constexpr size_t kStringChunk = 1 << 16;

// Maps names to records it does not own, so a record must outlive the lookups that can return it.
struct Registry {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, const RuntimeClass*, std::less<>> classes;
};

// A function-local static is built on first use, so static RuntimeClass records in other source
// files can register whatever the order of static initialization.
Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

RuntimeClass::RuntimeClass(const char* name_, uint16_t schema_, bool versionable_, Factory factory_,
                           const RuntimeClass* base_)
    : name(name_), schema(schema_), versionable(versionable_), factory(factory_), base(base_)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // emplace does not overwrite: if two records share a name, the first one constructed stays
    // registered.
    r.classes.emplace(name, this);
}

// Walks the base chain starting with this class itself, so a class counts as derived from itself.
// Records are compared by address, not by name, and a null argument gives false.
bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const
{
    for (const RuntimeClass* c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

const RuntimeClass* RuntimeClass::FromName(std::string_view name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second;
}

// The root record has no factory: a plain Object is never read back.
const RuntimeClass Object::runtimeClass("CObject", 0xFFFF, false, nullptr, nullptr);

const RuntimeClass* Object::GetRuntimeClass() const
{
    return &runtimeClass;
}

void Object::Serialize(Archive&) {}

// Copies the bytes, so the caller's buffer need not outlive the stream.
MemoryStream::MemoryStream(const void* data, size_t size)
    : m_bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
}

size_t MemoryStream::read(void* data, size_t size)
{
    // The position never passes the end of the buffer, so the subtraction cannot wrap; at the end
    // n is 0.
    const size_t n = std::min(size, m_bytes.size() - m_position);
    if (n)
        std::memcpy(data, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

// Appends at the end whatever the read position was, then moves the position there, so a read
// right after a write returns 0 bytes.
void MemoryStream::write(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    m_position = m_bytes.size();
}

// A failed open leaves m_file null: reads then return 0, writes throw and flush does nothing.
FileStream::FileStream(const std::string& path, bool forWriting)
    : m_file(std::fopen(path.c_str(), forWriting ? "wb" : "rb")), m_owned(true)
{
}

FileStream::~FileStream()
{
    if (m_owned && m_file)
        std::fclose(m_file);
}

// A read error looks the same as the end of the file here: a short count, which Archive::ReadBytes
// reports as EndOfFile.
size_t FileStream::read(void* data, size_t size)
{
    return m_file ? std::fread(data, 1, size, m_file) : 0;
}

void FileStream::write(const void* data, size_t size)
{
    if (!m_file || std::fwrite(data, 1, size, m_file) != size)
        throw ArchiveException(ArchiveException::Cause::Generic, "archive: file write failed");
}

// fwrite may only have filled the stdio buffer, so a full disk can first show up here.
void FileStream::flush()
{
    if (m_file && std::fflush(m_file) != 0)
        throw ArchiveException(ArchiveException::Cause::Generic, "archive: file write failed");
}

Archive::Archive(Mode mode, ByteStream& stream) : m_mode(mode), m_stream(stream)
{
    // Keeps m_loadMap.size() equal to m_mapCount, which starts at 1, so that an index addresses
    // its own entry.
    m_loadMap.push_back({nullptr, 0}); // index 0 is the null object
}

Archive::~Archive()
{
    if (IsStoring()) {
        // An exception leaving a destructor would end the program, so a failed flush is swallowed
        // here.
        try {
            m_stream.flush();
        } catch (const ArchiveException&) {
            // Callers that care about the last write call Flush themselves.
        }
    }
}

void Archive::Flush()
{
    if (IsStoring())
        m_stream.flush();
}

void Archive::requireStoring() const
{
    if (!IsStoring())
        throw ArchiveException(ArchiveException::Cause::ReadOnly, "archive: writing to a loading archive");
}

void Archive::requireLoading() const
{
    if (!IsLoading())
        throw ArchiveException(ArchiveException::Cause::WriteOnly, "archive: reading from a storing archive");
}

void Archive::WriteBytes(const void* data, size_t size)
{
    requireStoring();
    if (size)
        m_stream.write(data, size);
}

// On a short read the bytes already taken from the stream are not put back, so the archive cannot
// resume at the same place after EndOfFile.
void Archive::ReadBytes(void* data, size_t size)
{
    requireLoading();
    if (size && m_stream.read(data, size) != size)
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "archive: unexpected end of data");
}

// Shifts rather than a memory copy make the byte order independent of the host: 0x1234 is written
// as 34 12.
void Archive::WriteU16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    WriteBytes(b, 2);
}

void Archive::WriteU32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    WriteBytes(b, 4);
}

void Archive::WriteU64(uint64_t v)
{
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(v >> (8 * i));
    WriteBytes(b, 8);
}

void Archive::WriteFloat(float v)
{
    // Copies the bit pattern without a numeric conversion, so NaNs and negative zero keep their
    // bits.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void Archive::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteU64(bits);
}

uint8_t Archive::ReadU8()
{
    uint8_t v;
    ReadBytes(&v, 1);
    return v;
}

uint16_t Archive::ReadU16()
{
    uint8_t b[2];
    ReadBytes(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t Archive::ReadU32()
{
    uint8_t b[4];
    ReadBytes(b, 4);
    // Bytes are widened before the shift, since b[3] << 24 computed as int could run into the sign
    // bit.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint64_t Archive::ReadU64()
{
    uint8_t b[8];
    ReadBytes(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

float Archive::ReadFloat()
{
    const uint32_t bits = ReadU32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double Archive::ReadDouble()
{
    const uint64_t bits = ReadU64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The length prefix counts UTF-16 units, not bytes, and an all-ones field means that a wider one
// follows. A length of 300 (0x012C) gives FF, FE FF, FF, 2C 01 and then 600 bytes of text.
void Archive::WriteString(std::u16string_view text)
{
    const uint64_t n = text.size();
    WriteU8(0xFF);
    WriteU16(0xFFFE);
    if (n < 0xFF) {
        WriteU8(uint8_t(n));
    } else {
        WriteU8(0xFF);
        // 0xFFFE is excluded as well as 0xFFFF, because the reader takes it for the Unicode marker
        // in this position; a length of 65534 therefore uses the 32-bit field.
        if (n < 0xFFFE) {
            WriteU16(uint16_t(n));
        } else {
            WriteU16(0xFFFF);
            if (n < 0xFFFFFFFFu) {
                WriteU32(uint32_t(n));
            } else {
                WriteU32(0xFFFFFFFFu);
                WriteU64(n);
            }
        }
    }
    std::vector<uint8_t> bytes(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = uint8_t(text[i]);
        bytes[2 * i + 1] = uint8_t(text[i] >> 8);
    }
    WriteBytes(bytes.data(), bytes.size());
}

std::u16string Archive::ReadString()
{
    bool wide = false;
    uint64_t length = ReadU8();
    if (length == 0xFF) {
        uint16_t w = ReadU16();
        if (w == 0xFFFE) { // the Unicode marker; the length prefix starts over
            wide = true;
            length = ReadU8();
            // w still holds the marker here, so the 16-bit length must replace it before the
            // shared code below looks at it.
            if (length == 0xFF)
                w = ReadU16();
        }
        // Both forms meet here: w is the 16-bit length field, read after the marker for wide text
        // or in its place for 8-bit text.
        if (length == 0xFF) {
            if (w < 0xFFFF) {
                length = w;
            } else {
                const uint32_t d = ReadU32();
                length = d < 0xFFFFFFFFu ? d : ReadU64();
            }
        }
    }

    std::u16string text;
    std::vector<uint8_t> chunk;
    uint64_t remaining = length;
    while (remaining > 0) {
        const size_t units = size_t(std::min<uint64_t>(remaining, kStringChunk));
        chunk.resize(wide ? units * 2 : units);
        ReadBytes(chunk.data(), chunk.size());
        if (wide) {
            for (size_t i = 0; i < units; ++i)
                text += char16_t(chunk[2 * i] | (chunk[2 * i + 1] << 8));
        } else {
            text += fromCodePage(std::string_view(reinterpret_cast<const char*>(chunk.data()), units));
        }
        remaining -= units;
    }
    return text;
}

// 0xFFFF is the escape value, so a count of exactly 65535 already takes the long form: FF FF, then
// FF FF 00 00.
void Archive::WriteCount(uint64_t count)
{
    if (count < 0xFFFF) {
        WriteU16(uint16_t(count));
    } else if (count <= 0xFFFFFFFFu) {
        WriteU16(0xFFFF);
        WriteU32(uint32_t(count));
    } else {
        throw ArchiveException(ArchiveException::Cause::Generic, "archive: count beyond 32 bits");
    }
}

uint32_t Archive::ReadCount()
{
    const uint16_t w = ReadU16();
    return w != 0xFFFF ? w : ReadU32();
}

// Hands out the next index of the shared sequence. When loading, each call must be paired with one
// push_back on m_loadMap, or later references would resolve to the wrong entry.
uint32_t Archive::nextIndex()
{
    if (m_mapCount >= kMaxMapCount)
        throw ArchiveException(ArchiveException::Cause::BadIndex, "archive: too many objects");
    return m_mapCount++;
}

// Class 5 becomes 0x8005 and object 5 becomes 0x0005. Index 0x7FFF needs the long form, because it
// is the escape itself and with the class bit set would read as kNewClassTag.
void Archive::writeIndex(uint32_t index, bool isClass)
{
    if (index < kBigObjectTag) {
        WriteU16(uint16_t(isClass ? (kClassTag | index) : index));
    } else {
        WriteU16(kBigObjectTag);
        WriteU32(isClass ? (kBigClassTag | index) : index);
    }
}

void Archive::writeClass(const RuntimeClass* cls)
{
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        writeIndex(it->second, true);
        return;
    }
    const size_t length = std::strlen(cls->name);
    if (length > 0xFFFF)
        throw ArchiveException(ArchiveException::Cause::Generic, "archive: class name too long");
    WriteU16(kNewClassTag);
    WriteU16(cls->schema);
    WriteU16(uint16_t(length));
    WriteBytes(cls->name, length);
    // Numbered before the object that follows it, as in ReadObject.
    m_storeMap[cls] = nextIndex();
}

// Objects are recognized by address, so they must stay alive and in place until storing is done;
// another object at a reused address would be written as a reference to the first. Null takes no
// index.
void Archive::WriteObject(const Object* object)
{
    requireStoring();
    if (!object) {
        WriteU16(kNullTag);
        return;
    }
    auto it = m_storeMap.find(object);
    if (it != m_storeMap.end()) {
        writeIndex(it->second, false);
        return;
    }
    writeClass(object->GetRuntimeClass());
    // Registered before Serialize runs, so a pointer back to this object from inside becomes a
    // reference instead of endless recursion.
    m_storeMap[object] = nextIndex();
    // Serialize is not const on the original platform either; storing does not change the object.
    const_cast<Object*>(object)->Serialize(*this);
}

// Reads the tag, settles the class and stored schema, checks them, then creates the object and
// lets its Serialize read the fields. In a fresh archive the first object's class gets index 1 and
// the object 2; a second object of that class arrives as tag 0x8001 and gets 3.
std::unique_ptr<Object> Archive::ReadObject(const RuntimeClass* expected)
{
    requireLoading();
    const uint16_t tag = ReadU16();
    const RuntimeClass* cls = nullptr;
    uint16_t schema = 0;
    if (tag == kNewClassTag) {
        schema = ReadU16();
        const uint16_t length = ReadU16();
        std::string name(length, '\0');
        ReadBytes(name.data(), length);
        cls = RuntimeClass::FromName(name);
        if (!cls || !cls->factory)
            throw ArchiveException(ArchiveException::Cause::BadClass, "archive: unknown class " + name);
        if (!cls->versionable && schema != cls->schema)
            throw ArchiveException(ArchiveException::Cause::BadSchema, "archive: bad schema for " + name);
        nextIndex();
        m_loadMap.push_back({cls, schema});
    } else {
        // Brings the short form to the 32-bit layout by moving the class bit from bit 15 to bit
        // 31: 0x8005 becomes 0x80000005.
        const uint32_t obTag = tag == kBigObjectTag ? ReadU32() : ((uint32_t(tag & kClassTag) << 16) | (tag & ~kClassTag));
        if (obTag & kBigClassTag) {
            const uint32_t index = obTag & ~kBigClassTag;
            // An entry with a null cls belongs to an object, so a class reference to it is
            // refused.
            if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].cls)
                throw ArchiveException(ArchiveException::Cause::BadIndex, "archive: bad class reference");
            cls = m_loadMap[index].cls;
            schema = m_loadMap[index].schema;
        } else if (obTag == 0) {
            return nullptr;
        } else {
            throw ArchiveException(ArchiveException::Cause::BadIndex,
                                   obTag < m_loadMap.size() && !m_loadMap[obTag].cls
                                       ? "archive: object read twice"
                                       : "archive: bad object reference");
        }
    }
    if (expected && !cls->IsDerivedFrom(expected))
        throw ArchiveException(ArchiveException::Cause::BadClass,
                               std::string("archive: ") + cls->name + " is not a " + expected->name);
    if (m_nesting >= kMaxNesting)
        throw ArchiveException(ArchiveException::Cause::Generic, "archive: objects nested too deeply");

    std::unique_ptr<Object> object = cls->CreateObject();
    nextIndex();
    // The object's slot is taken before its Serialize, matching WriteObject, so nested objects get
    // higher indexes.
    m_loadMap.push_back({nullptr, 0});
    // Nested reads overwrite the schema, so the outer object's value is put back on both ways out
    // and GetObjectSchema stays right for fields read after a nested object.
    const uint16_t outerSchema = m_objectSchema;
    m_objectSchema = schema;
    ++m_nesting;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_nesting;
        m_objectSchema = outerSchema;
        throw;
    }
    --m_nesting;
    m_objectSchema = outerSchema;
    return object;
}

} // namespace platform
