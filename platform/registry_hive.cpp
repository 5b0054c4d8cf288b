// Registry hive in memory and its `.reg` text form.
#include "platform/registry_hive.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Holds one hive as keys sorted by case-folded path, each with its values in the order they were
// first set, and converts the whole to and from `.reg` text. Parsing goes through the same
// createKey and setValue that callers use, so text from a file meets the same name rules as a
// direct write. Formatting picks the readable form only where it carries the bytes exactly and
// falls back to hex otherwise. The root key sits under the empty path from construction on, and a
// key's parents exist as long as the key does. There is no locking here, so threads sharing a hive
// must be kept apart by the caller.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// Both limits count UTF-16 units, so a character stored as a surrogate pair uses two. This one
// applies to each part between backslashes, not to the whole path.
constexpr size_t kMaxKeyComponent = 255;
constexpr size_t kMaxValueName = 16383;

// Upper case of ASCII and Latin-1 letters; names are compared on every read, so by table.
struct FoldTable {
    char16_t upper[256];
    constexpr FoldTable() : upper()
    {
        for (int c = 0; c < 256; ++c) {
            // 0xF7 is the division sign, which sits among the lower-case letters but has no case.
            // 0xFF is left out because its capital lies outside Latin-1. Example: 0xE4 becomes
            // 0xC4.
            bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
            upper[c] = static_cast<char16_t>(lower ? c - 0x20 : c);
        }
    }
};
constexpr FoldTable kFold;

inline char16_t fold(char16_t c)
{
    return c < 256 ? kFold.upper[c] : c;
}

// Well-formed UTF-16 without control characters: what names may hold.
bool cleanText(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Refusing control characters also keeps line breaks out of names, and a line break would
        // split an entry of the text form in two.
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Gives an empty path for a top-level key, which is the root and ends the upward walk in
// createKey.
std::u16string_view parentOf(std::u16string_view path)
{
    size_t cut = path.rfind(u'\\');
    return cut == std::u16string_view::npos ? std::u16string_view() : path.substr(0, cut);
}

// A REG_SZ that the quoted form carries exactly: clean text and one terminating zero.
bool quotable(const RegistryValue& value, std::u16string& text)
{
    // The bytes are little-endian units plus the terminator, so 41 00 00 00 is "A" and a bare 00
    // 00 is the empty string. Data with no bytes or an odd count has no quoted form and goes out
    // as hex.
    if (value.type != kRegSz || value.data.size() < 2 || value.data.size() % 2 != 0)
        return false;
    const size_t units = value.data.size() / 2 - 1;
    text.resize(units);
    for (size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(value.data[2 * i] | (value.data[2 * i + 1] << 8));
    if (value.data[2 * units] != 0 || value.data[2 * units + 1] != 0)
        return false;
    // A zero inside the string fails here as a control character. Without that, text after an
    // embedded zero would look like an ordinary string.
    return cleanText(text);
}

// Escapes only the backslash and the quote, the two escapes parseQuoted accepts. Line breaks need
// no care because callers pass text that has already passed cleanText.
void appendQuoted(std::string& out, std::u16string_view text)
{
    out += '"';
    for (char c : toUtf8(text)) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

// Empty data adds nothing after the prefix, and parseHexList reads that back as empty data. The
// list stays on one line however long it is.
void appendHex(std::string& out, const std::vector<uint8_t>& data)
{
    char byte[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        if (i)
            out += ',';
        out += byte;
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// The export tool's form (UTF-16LE after its byte-order mark) as UTF-8. A unit that is not text (half
// a surrogate pair, a last byte without its pair) becomes a byte no UTF-8 text holds, so that the line
// it stands in is counted as not understood rather than read changed.
std::string utf16leToUtf8(std::string_view bytes)
{
    std::string out;
    std::u16string run;
    auto unit = [&](size_t k) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
    };
    const size_t units = bytes.size() / 2;
    for (size_t k = 0; k < units; ++k) {
        const char16_t c = unit(k);
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            run.push_back(c);
            run.push_back(unit(++k));
        } else if (high || low) {
            // The text gathered so far is flushed first so that the marker byte lands at the exact
            // place of the broken unit, and so on the right line.
            out += toUtf8(run);
            run.clear();
            out.push_back('\xFF');
        } else {
            run.push_back(c);
        }
    }
    out += toUtf8(run);
    // The line break puts the marker on a line of its own, so an odd trailing byte doesn't spoil a
    // complete last entry.
    if (bytes.size() % 2 != 0)
        out += "\n\xFF";
    return out;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Strict UTF-8: a text that would not come back byte for byte is refused.
bool decodeUtf8(std::string_view bytes, std::u16string& out)
{
    // The round trip finds malformed input without a separate validator: whatever fromUtf8 makes
    // of a byte such as FF, toUtf8 can't produce that byte again, so the comparison fails.
    out = fromUtf8(bytes);
    return toUtf8(out) == bytes && cleanText(out);
}

// A quoted string at the start of `s`; `s` is advanced past it.
bool parseQuoted(std::string_view& s, std::u16string& out)
{
    if (s.empty() || s.front() != '"')
        return false;
    std::string raw;
    size_t i = 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            break;
        if (c == '\\') {
            // Any other escape is an error rather than taken literally, since writing it back
            // would give different text.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return false;
            c = s[++i];
        }
        raw += c;
    }
    if (i >= s.size())
        return false;
    // Moves past the closing quote, leaving for instance `=dword:1` for the caller. This happens
    // before decoding, so `s` has advanced even when the text is then refused.
    s.remove_prefix(i + 1);
    return decodeUtf8(raw, out);
}

// Reads pairs of hex digits separated by commas, with blanks allowed around each pair. An empty
// list is valid, but a trailing comma or a single digit is not. On failure `out` may hold the
// bytes read so far.
bool parseHexList(std::string_view s, std::vector<uint8_t>& out)
{
    out.clear();
    s = trim(s);
    if (s.empty())
        return true;
    while (true) {
        s = trim(s);
        if (s.size() < 2)
            return false;
        int hi = hexDigit(s[0]), lo = hexDigit(s[1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        s = trim(s.substr(2));
        if (s.empty())
            return true;
        if (s.front() != ',')
            return false;
        s.remove_prefix(1);
    }
}

// Chooses the form by its prefix, which must be in lower case. The caller passes trimmed text and
// must ignore `type` and `data` on failure, as both may already have been changed.
bool parseData(std::string_view s, uint32_t& type, std::vector<uint8_t>& data)
{
    if (!s.empty() && s.front() == '"') {
        std::u16string text;
        if (!parseQuoted(s, text) || !trim(s).empty())
            return false;
        type = kRegSz;
        data.clear();
        for (char16_t c : text) {
            data.push_back(static_cast<uint8_t>(c & 0xFF));
            data.push_back(static_cast<uint8_t>(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
        return true;
    }
    if (startsWith(s, "dword:")) {
        std::string_view digits = trim(s.substr(6));
        // Eight digits fill 32 bits, so the limit keeps the sum below from overflowing. Fewer
        // digits are accepted.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t v = 0;
        for (char c : digits) {
            int d = hexDigit(c);
            if (d < 0)
                return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        type = kRegDword;
        // Stored little-endian whatever the host is: `dword:0000012c` is 300 and becomes 2c 01 00
        // 00.
        data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)};
        return true;
    }
    if (startsWith(s, "hex:")) {
        type = kRegBinary;
        return parseHexList(s.substr(4), data);
    }
    if (startsWith(s, "hex(")) {
        size_t close = s.find("):");
        // The type digits start at index 4, so a close at 4 means there are none and one beyond 12
        // means more than eight, too many for 32 bits. In `hex(7):` the close is at 5.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return false;
        uint32_t t = 0;
        for (char c : s.substr(4, close - 4)) {
            int d = hexDigit(c);
            if (d < 0)
                return false;
            t = t * 16 + static_cast<uint32_t>(d);
        }
        type = t;
        return parseHexList(s.substr(close + 2), data);
    }
    return false;
}

} // namespace

// Orders names by their folded units, with a shorter name before a longer one it begins. Two names
// are equivalent here exactly when registryNamesEqual holds; the two must stay in step, or the map
// and the value search would disagree on what is the same name.
bool RegistryNameLess::operator()(std::u16string_view a, std::u16string_view b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

bool registryNamesEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// The root key must exist from the start, because createKey stops at the empty path without adding
// it and setValue then looks it up unchecked.
RegistryHive::RegistryHive(std::u16string rootName) : rootName_(std::move(rootName))
{
    keys_.emplace(std::u16string(), RegistryKey{});
}

// The empty path is the root and valid. Leading, trailing and doubled backslashes fail because
// each leaves an empty part.
bool RegistryHive::validKeyPath(std::u16string_view path)
{
    if (path.empty())
        return true;
    size_t start = 0;
    while (true) {
        size_t end = path.find(u'\\', start);
        std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (part.empty() || part.size() > kMaxKeyComponent || !cleanText(part))
            return false;
        if (end == std::u16string_view::npos)
            return true;
        start = end + 1;
    }
}

// An empty name is allowed: it is the key's default value, written as `@`.
bool RegistryHive::validValueName(std::u16string_view name)
{
    return name.size() <= kMaxValueName && cleanText(name);
}

const RegistryKey* RegistryHive::findKey(std::u16string_view path) const
{
    auto it = keys_.find(path);
    return it == keys_.end() ? nullptr : &it->second;
}

// Searches the key's values one by one, ignoring case. The result points into the hive, so
// deleting the value or parsing again leaves it dangling.
const RegistryValue* RegistryHive::findValue(std::u16string_view path, std::u16string_view name) const
{
    const RegistryKey* key = findKey(path);
    if (!key)
        return nullptr;
    for (const RegistryValue& v : key->values)
        if (registryNamesEqual(v.name, name))
            return &v;
    return nullptr;
}

bool RegistryHive::hasSubkeys(std::u16string_view path) const
{
    std::u16string prefix(path);
    // The backslash matters: with keys `A`, `A B` and `A\C`, the blank sorts before the backslash,
    // so the entry right after `A` is not its subkey. For the root the prefix is empty, and
    // upper_bound steps over the root's own entry.
    if (!prefix.empty())
        prefix += u'\\';
    // Every key below `path` sorts in one run starting at "path\".
    auto it = prefix.empty() ? keys_.upper_bound(prefix) : keys_.lower_bound(prefix);
    return it != keys_.end() && it->first.size() > prefix.size() &&
           registryNamesEqual(std::u16string_view(it->first).substr(0, prefix.size()), prefix);
}

// Also succeeds when the key exists already, and then keeps its stored spelling. An invalid path
// is refused before anything is added.
bool RegistryHive::createKey(std::u16string_view path)
{
    if (!validKeyPath(path))
        return false;
    // Walks from the key towards the root and may stop at the first key found, since that key's
    // parents must exist too. With only `A` present, `A\B\C` adds `A\B\C` and then `A\B`.
    for (std::u16string_view p = path; !p.empty(); p = parentOf(p)) {
        if (keys_.find(p) != keys_.end())
            break;
        keys_.emplace(std::u16string(p), RegistryKey{std::u16string(p), {}});
    }
    return true;
}

bool RegistryHive::setValue(std::u16string_view path, std::u16string_view name, uint32_t type, std::vector<uint8_t> data)
{
    // The name is checked first so that a bad one doesn't leave a newly created key behind.
    if (!validValueName(name) || !createKey(path))
        return false;
    RegistryKey& key = keys_.find(path)->second;
    for (RegistryValue& v : key.values) {
        // An existing value keeps its place and the spelling of its name; only type and data
        // change.
        if (registryNamesEqual(v.name, name)) {
            v.type = type;
            v.data = std::move(data);
            return true;
        }
    }
    key.values.push_back(RegistryValue{std::u16string(name), type, std::move(data)});
    return true;
}

bool RegistryHive::deleteValue(std::u16string_view path, std::u16string_view name)
{
    auto it = keys_.find(path);
    if (it == keys_.end())
        return false;
    auto& values = it->second.values;
    auto v = std::find_if(values.begin(), values.end(), [&](const RegistryValue& x) { return registryNamesEqual(x.name, name); });
    if (v == values.end())
        return false;
    values.erase(v);
    return true;
}

// Refuses the root, a missing key and a key with subkeys, all with the same result. Removing a key
// above others would break the rule createKey relies on to stop early.
bool RegistryHive::deleteKey(std::u16string_view path)
{
    if (path.empty())
        return false;
    auto it = keys_.find(path);
    if (it == keys_.end() || hasSubkeys(path))
        return false;
    keys_.erase(it);
    return true;
}

// Writes keys in map order, so a parent comes before its subkeys and the same contents in the same
// order give the same text. The result is UTF-8 without a byte-order mark and with CRLF line ends.
std::string RegistryHive::format() const
{
    std::string out(kHeader);
    out += "\r\n";
    const std::string root = toUtf8(rootName_);
    std::u16string text;
    for (const auto& [folded, key] : keys_) {
        // Only an empty root is skipped, as parse creates it anyway. Other keys without values are
        // written, or they would be lost on the next read.
        if (key.path.empty() && key.values.empty())
            continue;
        out += "\r\n[";
        out += root;
        if (!key.path.empty()) {
            out += '\\';
            out += toUtf8(key.path);
        }
        out += "]\r\n";
        for (const RegistryValue& v : key.values) {
            if (v.name.empty())
                out += '@';
            else
                appendQuoted(out, v.name);
            out += '=';
            if (quotable(v, text)) {
                appendQuoted(out, text);
            } else if (v.type == kRegDword && v.data.size() == 4) {
                char dword[16];
                // The top byte is widened to unsigned first, because as a plain int a byte of 0x80
                // or more would be shifted into the sign bit.
                std::snprintf(dword, sizeof dword, "dword:%08x",
                              v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<uint32_t>(v.data[3]) << 24);
                out += dword;
            } else {
                // Also takes strings the quoted form can't carry and dwords that are not four
                // bytes long, so type and bytes survive unchanged.
                if (v.type == kRegBinary) {
                    out += "hex:";
                } else {
                    char prefix[24];
                    std::snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
                    out += prefix;
                }
                appendHex(out, v.data);
            }
            out += "\r\n";
        }
    }
    return out;
}

// Replaces the whole contents, even when the text turns out to be bad. Lines not understood are
// counted and skipped while the rest is kept, so a caller must look at the count before writing
// the hive back, or those lines are lost. A key that appears twice is merged, and a repeated value
// takes the last data.
RegistryHive::ParseResult RegistryHive::parse(std::string_view text)
{
    keys_.clear();
    keys_.emplace(std::u16string(), RegistryKey{});
    ParseResult result;
    auto bad = [&](size_t line) {
        if (result.badLines++ == 0)
            result.firstBadLine = line;
    };
    // Declared outside the branch because `text` becomes a view into it for the rest of the parse.
    std::string converted;
    if (startsWith(text, "\xFF\xFE")) {
        converted = utf16leToUtf8(text.substr(2));
        text = converted;
    } else if (startsWith(text, "\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }

    const RegistryKey* current = nullptr;
    std::u16string currentPath;
    bool headerAllowed = true;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        // A joined entry is reported by the line it starts on, not by the last line it swallowed.
        const size_t startLine = lineNo;
        std::string joined;
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Hex lists may continue on the next line after a trailing backslash.
        if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string_view::npos) {
            // Drops the backslash and appends the trimmed next lines, so `"a"=hex:01,\` followed
            // by `  02` reads as `"a"=hex:01,02`. If the text ends after the backslash, the
            // trailing comma makes the entry a bad line.
            joined.assign(line.substr(0, line.size() - 1));
            while (pos < text.size()) {
                size_t e = text.find('\n', pos);
                std::string_view next = text.substr(pos, e == std::string_view::npos ? std::string_view::npos : e - pos);
                pos = e == std::string_view::npos ? text.size() : e + 1;
                ++lineNo;
                if (!next.empty() && next.back() == '\r')
                    next.remove_suffix(1);
                next = trim(next);
                bool more = !next.empty() && next.back() == '\\';
                joined.append(next.substr(0, more ? next.size() - 1 : next.size()));
                if (!more)
                    break;
            }
            line = joined;
        }
        std::string_view t = trim(line);
        if (t.empty() || t.front() == ';')
            continue;
        // The header counts only as the first line that is neither blank nor a comment. It may be
        // missing, but a later one is a bad line.
        if (headerAllowed && (t == kHeader || t == "REGEDIT4")) {
            headerAllowed = false;
            continue;
        }
        headerAllowed = false;
        if (t.front() == '[') {
            // Cleared before the checks so that values under a refused key header count as bad
            // lines too, instead of landing in the key before it.
            current = nullptr;
            std::u16string full;
            if (t.back() != ']' || !decodeUtf8(t.substr(1, t.size() - 2), full)) {
                bad(startLine);
                continue;
            }
            std::u16string_view fv(full);
            size_t cut = fv.find(u'\\');
            std::u16string_view root = fv.substr(0, cut);
            std::u16string_view path = cut == std::u16string_view::npos ? std::u16string_view() : fv.substr(cut + 1);
            // `[ROOT]` alone names the root key, while a trailing backslash with nothing after it
            // is refused. The deletion form `[-ROOT\key]` fails as well, because the minus becomes
            // part of the root name.
            if (!registryNamesEqual(root, rootName_) || (cut != std::u16string_view::npos && path.empty()) ||
                !createKey(path)) {
                bad(startLine);
                continue;
            }
            currentPath.assign(path);
            current = findKey(currentPath);
            continue;
        }
        if (!current) {
            bad(startLine);
            continue;
        }
        std::u16string name;
        std::string_view rest = t;
        if (rest.front() == '@') {
            // Leaves `name` empty, which stands for the default value. A quoted empty name is
            // refused below, so the default value has one spelling.
            rest.remove_prefix(1);
        } else if (!parseQuoted(rest, name) || name.empty()) {
            bad(startLine);
            continue;
        }
        rest = trim(rest);
        uint32_t type = kRegNone;
        std::vector<uint8_t> data;
        // The order matters: setValue runs only once the data has parsed whole, so a bad line
        // leaves any earlier value as it was. The deletion form `"name"=-` matches no data form
        // and counts as bad.
        if (rest.empty() || rest.front() != '=' || !parseData(trim(rest.substr(1)), type, data) ||
            !setValue(currentPath, name, type, std::move(data))) {
            bad(startLine);
            continue;
        }
        current = findKey(currentPath);
    }
    return result;
}

// Stricter than lookups: apart from the root name, spelling must match exactly and values must
// stand in the same order. `Config` and `config` find the same key but make two hives unequal.
bool RegistryHive::operator==(const RegistryHive& other) const
{
    if (!registryNamesEqual(rootName_, other.rootName_) || keys_.size() != other.keys_.size())
        return false;
    // Both maps sort alike and have the same size, so stepping through them together pairs up
    // matching keys and `b` can't run past its end.
    for (auto a = keys_.begin(), b = other.keys_.begin(); a != keys_.end(); ++a, ++b) {
        if (a->second.path != b->second.path || a->second.values.size() != b->second.values.size())
            return false;
        for (size_t i = 0; i < a->second.values.size(); ++i) {
            const RegistryValue &x = a->second.values[i], &y = b->second.values[i];
            if (x.name != y.name || x.type != y.type || x.data != y.data)
                return false;
        }
    }
    return true;
}

} // namespace platform
