// CQD_File: the scan-file base: 20-byte header, block walk, name and matrix blocks, description record.
#pragma once

#include "framework/geometry/qd_string.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <cstdint>
#include <memory>

// Holds the state and the virtual hooks that the concrete scan-file classes build on. Open fills
// the view or file, size and version, and ReadBlocks then calls the protected handlers, which a
// derived class overrides for the blocks it understands. Reading, writing and closing share one
// cursor, one size and one path. The owner is only observed, while the frame, stripes, box, file
// and mapping are owned.
class CQD_Box;
class CQD_ListStripe;
class CQD_Reference;
namespace platform {
class FileMapping;
}

class CQD_File : public platform::Object {
public:
    enum Kind { kindRWQ = 0, kindCBQ = 1 };
    static constexpr size_t headerSize = 20;
    // Two bytes of tag and four of payload length; the length does not count these six bytes.
    static constexpr uint32_t blockHeaderSize = 6;

    explicit CQD_File(void* const& owner = nullptr);
    // Defined in the source file because the unique_ptr members point to types that are only
    // declared here, and deleting them needs the full types.
    ~CQD_File() override;
    // A copy would share m_view with an object that may unmap it, so copying is ruled out.
    CQD_File(const CQD_File&) = delete;
    CQD_File& operator=(const CQD_File&) = delete;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;
    // The description record (colour, path, flags, name, reference frame).
    void Serialize(platform::Archive& archive) override;

    // The object that fits the file at `path` (unopened), or null.
    static std::unique_ptr<CQD_File> CreateFromFile(const CQD_String& path, void* owner, int kind);
    static bool IsValidFileName(const CQD_String& name);

    virtual bool Open(unsigned flags, platform::FileError* error = nullptr);
    bool ReadHeader(uint8_t header[headerSize]);
    // True when the cursor ends exactly at the file size. It does not say that every block was
    // understood.
    bool ReadBlocks();
    bool WriteHeader(const uint8_t header[headerSize]);
    bool WriteBlockHeader(uint16_t tag, uint32_t length);
    bool WriteNameBlock(const CQD_String& name);
    bool WriteMatrixBlock(const double matrix[16]);
    // Writes bytes at the current position; a platform error is reported and gives false.
    bool WriteBytes(const void* data, size_t size);
    void CloseView();
    void MapReadOnly();
    // False for an open file that is read through m_file; IsOpen covers both cases.
    bool IsMapped() const { return m_view != nullptr; }
    bool IsOpen() const;

    CQD_String GetFileName() const { return m_path; }
    uint64_t GetLength() const;
    void SetName2(const CQD_String& name) { m_name = name; }
    CQD_String GetName2() const { return m_name; }
    void SetMatrix(const double matrix[16]);
    // Points into this object: it follows later SetMatrix calls and must not outlive the file.
    const double* GetMatrixPtr() const { return m_matrix; }
    void GetMatrix(double out[16]) const;
    // For an owner that goes away before the file; only the pointer is forgotten.
    void ClearOwner() { m_owner = nullptr; }
    void* GetOwner() const { return m_owner; }
    // Gives direct access to the member, so a change through the pointer needs no setter call.
    uint32_t* GetFlagWordPtr() { return &m_flagWord; }
    int32_t* GetDisplayFlagPtr() { return &m_displayFlag; }
    void SetFlagWord(uint32_t value) { m_flagWord = value; }
    void SetDisplayFlag(int32_t value) { m_displayFlag = value; }
    void SetModified(uint8_t value) { m_modified = value; }
    uint8_t GetFlagByte() const { return m_flagByte; }
    const uint8_t* GetView() const { return m_view; }
    void SetPath(const CQD_String& path) { m_path = path; }
    CQD_ListStripe* GetStripeList() const { return m_stripes.get(); }
    // The base returns the cached box without computing one, so it may be null, as it is after a
    // frame change.
    virtual CQD_Box* GetBoundingBox();
    uint32_t* GetColorPtr() { return &m_colour; }
    void SetColor(uint32_t colour) { m_colour = colour; }
    uint16_t* GetVersionPtr() { return &m_version; }
    uint16_t GetVersion() const { return m_version; }
    uint32_t GetCursor() const { return m_cursor; }
    bool DeleteReference();
    bool SetReference(const CQD_Reference* reference, int* changeCode, bool leaveStripes);
    CQD_Reference* GetReference() const { return m_reference.get(); }
    virtual bool RevertToBackup() { return true; }

protected:
    virtual bool OnNameBlock(uint32_t length, const uint8_t* payload, bool wide);
    virtual bool OnMatrixBlock(uint32_t length, const uint8_t* payload);
    // These defaults return false, which ends the walk. A derived class that wants to pass over
    // such a block must override its handler and return true.
    virtual bool OnCBQHeaderBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnCBQStripeBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnPointsBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnFlagBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnCalibrationTextBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnRWQHeaderBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnCalibrationBlock(uint32_t, const uint8_t*) { return false; }
    virtual bool OnRWQStripeBlock(uint32_t, const uint8_t*) { return false; }

    // Opens the platform file at the path; shows the open-failure box.
    bool OpenPlatformFile(unsigned flags, platform::FileError* error, const char* debugLine);
    // Reads `size` bytes at `offset` of the open file or the view; false when any is missing.
    bool ReadAt(uint64_t offset, void* data, size_t size);
    bool IsReadOnlyView() const { return m_viewReadOnly; }
    // Null for a read-only view and when nothing is mapped, so test the result before editing in
    // place.
    uint8_t* WritableView() const { return m_viewReadOnly ? nullptr : m_view; }

    uint32_t m_colour = 0xA08C78;
    int32_t m_displayFlag = 1;
    uint8_t m_modified = 0;
    CQD_String m_name;
    void* m_owner = nullptr;
    std::unique_ptr<CQD_Reference> m_reference;
    // At most UINT32_MAX; ReadAt refuses anything that reaches past it.
    uint32_t m_fileSize = 0;
    CQD_String m_path;
    std::unique_ptr<CQD_ListStripe> m_stripes;
    // Offset of the next block: 0 after opening, 20 once the header is read.
    uint32_t m_cursor = 0;
    uint16_t m_version = 0;
    std::unique_ptr<CQD_Box> m_box;
    uint32_t m_flagWord = 0;
    // Set by the constructor, as it has no initializer here.
    double m_matrix[16];
    uint8_t m_flagByte = 0;
    // After Open normally only the mapping is held, after creating only the file, and after
    // MapReadOnly both.
    std::unique_ptr<platform::File> m_file;
    std::unique_ptr<platform::FileMapping> m_mapping;
    // Belongs to m_mapping and is valid only as long as that is.
    uint8_t* m_view = nullptr;
    bool m_viewReadOnly = true;
};
