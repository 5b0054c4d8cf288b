// The current-calibration probe: the model record of the CAL file that the settings name, without loading it.
#include "framework/calibration/calfile_current.h"

#include "framework/calibration/calfile_format.h"
#include "framework/calibration/calfile_input.h"
#include "framework/calibration/calfile_messages.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "platform/file.h"
#include "platform/paths.h"

#include <cstring>

using namespace calfile;

// Finds the model of the calibration named in the settings by walking the file's records, and
// stores a calibration as the current one. After the four magic bytes the newer format is a run of
// tag, length and content, while an older file has a type code straight after them. A file cut
// short after its model record returns false with both strings already replaced, so callers should
// look at the result before using them. MakeCurrent writes the setting from which the probe takes
// its file name.
bool ReadCalibrationHeader(CQD_String& modelName, CQD_String& family, bool& abUpdateDue)
{
    // Always a bare name: a setting cannot send the probe to another folder.
    const CQD_String name(platform::fileNameOf(QD_GetConfigCurrentSensor()));
    abUpdateDue = false;
    if (name.empty())
        return false;
    platform::File file;
    if (!file.open(ResolveCalibrationPath(name), platform::File::modeRead | platform::File::typeBinary))
        return false;
    FileInput in(file);
    char magic[4];
    if (!in.Read(magic, 4))
        return false;
    if (std::memcmp(magic, kMagic5, 4) == 0) {
        bool twoCamera = false;
        for (;;) {
            uint16_t tag;
            if (!in.Value(tag)) {
                // Running out of data where a tag would start is the normal end; a tag that fails
                // to read elsewhere is an error.
                if (in.AtEnd())
                    break;
                return false;
            }
            uint32_t length;
            // The length serves to skip records of other tags; the model and date records advance
            // by the fields read from them.
            if (!in.Value(length))
                return false;
            if (tag == kTagModel) {
                uint32_t code;
                int32_t serial;
                if (!in.Value(code))
                    return false;
                const TypeCode* type = FindTypeCode(code);
                if (!type)
                    return false;
                modelName = CQD_String(type->typeCapteur);
                family = CQD_String(type->family);
                twoCamera = code == 4;
                // Like the reader, the next record follows the fields read.
                if (!in.Value(serial))
                    return false;
            } else if (tag == kTagABDate) {
                uint8_t day, month;
                int32_t year;
                if (!in.Value(day) || !in.Value(month) || !in.Value(year))
                    return false;
                // A date of 0/0/0 is due at once, without counting days.
                abUpdateDue = (day == 0 && month == 0 && year == 0) ||
                              DaysElapsedAtLeast(day, month, year, QD_GetSensorConfigNbDayShiftUpdate());
            } else if (!in.Skip(length)) {
                return false;
            }
        }
        // Settled after the loop because the date record may come before the model record that
        // tells whether there are two cameras.
        if (!twoCamera)
            abUpdateDue = false;
        return true;
    }
    // The fourth magic byte must be '1' or higher here; anything lower ends in the false at the
    // bottom.
    if (static_cast<unsigned char>(magic[3]) >= '1') {
        int32_t code;
        if (!in.Value(code))
            return false;
        const char16_t* names[] = {u"Pellix PL60", u"Pellix PL120", u"Pellix PL30"};
        if (code < 1 || code > 3) {
            ShowUnknownSensorType();
            return false;
        }
        // Codes start at 1 and the array at 0, so code 2 takes names[1]; the range check above
        // keeps the index valid.
        modelName = CQD_String(names[code - 1]);
        family = u"PXS";
        return true;
    }
    return false;
}

bool MakeCurrent(const CQD_Calibration& calibration)
{
    // Returns before either setting is touched, so the file name and family in the settings keep
    // matching.
    if (calibration.m_FileName.empty())
        return false;
    QD_SetConfigCurrentSensor(calibration.m_FileName);
    QD_SetConfigSensor(calibration.m_Family);
    return true;
}
