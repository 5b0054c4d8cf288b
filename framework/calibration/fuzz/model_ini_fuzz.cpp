// Fuzz target: a model INI file's keys taken into a calibration's video defaults and fusion
// parameters, for the model the first byte names; any text must be read without overflow.
#include <cstdint>
#include <string_view>

#include "framework/calibration/calibration.h"
#include "framework/calibration/model_ini.h"
#include "platform/profile_ini.h"

namespace {

class TextIni : public ModelIniReader {
public:
    explicit TextIni(std::string_view bytes) : document_(platform::ProfileDocument::fromBytes(bytes)) {}
    CQD_String ReadText(const char16_t* section, const char16_t* key) const override
    {
        const auto value = document_.get(section, key);
        return value ? CQD_String(*value) : CQD_String();
    }

private:
    platform::ProfileDocument document_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CQD_Calibration calibration;
    calibration.m_ModelNumber = data[0] % 32;
    const TextIni ini(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    VideoSetupDefaults(calibration, ini);
    return 0;
}
