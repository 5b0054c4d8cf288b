// CQD_Fusion's tuning from "QFUSION.INI": where the file lives and which of its values are taken.
#include "framework/scandata/qd_fusion.h"

#include "platform/profile_ini.h"

#include <cstdlib>

namespace {

// Finds the settings file and copies acceptable values into the tuning fields. The path comes from
// the environment variable or, failing that, from the installed folder function, which is shared
// by all objects and must be set before the first read. ReadSettings fetches every key first, then
// applies each one only if it is numeric and in range, so a bad entry leaves its field as it was.
CQD_String (*g_dataFolderSource)(int) = nullptr;

constexpr size_t valueChars = 512;

// The key's text when present and numeric; found tells whether the key held any text at all.
struct IniValue {
    bool found = false;
    bool numeric = false;
    CQD_String text;
};

// The default is empty, so a missing key and a key without text both count as not found.
IniValue readValue(const std::string& path, const char16_t* key)
{
    IniValue value;
    value.text = platform::getProfileString(qd_fusion_keys::section, key, u"", valueChars, path);
    value.found = !value.text.empty();
    value.numeric = value.found && value.text.IsNumeric();
    return value;
}

// Leaves temporary alone when the text is no number, so callers preload it with the current value.
void readDouble(const IniValue& value, double& temporary)
{
    double x = 0;
    if (value.numeric && value.text.ToDouble(x))
        temporary = x;
}

void readInt(const IniValue& value, int32_t& temporary)
{
    int32_t x = 0;
    if (value.numeric && value.text.ToInt(x))
        temporary = x;
}

} // namespace

void CQD_Fusion::SetDataFolderSource(CQD_String (*source)(int level)) { g_dataFolderSource = source; }

// An empty variable counts as unset. Backslashes become slashes and one is added at the end if
// needed, so "C:\data" gives "C:/data/QFUSION.INI". An empty result means no folder is known.
CQD_String CQD_Fusion::SettingsPath()
{
    CQD_String folder;
    if (const char* dir = std::getenv("QUENDA_FUSION_INI_DIR"); dir && *dir)
        folder = CQD_String::FromUtf8(dir);
    else if (g_dataFolderSource)
        folder = g_dataFolderSource(1);
    if (folder.empty())
        return CQD_String();
    for (char16_t& c : folder)
        if (c == u'\\')
            c = u'/';
    if (folder.back() != u'/')
        folder += u'/';
    return folder + iniFileName;
}

bool CQD_Fusion::ReadSettings()
{
    // Set before anything can fail, so a missing file also counts as read.
    m_settingsRead = 1;
    const CQD_String settingsPath = SettingsPath();
    if (settingsPath.empty())
        return false;
    const std::string path = settingsPath.ToUtf8();

    IniValue values[17];
    bool found = false;
    for (int k = 0; k < 17; ++k) {
        values[k] = readValue(path, qd_fusion_keys::all[k]);
        // Whether the file is there is judged without "DECIMATION".
        if (k < 16 && values[k].found)
            found = true;
    }
    if (!found)
        return false;

    // Both bounds are excluded here, so a distance of 0 is refused; applyInt below includes its
    // bounds.
    auto applyDouble = [](const IniValue& value, double& field, double low, double high) {
        double x = field;
        readDouble(value, x);
        if (x != field && x > low && x < high)
            field = x;
    };
    auto applyInt = [](const IniValue& value, int32_t& field, int32_t low, int32_t high) {
        int32_t x = field;
        readInt(value, x);
        if (x != field && x >= low && x <= high)
            field = x;
    };

    applyDouble(values[0], sourceDistance[0], 0, 4095);
    applyDouble(values[1], sourceDistance[1], 0, 4095);
    applyDouble(values[2], bottomWidth[0], 0, 4095);
    applyDouble(values[3], bottomWidth[1], 0, 4095);
    applyDouble(values[4], widthTolerance, 0, 4095);
    applyDouble(values[5], parasiteAngle, 0, 90); // its cosine follows at configuration
    applyInt(values[6], debugMode, 0, 1);
    // Nothing uses the stripe number; any stripe index, or -1 for none, is kept.
    applyInt(values[7], debugStripeNumber, -1, INT32_MAX);

    const double currentPercent = m_compressed ? 100 - 200 * m_compressionFactor : 100;
    double percent = currentPercent;
    readDouble(values[8], percent);
    // A value of 80 gives the factor (100 - 80) / 200 = 0.1; 100 switches compression off, and 1
    // or less is ignored.
    if (percent != currentPercent && percent > 1 && percent <= 100) {
        m_compressed = percent < 100 ? 1 : 0;
        m_compressionFactor = m_compressed ? (100 - percent) / 200 : 0;
    }

    applyInt(values[9], sourceMode, 0, 1);
    // U sizes the angle direction and V the radius; the range matches what AllocateMap accepts.
    applyInt(values[10], m_angleNodes, 2, 254);
    applyInt(values[11], m_radiusNodes, 2, 254);
    applyDouble(values[12], gapLimitFor[0], 0, 15);
    applyDouble(values[13], gapLimitFor[1], 0, 15);
    // A number other than 1 turns the mode off, while a missing or non-numeric value keeps a mode
    // that is on.
    int32_t clean = cleanMode;
    readInt(values[14], clean);
    cleanMode = clean == 1 ? 1 : 0;
    applyDouble(values[15], weightsLimit, 2, 65535);
    applyInt(values[16], decimation, 1, 99);
    return true;
}
