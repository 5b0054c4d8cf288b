// CQD_IniFile: one INI settings file read and written one key at a time.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>

class CQD_IniFile {
public:
    // A name holding a folder separator ('\' or '/') is the path itself; any other name is
    // placed in the folder of the program that started the process.
    explicit CQD_IniFile(const CQD_String& name);
    CQD_IniFile() = default;
    virtual ~CQD_IniFile() = default;

    void SetFileName(const CQD_String& path) { m_path = path; }
    const CQD_String& GetFileName() const { return m_path; }
    static CQD_String BuildPath(const CQD_String& name);

    // False when the key is missing or empty; else its leading decimal integer (0 when none).
    bool ReadInt(const CQD_String& section, const CQD_String& key, int32_t& value) const;
    // False when the key is missing or empty, or its number does not fit a float.
    bool ReadFloat(const CQD_String& section, const CQD_String& key, float& value) const;
    // An absent key gives the empty text.
    void ReadString(const CQD_String& section, const CQD_String& key, CQD_String& value) const;

    // Each write answers whether the file was written.
    bool WriteString(const CQD_String& section, const CQD_String& key, const CQD_String& value) const;
    bool WriteInt(const CQD_String& section, const CQD_String& key, int32_t value) const;
    bool WriteFloat(const CQD_String& section, const CQD_String& key, float value) const;

private:
    CQD_String m_path;
};
