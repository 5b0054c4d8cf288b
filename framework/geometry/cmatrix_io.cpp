// CMatrix text, comma-separated files, the variant exchange and the archive form.
#include "framework/geometry/cmatrix.h"
#include "platform/log.h"

#include "framework/geometry/qd_variant.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kMagic1 = 0x434D6174;
constexpr uint32_t kMagic2 = 0x72697843;
// Elements are read in pieces, so a size claimed beyond the data fails at its end.
constexpr size_t kReadChunk = 1 << 16;
// 2 GiB of elements: beyond it a comma-separated file is refused.
constexpr size_t kMaxCsvElements = size_t(1) << 28;

// The matrix's own texts for the file errors that have one (English, shown in the interface
// language); the others show nothing.
const char* fileErrorText(platform::FileError::Cause cause)
{
    using C = platform::FileError;
    switch (cause) {
    case C::generic: return QD_UI_TEXT_NOOP("CMatrix", "Generic exception (unknown error)");
    case C::badPath: return QD_UI_TEXT_NOOP("CMatrix", "Bad file path");
    case C::tooManyOpenFiles: return QD_UI_TEXT_NOOP("CMatrix", "Too many files are open");
    case C::accessDenied: return QD_UI_TEXT_NOOP("CMatrix", "Access denied");
    case C::invalidFile: return QD_UI_TEXT_NOOP("CMatrix", "Invalid file or name");
    case C::directoryFull: return QD_UI_TEXT_NOOP("CMatrix", "The destination directory is full");
    case C::badSeek: return QD_UI_TEXT_NOOP("CMatrix", "Bad seek on file");
    case C::hardIO: return QD_UI_TEXT_NOOP("CMatrix", "Hardware IO error");
    case C::sharingViolation: return QD_UI_TEXT_NOOP("CMatrix", "File sharing violation");
    case C::lockViolation: return QD_UI_TEXT_NOOP("CMatrix", "File locking violation");
    case C::diskFull: return QD_UI_TEXT_NOOP("CMatrix", "The destination disk is full");
    default: return nullptr;
    }
}

void reportReadError(int error, const std::string& path)
{
    const platform::FileError e = platform::FileError::fromErrno(error, platform::fromUtf8(path));
    if (const char* text = fileErrorText(e.cause))
        platform::messageBox(nullptr, platform::trText("CMatrix", text), u"", platform::MB_OK);
}

// The writer shows the platform's own description, for the same kinds of error.
void reportWriteError(int error, const std::string& path)
{
    const platform::FileError e = platform::FileError::fromErrno(error, platform::fromUtf8(path));
    if (fileErrorText(e.cause))
        platform::reportFileError(e);
}

// Skips separators, then takes the text up to the next one. Returns where the field ended.
size_t nextCsvField(const std::u16string& line, std::u16string& field, size_t start, char16_t separator)
{
    if (start >= line.size()) {
        field.clear();
        return line.size();
    }
    while (start < line.size() && line[start] == separator)
        ++start;
    const size_t end = line.find(separator, start);
    if (start < line.size() && end != std::u16string::npos) {
        field = line.substr(start, end - start);
        return end;
    }
    field = start < line.size() ? line.substr(start) : std::u16string();
    return line.size();
}

// Files are 8-bit text in the code page; files written by the original platform's writer,
// UTF-16 little-endian without a mark, are recognised by their zero high bytes and read too.
std::u16string decodeText(const std::string& bytes)
{
    const bool utf16 = bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0;
    if (!utf16)
        return platform::fromCodePage(bytes);
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    return text;
}

// Splits at CR, LF, CR LF or LF CR; NUL characters add nothing.
std::vector<std::u16string> splitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r') {
            const char16_t ahead = i + 1 < text.size() ? text[i + 1] : 0;
            if ((c == u'\n' && ahead == u'\r') || (c == u'\r' && ahead == u'\n'))
                ++i;
            lines.push_back(line);
            line.clear();
        } else if (c != 0) {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

double fieldValue(const std::u16string& field)
{
    std::string ascii;
    for (char16_t c : field)
        ascii += c < 0x80 ? char(c) : '\x7f';
    return platform::parseDouble(ascii);
}

} // namespace

void CMatrix::Dump() const
{
    platform::log("Num columns     : %1d\n", m_columns);
    platform::log("Num rows        : %1d\n", m_rows);
    platform::log("Data pointer    : %p\n", static_cast<const void*>(m_data));
    platform::log("Reference count : %1d\n", GetRefCount());
    for (int r = 0; r < m_rows; ++r) {
        platform::log("Row %2d,", r);
        for (int c = 0; c < m_columns; ++c)
            platform::log("%e,", GetAt(c, r));
        platform::log("\n");
    }
}

CQD_String CMatrix::RowToString(int row) const
{
    std::string text;
    for (int c = 0; c < m_columns; ++c) {
        if (c)
            text += ',';
        text += platform::formatC("%f", GetAt(c, row));
    }
    return CQD_String(platform::fromCodePage(text));
}

CMatrix CMatrix::ReadCsv(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return CMatrix();
    errno = 0;
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        reportReadError(error ? error : EIO, path);
        return CMatrix();
    }
    return ReadCsvText(bytes);
}

// A line with fewer fields than the first leaves the missing values not-a-number: they are
// unknown, and must not pass for the previous line's values.
CMatrix CMatrix::ReadCsvText(std::string_view bytes)
{
    const std::vector<std::u16string> lines = splitLines(decodeText(std::string(bytes)));
    std::u16string field;
    size_t columns = 0;
    if (!lines.empty())
        for (size_t pos = 0; pos < lines[0].size(); ++columns)
            pos = nextCsvField(lines[0], field, pos, u',');
    std::vector<double> values;
    int rows = 0;
    for (const std::u16string& line : lines) {
        if (line.empty())
            break;
        // Short lines padded to a long first line could claim far more than the file holds.
        if (values.size() + columns > kMaxCsvElements || rows == std::numeric_limits<int>::max()) {
            platform::messageBox(nullptr, platform::trText("CMatrix", "Matrix file too large"), u"", platform::MB_OK);
            return CMatrix();
        }
        size_t pos = 0;
        for (size_t k = 0; k < columns; ++k) {
            if (pos >= line.size()) {
                values.push_back(std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            pos = nextCsvField(line, field, pos, u',');
            values.push_back(fieldValue(field));
        }
        ++rows;
    }
    CMatrix m(int(columns), std::max(rows, 1));
    if (!values.empty())
        std::memcpy(m.m_data, values.data(), values.size() * sizeof(double));
    return m;
}

void CMatrix::WriteCsv(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    bool failed = false;
    int error = 0;
    for (int r = 0; r < m_rows && !failed; ++r) {
        const std::string line = platform::toCodePage(RowToString(r)) + "\r\n";
        errno = 0;
        failed = std::fwrite(line.data(), 1, line.size(), file) != line.size();
        error = errno;
    }
    errno = 0;
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (failed)
        reportWriteError(error ? error : EIO, path);
}

CMatrix::CMatrix(const QD_Variant& variant) : Object()
{
    if (!(variant.vt & QD_VT_ARRAY))
        throw CMatrixException("Not a SafeArray");
    if ((variant.vt & 0x0FFF) != QD_VT_R8)
        throw CMatrixException("Not a double SafeArray");
    if (!variant.array || variant.array->bounds.size() != 2)
        throw CMatrixException("SafeArray, incorrect number of dimensions");
    const QD_SafeArray& array = *variant.array;
    const uint64_t columns = array.bounds[0].elements, rows = array.bounds[1].elements;
    if (columns > uint64_t(std::numeric_limits<int>::max()) || rows > uint64_t(std::numeric_limits<int>::max()) ||
        array.data.size() < columns * rows)
        throw CMatrixException("SafeArray access error");
    take(AllocData(int(columns), int(rows)), int(columns), int(rows));
    for (size_t c = 0; c < columns; ++c)
        for (size_t r = 0; r < rows; ++r)
            m_data[index(int(c), int(r))] = array.data[c * rows + r];
}

void CMatrix::ToSafeArray(QD_Variant& variant) const
{
    variant.Clear();
    auto array = std::make_unique<QD_SafeArray>();
    array->bounds = {{uint32_t(m_columns), 0}, {uint32_t(m_rows), 0}};
    array->data.assign(count(), 0.0);
    double* out = array->data.data();
    const size_t rows = size_t(m_rows), columns = size_t(m_columns);
    const double* in = m_data;
    auto copyColumn = [&](size_t c) {
        for (size_t r = 0; r < rows; ++r)
            out[c * rows + r] = in[c + r * columns];
    };
    // As the element loops: threads only for large matrices.
    if (count() < (size_t(1) << 20)) {
        for (size_t c = 0; c < columns; ++c)
            copyColumn(c);
    } else {
#pragma omp parallel for schedule(static)
        for (std::ptrdiff_t c = 0; c < std::ptrdiff_t(columns); ++c)
            copyColumn(size_t(c));
    }
    variant.vt = QD_VT_ARRAY | QD_VT_R8;
    variant.array = std::move(array);
}

// Loading checks the sizes against overflow and reads the elements in pieces, so that
// counts beyond the data end the reading at the end of the data instead of allocating them.
void CMatrix::Serialize(platform::Archive& archive)
{
    using platform::ArchiveException;
    if (archive.IsStoring()) {
        archive.WriteU32(kMagic1);
        archive.WriteU32(kMagic2);
        archive.WriteU32(1);
        archive.WriteI32(m_columns);
        archive.WriteI32(m_rows);
        for (size_t i = 0; i < count(); ++i)
            archive.WriteDouble(m_data[i]);
        return;
    }
    if (archive.ReadU32() != kMagic1 || archive.ReadU32() != kMagic2)
        throw ArchiveException(ArchiveException::Cause::BadClass, "CMatrix: not a matrix");
    archive.ReadU32(); // version, not checked
    const int32_t columns = archive.ReadI32();
    const int32_t rows = archive.ReadI32();
    if (columns < 0 || rows < 0)
        throw ArchiveException(ArchiveException::Cause::Generic, "CMatrix: negative size");
    const uint64_t total = uint64_t(columns) * uint64_t(rows);
    if (total >= std::numeric_limits<size_t>::max() / sizeof(double) - 1)
        throw ArchiveException(ArchiveException::Cause::Generic, "CMatrix: size overflows");
    std::vector<double> values;
    std::vector<uint8_t> bytes;
    while (values.size() < total) {
        const size_t piece = size_t(std::min<uint64_t>(kReadChunk, total - values.size()));
        bytes.resize(piece * sizeof(double));
        archive.ReadBytes(bytes.data(), bytes.size());
        for (size_t i = 0; i < piece; ++i) {
            uint64_t bits = 0;
            for (int b = 7; b >= 0; --b)
                bits = (bits << 8) | bytes[i * 8 + size_t(b)];
            double v;
            std::memcpy(&v, &bits, 8);
            values.push_back(v);
        }
    }
    double* block = AllocData(columns, rows);
    if (total)
        std::memcpy(block, values.data(), size_t(total) * sizeof(double));
    Release();
    take(block, columns, rows);
}
