// Binary archive with the original platform's byte form: numbers, strings, counts and objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Archive;
class Object;

// The archive's failures; they stay inside our own C++ code and never cross a C interface.
class ArchiveException : public std::runtime_error {
public:
    enum class Cause {
        Generic,
        ReadOnly,  // writing to a loading archive
        EndOfFile, // reading past the end of the data
        WriteOnly, // reading from a storing archive
        BadIndex,  // an object or class reference that names nothing readable
        BadClass,  // an unknown class, or one that is not the class expected
        BadSchema, // a stored schema that a class without versioning does not accept
    };
    ArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// Run-time class record of a persistent class: name, schema, factory and base.
// Records are static objects; constructing one enters it in the process-wide registry.
struct RuntimeClass {
    using Factory = std::unique_ptr<Object> (*)();

    RuntimeClass(const char* name, uint16_t schema, bool versionable, Factory factory, const RuntimeClass* base);
    RuntimeClass(const RuntimeClass&) = delete;
    RuntimeClass& operator=(const RuntimeClass&) = delete;

    bool IsDerivedFrom(const RuntimeClass* other) const;
    std::unique_ptr<Object> CreateObject() const { return factory ? factory() : nullptr; }
    // The registered class of that name, or null.
    static const RuntimeClass* FromName(std::string_view name);

    const char* const name;
    const uint16_t schema;
    const bool versionable; // loading accepts any stored schema and leaves the check to Serialize
    const Factory factory;
    const RuntimeClass* const base;
};

// The serialisable object base of persistent classes.
class Object {
public:
    virtual ~Object() = default;
    virtual const RuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(Archive& archive);
    bool IsKindOf(const RuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const RuntimeClass runtimeClass;
};

// Where an archive's bytes come from or go to.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Reads up to size bytes; returns how many were read (fewer only at the end).
    virtual size_t read(void* data, size_t size) = 0;
    // Writes all bytes or throws.
    virtual void write(const void* data, size_t size) = 0;
    virtual void flush() {}
};

// Growing memory buffer (storing) or a view of given bytes (loading).
class MemoryStream : public ByteStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    MemoryStream(const void* data, size_t size);

    size_t read(void* data, size_t size) override;
    void write(const void* data, size_t size) override;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t position() const { return m_position; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// An open C stdio file; owned when opened by path.
class FileStream : public ByteStream {
public:
    explicit FileStream(std::FILE* file) : m_file(file) {}
    // Opens the file for reading ("rb") or writing ("wb"); isOpen() tells whether it worked.
    FileStream(const std::string& path, bool forWriting);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    size_t read(void* data, size_t size) override;
    void write(const void* data, size_t size) override;
    void flush() override;

private:
    std::FILE* m_file;
    bool m_owned = false;
};

class Archive {
public:
    enum class Mode { Store, Load };

    // The stream is observed, not owned; it must outlive the archive.
    Archive(Mode mode, ByteStream& stream);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_mode == Mode::Store; }
    bool IsLoading() const { return m_mode == Mode::Load; }
    void Flush();

    void WriteBytes(const void* data, size_t size);
    // Reads exactly size bytes or throws EndOfFile.
    void ReadBytes(void* data, size_t size);

    // Little-endian numbers, no padding.
    void WriteU8(uint8_t v) { WriteBytes(&v, 1); }
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteU64(uint64_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    uint64_t ReadU64();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadFloat();
    double ReadDouble();

    // The platform string form: 0xFF 0xFFFE, the growing length prefix, UTF-16 code units.
    void WriteString(std::u16string_view text);
    // Accepts the marked UTF-16 form and the unmarked 8-bit (code page) form.
    std::u16string ReadString();

    // Element counts: 16 bits, or 0xFFFF and 32 bits.
    void WriteCount(uint64_t count);
    uint32_t ReadCount();

    // The object form: null, a new class record, a class reference or an object reference.
    void WriteObject(const Object* object);
    // Reads an object of the expected class (or one derived from it; null expects any class).
    // A null object gives null. The caller owns what is returned; a reference to an object
    // read earlier in this archive is refused (BadIndex), since it would have two owners.
    std::unique_ptr<Object> ReadObject(const RuntimeClass* expected);
    template <class T> std::unique_ptr<T> ReadObjectOf()
    {
        std::unique_ptr<Object> object = ReadObject(&T::runtimeClass);
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }
    // Schema stored with the class of the object being read; valid inside its Serialize.
    uint16_t GetObjectSchema() const { return m_objectSchema; }

private:
    void requireStoring() const;
    void requireLoading() const;
    void writeClass(const RuntimeClass* cls);
    void writeIndex(uint32_t index, bool isClass);
    uint32_t nextIndex();

    struct LoadedEntry {
        const RuntimeClass* cls; // non-null for a class record
        uint16_t schema;
    };

    Mode m_mode;
    ByteStream& m_stream;
    uint32_t m_mapCount = 1; // classes and objects share one index sequence from 1
    std::unordered_map<const void*, uint32_t> m_storeMap;
    std::vector<LoadedEntry> m_loadMap; // index 0 unused
    uint16_t m_objectSchema = 0xFFFF;
    int m_nesting = 0;
};

} // namespace platform
