// CQD_String: the framework's wide text with path splitting and checked number conversions.
#pragma once

#include <cstdint>
#include <string>

// UTF-16 like the platform's wide string class it stands for.
class CQD_String : public std::u16string {
public:
    using std::u16string::u16string;
    CQD_String() = default;
    CQD_String(const std::u16string& other) : std::u16string(other) {}
    CQD_String(std::u16string&& other) : std::u16string(std::move(other)) {}
    virtual ~CQD_String() = default;
    CQD_String(const CQD_String&) = default;
    CQD_String(CQD_String&&) = default;
    CQD_String& operator=(const CQD_String&) = default;
    CQD_String& operator=(CQD_String&&) = default;

    static CQD_String FromUtf8(const std::string& text);
    std::string ToUtf8() const;

    // File name without directory and extension.
    CQD_String GetFileTitle() const;
    // Assigns only the outputs whose part is not empty; the directory includes the drive.
    void SplitPath(CQD_String& directory, CQD_String& name, CQD_String& extension) const;

    bool ToFloat(float& value) const;
    bool ToDouble(double& value) const;
    bool ToInt(int32_t& value) const;
    bool ToLong(int32_t& value) const;
    bool IsNumeric() const;
};
