// The private-profile INI functions: one key of one section read or written per call.
//
// The file form: "[section]" lines, then "key=value" lines; ';' starts a comment line. Section and
// key names compare without regard to ASCII case, the first match wins, blanks around names and
// values are dropped, and a value in matching quotes loses them. Files are read as UTF-8 (a UTF-8
// or UTF-16LE byte-order mark is honoured; a file that is not valid UTF-8 is read as Windows-1252)
// and written back in the encoding and line ending they came in; new files are UTF-8 with "\n".
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An INI file's text in memory, as the profile functions see it.
class ProfileDocument {
public:
    // Decodes the file's bytes (see the encodings above).
    static ProfileDocument fromBytes(std::string_view bytes);
    std::string toBytes() const;

    std::optional<std::u16string> get(std::u16string_view section, std::u16string_view key) const;
    // The section names in file order, each once (the first spelling of names equal but for case).
    std::vector<std::u16string> sections() const;
    // Every section line's name in file order, a name repeated (in any case) as often as the file has it.
    std::vector<std::u16string> sectionHeaders() const;
    // A null value removes the key; a new section or key is added at the end of its section.
    // False for names or values that the file form can't hold (line breaks, '=' in a key, "]" in a section).
    bool set(std::u16string_view section, std::u16string_view key, const std::u16string* value);
    // Removes the first section of that name with all its lines; nothing when there is none.
    void removeSection(std::u16string_view section);

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, CodePage };
    std::vector<std::u16string> lines_;
    Encoding encoding_ = Encoding::Utf8;
    bool crlf_ = false;
    bool finalNewline_ = true;
};

// As GetPrivateProfileString: the key's value, else `defaultValue`, cut to `bufferChars` - 1
// characters. A missing or unreadable file reads as all keys missing.
std::u16string getProfileString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view defaultValue, size_t bufferChars, const std::string& path);

// The file's section names, as GetPrivateProfileSectionNames lists them; none for a missing file.
std::vector<std::u16string> getProfileSectionNames(const std::string& path);

// As WritePrivateProfileString, with a null value removing the key. The file is replaced
// through a temporary file under an exclusive lock; false when it could not be written.
bool writeProfileString(std::u16string_view section, std::u16string_view key, const std::u16string* value,
                        const std::string& path);

// Several edits of one file as one replacement: `edit` changes the file's document (an empty one
// for a missing or empty file) under the writers' exclusive lock and the file is replaced once, so a
// reader or a crash sees all of the edits or none. False when `edit` answers false (nothing is
// written) or the file could not be written.
bool editProfileFile(const std::string& path, const std::function<bool(ProfileDocument& document)>& edit);

// As WritePrivateProfileString with a null key: the section and all its keys go. False when the
// file could not be written.
bool deleteProfileSection(std::u16string_view section, const std::string& path);

} // namespace platform
