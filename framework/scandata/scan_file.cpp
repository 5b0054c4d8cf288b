// CQD_File: opening and mapping, the block walk, name and matrix blocks, factory and description record.
#include "framework/scandata/scan_file.h"
#include "platform/log.h"

#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_reference.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/stripe.h"
#include "platform/file_mapping.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <cstdio>
#include <cstring>

namespace {

// Opens a scan file, walks its tagged blocks and hands each payload to a virtual handler, and
// writes the same header and block forms back. Open maps an existing file and drops the plain file
// object. If mapping fails, ReadAt reads through the file object instead, so callers need not know
// which is in use. ReadHeader must run before ReadBlocks because both advance m_cursor, which the
// walk continues from. Writing goes through m_file, so it needs a created file or one opened
// without a mapping. The reference frame and the description record are kept apart from the block
// data.
constexpr char rwqMagic[] = "RWQ_____________";
constexpr char cwqMagic[] = "CWQ_____________";

void identity(double m[16])
{
    // In a 4 by 4 matrix stored flat, the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// UTF-16LE text up to its first zero character, never past `bytes`.
CQD_String wideText(const uint8_t* payload, size_t bytes)
{
    CQD_String text;
    // The test on i + 1 drops an odd last byte: with 5 bytes the loop reads the pairs at 0 and 2
    // and stops.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const char16_t c = char16_t(payload[i] | (payload[i + 1] << 8));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace

const platform::RuntimeClass CQD_File::runtimeClass("CQD_File", 4, true, &CQD_File::CreateObject, nullptr);

// m_matrix has no initializer in the class, so it must be set here. A file without a matrix block
// then keeps the identity.
CQD_File::CQD_File(void* const& owner) : m_owner(owner) { identity(m_matrix); }

CQD_File::~CQD_File()
{
    CloseView();
}

std::unique_ptr<platform::Object> CQD_File::CreateObject() { return std::make_unique<CQD_File>(); }
const platform::RuntimeClass* CQD_File::GetRuntimeClass() const { return &runtimeClass; }

// After a mapped opening m_file is gone, so the view alone must count as open.
bool CQD_File::IsOpen() const { return m_view || (m_file && m_file->isOpen()); }

uint64_t CQD_File::GetLength() const
{
    if (m_view)
        return m_fileSize;
    return m_file && m_file->isOpen() ? uint64_t(m_file->length()) : 0;
}

void CQD_File::SetMatrix(const double matrix[16]) { std::memcpy(m_matrix, matrix, sizeof m_matrix); }
void CQD_File::GetMatrix(double out[16]) const { std::memcpy(out, m_matrix, sizeof m_matrix); }
CQD_Box* CQD_File::GetBoundingBox() { return m_box.get(); }

std::unique_ptr<CQD_File> CQD_File::CreateFromFile(const CQD_String& path, void* owner, int kind)
{
    // A path with no file yet is a file about to be written, so the kind chooses the class. For an
    // existing file the kind is ignored and the first 16 bytes decide.
    if (!platform::fileExists(path)) {
        if (kind == kindRWQ)
            return std::make_unique<CQD_RWQFile>(path, owner);
        if (kind == kindCBQ)
            return std::make_unique<CQD_CBQFile>(path, owner);
        return nullptr;
    }
    platform::File file;
    platform::FileError error;
    if (!file.open(path, platform::File::modeRead, &error)) {
        platform::reportFileError(error);
        return nullptr;
    }
    char header[headerSize];
    const size_t got = file.read(header, headerSize);
    file.close();
    // A file shorter than a whole header is refused, even if its 16 magic bytes are there.
    if (got < headerSize)
        return nullptr;
    if (std::memcmp(header, rwqMagic, 16) == 0)
        return std::make_unique<CQD_RWQFile>(path, owner);
    // The CWQ magic is the one that leads to the CBQ class.
    if (std::memcmp(header, cwqMagic, 16) == 0)
        return std::make_unique<CQD_CBQFile>(path, owner);
    return nullptr;
}

bool CQD_File::IsValidFileName(const CQD_String& name)
{
    // Tests one name, not a path: a separator or drive colon makes it invalid. An empty name
    // passes.
    return name.find_first_of(u"\\/:*?\"<>|") == CQD_String::npos;
}

bool CQD_File::OpenPlatformFile(unsigned flags, platform::FileError* error, const char* debugLine)
{
    // Any earlier view or file is released first, so an object can be opened again, and a failed
    // opening leaves it closed.
    CloseView();
    m_file = std::make_unique<platform::File>();
    platform::FileError local;
    if (!m_file->open(m_path, flags, &local)) {
        if (local) {
            const platform::WideString reason = local.reason();
            platform::messageBox(
                nullptr,
                platform::withArguments(platform::trText("CQD_File", "The file %1 could not be opened: %2"),
                                        {m_path, reason}),
                u"", platform::MB_OK | platform::MB_ICONEXCLAMATION);
            // debugLine is used as the format string and receives the reason as UTF-8, so it needs
            // exactly one string placeholder.
            if (debugLine)
                platform::log(debugLine, platform::toUtf8(reason).c_str());
        }
        if (error)
            *error = local;
        m_file.reset();
        return false;
    }
    m_cursor = 0;
    // Sizes and offsets are kept in 32 bits, so a longer file counts as UINT32_MAX bytes and
    // nothing beyond that is read.
    m_fileSize = uint32_t(std::min<int64_t>(m_file->length(), UINT32_MAX));
    // Only a bare name such as "a.rwq" gets the current directory put before it, so the stored
    // path still holds if that directory changes later. A relative path with a folder part stays
    // as given.
    if (!platform::isAbsolutePath(m_path) && platform::folderOf(m_path).empty())
        m_path = platform::joinPath(platform::currentDirectory(), m_path);
    return true;
}

// Reading needs no write access: a read opening maps read-only. A caller that edits the file in
// place opens it with the write or read-write flag and gets a writable view.
bool CQD_File::Open(unsigned flags, platform::FileError* error)
{
    using F = platform::File;
    const bool create = flags & F::modeCreate;
    const bool writable = create || (flags & (F::modeWrite | F::modeReadWrite));
    // Both write flags are removed and replaced by read-write, because a writable mapping also has
    // to read the file.
    unsigned open = flags & ~unsigned(F::modeWrite | F::modeReadWrite);
    if (writable)
        open |= F::modeReadWrite;
    if (!OpenPlatformFile(open, error, nullptr))
        return false;
    // A new file has no header to read and nothing to map, so it stays on m_file, ready for
    // WriteHeader.
    if (create)
        return true;
    platform::FileError mapError;
    m_mapping = platform::FileMapping::map(*m_file, writable ? platform::FileMapping::Access::readWrite
                                                             : platform::FileMapping::Access::readOnly,
                                           &mapError);
    if (m_mapping) {
        m_view = m_mapping->data();
        m_viewReadOnly = !writable;
        // The size is taken again from the mapping, since ReadAt checks its bounds against
        // m_fileSize before copying from the view.
        m_fileSize = uint32_t(std::min<size_t>(m_mapping->size(), UINT32_MAX));
        m_file.reset();
    }
    uint8_t header[headerSize];
    if (!ReadHeader(header))
        return false;
    // The version is in the last two header bytes, low byte first: 4 and 1 give 4 + 256 = 260.
    m_version = uint16_t(header[18] | (header[19] << 8));
    return true;
}

bool CQD_File::ReadAt(uint64_t offset, void* data, size_t size)
{
    // The sum is made in 64 bits, so a 32-bit cursor near its limit cannot wrap round and pass the
    // test.
    if (offset + size > m_fileSize)
        return false;
    if (m_view) {
        std::memcpy(data, m_view + offset, size);
        return true;
    }
    if (!m_file || !m_file->isOpen() || m_file->seek(int64_t(offset), platform::File::begin) < 0)
        return false;
    // A short read fails without a message when the platform has no error to tell, as at the end
    // of the file.
    if (m_file->read(data, size) != size) {
        if (m_file->lastError())
            platform::reportFileError(m_file->lastError());
        return false;
    }
    return true;
}

bool CQD_File::ReadHeader(uint8_t header[headerSize])
{
    if (m_fileSize < headerSize || !ReadAt(0, header, headerSize))
        return false;
    // The header is read from offset 0, but the cursor is advanced, not set. It must still be 0
    // here, as OpenPlatformFile leaves it, for the walk to start at 20.
    m_cursor += headerSize;
    return true;
}

// Each turn reads a 6-byte block header, checks that the payload fits, and calls the handler for
// its tag. The walk ends at the end of the data, at an unusable header, or when a handler returns
// false.
bool CQD_File::ReadBlocks()
{
    bool wideSeen = false;
    std::vector<uint8_t> buffer;
    for (;;) {
        const uint64_t cursor = m_cursor;
        if (cursor + blockHeaderSize > m_fileSize)
            break;
        uint8_t head[blockHeaderSize];
        const bool got = ReadAt(cursor, head, blockHeaderSize);
        // The cursor passes the block header before the header is judged. A closing header of six
        // zero bytes at the very end therefore still leaves the cursor at the file size, and the
        // result is true.
        m_cursor = uint32_t(cursor + blockHeaderSize);
        if (!got)
            break;
        const uint16_t tag = uint16_t(head[0] | (head[1] << 8));
        uint32_t length;
        std::memcpy(&length, head + 2, 4);
        if (length == 0 || tag == 0 || tag > 254)
            break;
        // This check must come before the payload is used: a mapped payload is passed on by
        // pointer, with no later bounds test.
        if (uint64_t(m_cursor) + length > m_fileSize)
            break;
        const uint8_t* payload;
        if (m_view) {
            payload = m_view + m_cursor;
        } else {
            // The buffer is reused for the next block, so a handler must copy what it wants to
            // keep.
            buffer.resize(length);
            if (!ReadAt(m_cursor, buffer.data(), length))
                break;
            payload = buffer.data();
        }
        bool go = true;
        switch (tag) {
        case 1:
            // Once the wide name has been read, a narrow one no longer replaces it. In the order
            // WriteNameBlock uses, the narrow name comes first and tag 65 overwrites it.
            if (!wideSeen)
                go = OnNameBlock(length, payload, false);
            break;
        case 65:
            go = OnNameBlock(length, payload, true);
            wideSeen = true;
            break;
        case 12: go = OnMatrixBlock(length, payload); break;
        case 2: go = OnCBQHeaderBlock(length, payload); break;
        case 3: go = OnCBQStripeBlock(length, payload); break;
        case 53: go = OnPointsBlock(length, payload); break;
        case 54: go = OnFlagBlock(length, payload); break;
        case 4: go = OnCalibrationTextBlock(length, payload); break;
        case 50: go = OnRWQHeaderBlock(length, payload); break;
        case 51: go = OnCalibrationBlock(length, payload); break;
        case 52: go = OnRWQStripeBlock(length, payload); break;
        // An unknown tag is skipped and the walk goes on, while a known tag whose handler returns
        // false ends it.
        default: break;
        }
        // During the handler m_cursor is still the offset of its payload. It moves on even if the
        // handler stops the walk, so stopping at the last block still gives true.
        m_cursor += length;
        if (!go)
            break;
    }
    return m_cursor == m_fileSize;
}

bool CQD_File::OnNameBlock(uint32_t length, const uint8_t* payload, bool wide)
{
    if (length == 0 || !payload) {
        m_name.clear();
        return true;
    }
    // A zero second byte shows UTF-16 text stored under the narrow tag. The length must exceed 2
    // because a one-letter narrow name is also a letter and a zero: 'A' is written as 41 00.
    if (wide || (length > 2 && payload[1] == 0)) {
        m_name = wideText(payload, length);
        return true;
    }
    size_t n = 0;
    while (n < length && payload[n] != 0)
        ++n;
    m_name = platform::fromCodePage(std::string_view(reinterpret_cast<const char*>(payload), n));
    return true;
}

bool CQD_File::OnMatrixBlock(uint32_t length, const uint8_t* payload)
{
    // Sixteen doubles take 128 bytes; any other length ends the walk and leaves the matrix as it
    // was.
    if (length != 128)
        return false;
    std::memcpy(m_matrix, payload, 128);
    return true;
}

bool CQD_File::WriteBytes(const void* data, size_t size)
{
    if (!m_file || !m_file->isOpen())
        return false;
    if (!m_file->write(data, size)) {
        platform::reportFileError(m_file->lastError());
        return false;
    }
    return true;
}

bool CQD_File::WriteHeader(const uint8_t header[headerSize]) { return WriteBytes(header, headerSize); }

bool CQD_File::WriteBlockHeader(uint16_t tag, uint32_t length)
{
    // Both numbers go low byte first: tag 65 with length 6 becomes 41 00 06 00 00 00.
    uint8_t head[blockHeaderSize] = {uint8_t(tag), uint8_t(tag >> 8), uint8_t(length), uint8_t(length >> 8),
                                     uint8_t(length >> 16), uint8_t(length >> 24)};
    return WriteBytes(head, blockHeaderSize);
}

// Stores the name twice, narrow and UTF-16, each with its closing zero. "AB" gives a tag 1 block
// of 3 bytes and a tag 65 block of 6. An empty name writes no block.
bool CQD_File::WriteNameBlock(const CQD_String& name)
{
    if (name.empty())
        return true;
    std::string narrow = platform::toCodePage(name);
    // The code page may give more or fewer bytes than there are characters, so the text is cut or
    // zero-filled to one byte each. The wide block keeps the full name.
    narrow.resize(name.size()); // n bytes, then the zero
    narrow.push_back('\0');
    bool ok = true;
    WriteBlockHeader(1, uint32_t(narrow.size()));
    ok = WriteBytes(narrow.data(), narrow.size()) && ok;
    std::vector<uint8_t> wide;
    wide.reserve(2 * (name.size() + 1));
    for (char16_t c : name) {
        wide.push_back(uint8_t(c));
        wide.push_back(uint8_t(c >> 8));
    }
    wide.push_back(0);
    wide.push_back(0);
    WriteBlockHeader(65, uint32_t(wide.size()));
    ok = WriteBytes(wide.data(), wide.size()) && ok;
    return ok;
}

bool CQD_File::WriteMatrixBlock(const double matrix[16])
{
    // The matrix is stored before writing, so the object holds the new one even when the write
    // fails.
    SetMatrix(matrix);
    if (!WriteBlockHeader(12, 128))
        return false;
    return WriteBytes(m_matrix, 128);
}

void CQD_File::CloseView()
{
    if (m_view || m_mapping) {
        // The mapping owns the memory behind m_view, so the pointer is cleared along with it.
        m_mapping.reset();
        m_view = nullptr;
        m_viewReadOnly = true;
    } else if (m_file) {
        m_file->close();
    }
    m_file.reset();
}

void CQD_File::MapReadOnly()
{
    if (!m_file || !m_file->isOpen())
        return;
    // Unlike Open, this keeps m_file beside the view. If mapping fails, m_view is null and ReadAt
    // goes on with the file.
    m_mapping = platform::FileMapping::map(*m_file, platform::FileMapping::Access::readOnly);
    m_view = m_mapping ? m_mapping->data() : nullptr;
    m_viewReadOnly = true;
}

bool CQD_File::DeleteReference()
{
    // Only the frame goes; the name, box and stripes stay as they are, unlike in SetReference with
    // null.
    m_reference.reset();
    return false;
}

// Attaches, replaces or removes the frame, keeping its own copy. The change code is 0 for no
// change in name or matrix, 1 for the matrix alone, 2 for the name alone, and 3 for both or for a
// frame attached or removed. True means the stripes were told and the box was dropped.
bool CQD_File::SetReference(const CQD_Reference* reference, int* changeCode, bool leaveStripes)
{
    int code = 0;
    bool attachedOrRemoved = false;
    // The text after the first line feed is the frame's name. Cutting before appending keeps it
    // from piling up: "Scan\nA" with frame B becomes "Scan\nB".
    auto cutName = [this] {
        const size_t lf = m_name.find(u'\n');
        if (lf != CQD_String::npos)
            m_name.resize(lf);
    };
    if (reference) {
        if (m_reference && *m_reference == *reference) {
            cutName();
            m_name += u'\n';
            m_name += reference->name;
            if (changeCode)
                *changeCode = 0;
            return false;
        }
        if (m_reference) {
            // Starts from the name alone, then corrects by the matrix: A to B with the same matrix
            // stays 2, with another matrix becomes 3.
            code = (m_reference->name == reference->name) ? 1 : 2;
            const bool sameMatrix = static_cast<const CQD_Matrix&>(*m_reference) == *reference;
            if (sameMatrix && code == 1)
                code = 0;
            else if (!sameMatrix && code == 2)
                code = 3;
            *m_reference = *reference;
            cutName();
            m_name += u'\n';
            m_name += reference->name;
        } else {
            code = 3;
            attachedOrRemoved = true;
            m_reference = std::make_unique<CQD_Reference>(*reference);
            if (!m_name.empty()) {
                m_name += u" & ";
                m_name += reference->name;
            } else {
                m_name = u"\n" + reference->name;
            }
        }
    } else {
        const bool had = m_reference != nullptr;
        if (had) {
            m_reference.reset();
            code = 3;
        }
        cutName();
        if (changeCode)
            *changeCode = code;
        if (!had)
            return false;
        attachedOrRemoved = true;
    }
    if (changeCode)
        *changeCode = code;
    // leaveStripes counts only when a frame is attached or removed; a replaced frame always
    // reaches the stripes.
    if (attachedOrRemoved && leaveStripes)
        return false;
    // The stripes get null after a removal. Their boxes and the file's own depend on the frame, so
    // both must be dropped together.
    if (m_stripes)
        for (size_t i = 0; i < m_stripes->GetSize(); ++i)
            if (CQD_Stripe* stripe = m_stripes->GetStripe(i))
                stripe->OnReferenceChanged(m_reference.get());
    m_box.reset();
    return true;
}

void CQD_File::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(4);
        archive.WriteU32(m_colour);
        archive.WriteString(m_path);
        archive.WriteU32(m_flagWord);
        archive.WriteI32(m_displayFlag);
        archive.WriteString(m_name);
        archive.WriteObject(m_reference.get());
        return;
    }
    const uint16_t version = archive.ReadU16();
    // The layout of an unknown version cannot be followed, so nothing more is read, and the empty
    // path marks the failed record.
    if (version < 1 || version > 4) {
        m_path.clear();
        return;
    }
    m_colour = archive.ReadU32();
    m_path = archive.ReadString();
    m_flagWord = archive.ReadU32();
    if (version == 1) {
        // The object must be read, though unused, because the display flag follows it in the
        // archive.
        archive.ReadObjectOf<CQD_Reference>(); // an old frame, read and dropped
        m_displayFlag = archive.ReadI32();
        return;
    }
    m_displayFlag = archive.ReadI32();
    // Version 3 added the name and version 4 the frame. For older records these members keep their
    // present values.
    if (version >= 3)
        m_name = archive.ReadString();
    if (version >= 4)
        m_reference = archive.ReadObjectOf<CQD_Reference>();
}
