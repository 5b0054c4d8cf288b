// INI files read and written key by key, with the lookup rules of the private-profile functions.
#include "platform/profile_ini.h"

#include "platform/atomic_file.h"
#include "platform/fd_io.h"
#include "platform/text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Only a to z move, by 0x20 (u'k' 0x6B becomes u'K' 0x4B). Every other character stays as it is,
// so section or key names that differ in the case of an accented letter are different names.
char16_t foldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
}

bool sameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

bool blank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The result is a view into the caller's text, so it holds only as long as that text does. Blanks
// are spaces and tabs only, and a text of nothing but blanks gives an empty view.
std::u16string_view trim(std::u16string_view s)
{
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool quoted(std::u16string_view s)
{
    return s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front();
}

// The section a header line names, or nothing for other lines.
std::optional<std::u16string_view> sectionOf(std::u16string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != u'[')
        return std::nullopt;
    line.remove_prefix(1);
    // The name ends at the first ']' and whatever follows is ignored: "[ Main ] x" names "Main". A
    // header with no ']' is still a header, named by the rest of its line.
    size_t close = line.find(u']');
    return trim(close == std::u16string_view::npos ? line : line.substr(0, close));
}

// Key and raw value of a "key=value" line.
bool entryOf(std::u16string_view line, std::u16string_view& key, std::u16string_view& value)
{
    std::u16string_view t = trim(line);
    if (t.empty() || t.front() == u';' || t.front() == u'[')
        return false;
    // The first '=' splits the line, so a value may hold more of them: "a=b=c" gives key "a" and
    // value "b=c". A line without '=' is no entry; get and set pass over it and it stays in the
    // document.
    size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

bool hasLineBreak(std::u16string_view s)
{
    return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Strict Windows-1252: false when a character has no byte.
bool encodeCodePage(const std::u16string& text, std::string& out)
{
    out.clear();
    for (char16_t c : text) {
        // In these two ranges the byte equals the character's number. The bytes 0x80 to 0x9F stand
        // for characters from elsewhere in Unicode, so they are searched for through the decoding
        // table below; the euro sign U+20AC, for example, is found at 0x80.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        int found = -1;
        for (int b = 0x80; b <= 0x9F && found < 0; ++b)
            if (codePageToUnicode(static_cast<unsigned char>(b)) == c)
                found = b;
        if (found < 0)
            return false;
        out += static_cast<char>(found);
    }
    return true;
}

// Refuses whatever would read back as something else: a line break would split the entry into two
// lines, a '=' in the key would move the split, and a key starting with ';' or '[' would turn the
// line into a comment or a header. Names are judged after trimming, as set stores them. A null
// value means removal, so there is no value to check.
bool validEntry(std::u16string_view section, std::u16string_view key, const std::u16string* value)
{
    section = trim(section);
    key = trim(key);
    if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key))
        return false;
    if (section.find(u']') != std::u16string_view::npos || key.find(u'=') != std::u16string_view::npos ||
        key.front() == u';' || key.front() == u'[')
        return false;
    return !value || !hasLineBreak(*value);
}

} // namespace

ProfileDocument ProfileDocument::fromBytes(std::string_view bytes)
{
    ProfileDocument doc;
    std::u16string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        doc.encoding_ = Encoding::Utf16Le;
        // The low byte comes first: 0x41 0x00 gives u'A'. The bound i + 1 keeps the second read
        // inside the bytes when their count is odd.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.encoding_ = Encoding::Utf8Bom;
        text = fromUtf8(bytes.substr(3));
    } else {
        text = fromUtf8(bytes);
        // Valid UTF-8 comes back from the round trip byte for byte; a difference means that
        // decoding lost something, and the bytes are then decoded as the code page. Plain ASCII
        // passes the test and stays UTF-8.
        if (toUtf8(text) != bytes) {
            doc.encoding_ = Encoding::CodePage;
            text = fromCodePage(bytes);
        }
    }
    // Empty text counts as ended, so the first lines put into a new file get a closing line break.
    doc.finalNewline_ = text.empty() || text.back() == u'\n';
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
            // One such line is enough for toBytes to end every line with "\r\n".
            doc.crlf_ = true;
        }
        doc.lines_.push_back(std::move(line));
        // Only an unterminated last line gets here. "a\nb" gives two lines and "a\n" gives one,
        // because start then equals the size and the loop ends without adding an empty line.
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return doc;
}

std::string ProfileDocument::toBytes() const
{
    std::u16string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i];
        // Breaks go between lines, and after the last one only when the file had it, so an
        // unedited document does not gain a line break at its end.
        if (i + 1 < lines_.size() || finalNewline_)
            text += crlf_ ? u"\r\n" : u"\n";
    }
    switch (encoding_) {
    case Encoding::Utf16Le: {
        std::string out = "\xFF\xFE";
        for (char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + toUtf8(text);
    case Encoding::CodePage: {
        std::string out;
        // A character the code page lacks moves the file to UTF-8 rather than being lost.
        if (encodeCodePage(text, out))
            return out;
        return toUtf8(text);
    }
    case Encoding::Utf8:
        break;
    }
    return toUtf8(text);
}

std::optional<std::u16string> ProfileDocument::get(std::u16string_view section, std::u16string_view key) const
{
    section = trim(section);
    key = trim(key);
    bool inSection = false;
    bool seen = false;
    for (const std::u16string& line : lines_) {
        if (auto name = sectionOf(line)) {
            if (seen)
                break; // only the first section of that name counts
            inSection = sameName(*name, section);
            seen = inSection;
            continue;
        }
        std::u16string_view k, v;
        if (inSection && entryOf(line, k, v) && sameName(k, key)) {
            // One pair of quotes is removed, no more, which is what lets set protect a value that
            // has quotes of its own.
            if (quoted(v))
                v = v.substr(1, v.size() - 2);
            return std::u16string(v);
        }
    }
    return std::nullopt;
}

bool ProfileDocument::set(std::u16string_view section, std::u16string_view key, const std::u16string* value)
{
    if (!validEntry(section, key, value))
        return false;
    section = trim(section);
    key = trim(key);
    std::u16string line;
    if (value) {
        line.assign(key);
        line += u'=';
        // Blanks at either end or enclosing quotes would be dropped on reading: quote the value.
        const bool protect = !value->empty() && (blank(value->front()) || blank(value->back()) || quoted(*value));
        // A value that is itself "x" with its quotes is written as ""x"", and get takes off the
        // outer pair only. A value with a leading space keeps it the same way.
        if (protect)
            line += u'"';
        line += *value;
        if (protect)
            line += u'"';
    }
    // The line count stands for "no such section" until a header matches.
    size_t sectionLine = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = sectionOf(lines_[i]); name && sameName(*name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine == lines_.size()) {
        // Removing a key from an absent section succeeds and leaves the document unchanged, so
        // editProfileFile has nothing to write.
        if (!value)
            return true;
        lines_.push_back(u"[" + std::u16string(section) + u"]");
        lines_.push_back(std::move(line));
        finalNewline_ = true;
        return true;
    }
    // Follows the last line of the section that is not blank, comments included, so that a new key
    // goes ahead of the blank lines before the next header. With "[A]", "x=1", "", "[B]" it ends
    // at 1 and the key is inserted at index 2.
    size_t lastEntry = sectionLine;
    for (size_t i = sectionLine + 1; i < lines_.size() && !sectionOf(lines_[i]); ++i) {
        std::u16string_view k, v;
        if (entryOf(lines_[i], k, v) && sameName(k, key)) {
            // The whole line is replaced, so the key takes the caller's spelling and blanks around
            // '=' go. The moved text is not needed again, since the function returns here.
            if (value)
                lines_[i] = std::move(line);
            else
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (!trim(lines_[i]).empty())
            lastEntry = i;
    }
    if (value)
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), std::move(line));
    return true;
}

std::vector<std::u16string> ProfileDocument::sections() const
{
    std::vector<std::u16string> names;
    for (const std::u16string& line : lines_) {
        const auto name = sectionOf(line);
        if (!name)
            continue;
        bool seen = false;
        for (const std::u16string& known : names)
            seen = seen || sameName(known, *name);
        if (!seen)
            names.emplace_back(*name);
    }
    return names;
}

std::vector<std::u16string> ProfileDocument::sectionHeaders() const
{
    std::vector<std::u16string> names;
    for (const std::u16string& line : lines_)
        if (const auto name = sectionOf(line))
            names.emplace_back(*name);
    return names;
}

std::vector<std::u16string> getProfileSectionNames(const std::string& path)
{
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const bool read = readToEnd(fd, bytes);
    ::close(fd);
    return read ? ProfileDocument::fromBytes(bytes).sections() : std::vector<std::u16string>();
}

std::u16string getProfileString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view defaultValue, size_t bufferChars, const std::string& path)
{
    std::u16string result(defaultValue);
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (readToEnd(fd, bytes))
            if (auto value = ProfileDocument::fromBytes(bytes).get(section, key))
                result = std::move(*value);
        ::close(fd);
    }
    // Zero is handled first because bufferChars - 1 would wrap around to a huge size. Otherwise
    // one place is kept for a terminator: a size of 4 leaves at most 3 UTF-16 units.
    if (bufferChars == 0)
        return std::u16string();
    if (result.size() > bufferChars - 1)
        result.resize(bufferChars - 1);
    return result;
}

bool editProfileFile(const std::string& path, const std::function<bool(ProfileDocument& document)>& edit)
{
    if (path.empty())
        return false;
    // Lock the file itself; when a writer replaced it meanwhile, lock the new one.
    int fd = -1;
    struct stat st {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat now {};
        // Another writer may put a new file at the path between open and flock, which leaves this
        // lock on a file nobody opens by name any more. Equal inode and device numbers show that
        // the locked file is still the one at the path; otherwise the loop opens again, up to 100
        // times.
        if (::fstat(fd, &st) == 0 && ::stat(path.c_str(), &now) == 0 && st.st_ino == now.st_ino && st.st_dev == now.st_dev)
            break;
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return false;
    std::string bytes;
    bool ok = readToEnd(fd, bytes);
    if (ok) {
        ProfileDocument doc = ProfileDocument::fromBytes(bytes);
        ok = edit(doc);
        const std::string out = ok ? doc.toBytes() : std::string();
        // An edit that leaves the bytes as they were does not replace the file.
        if (ok && out != bytes) {
            FileReplacement replacement;
            // The new file takes the old one's permission bits; the mask drops the file type, so
            // 0100644 becomes 0644.
            replacement.mode = st.st_mode & 07777;
            ok = replaceFile(path, out, replacement);
        }
    }
    ::close(fd);
    return ok;
}

bool writeProfileString(std::u16string_view section, std::u16string_view key, const std::u16string* value,
                        const std::string& path)
{
    // Checked before the file is opened, so that a refused name or value does not create an empty
    // file.
    if (!validEntry(section, key, value))
        return false;
    return editProfileFile(path, [&](ProfileDocument& doc) { return doc.set(section, key, value); });
}

bool deleteProfileSection(std::u16string_view section, const std::string& path)
{
    return editProfileFile(path, [&](ProfileDocument& doc) {
        doc.removeSection(section);
        // An absent section counts as success too.
        return true;
    });
}

void ProfileDocument::removeSection(std::u16string_view section)
{
    section = trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionOf(lines_[i]);
        if (!name || !sameName(*name, section))
            continue;
        // The section runs to the next header of any name, so its comments and blank lines go with
        // it. If a later section has the same name, get finds that one from now on.
        size_t end = i + 1;
        while (end < lines_.size() && !sectionOf(lines_[end]))
            ++end;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i), lines_.begin() + static_cast<std::ptrdiff_t>(end));
        return;
    }
}

} // namespace platform
