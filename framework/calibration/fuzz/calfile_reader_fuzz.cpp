// Fuzz target: any bytes as a CAL memory image and as a CAL file (every format), then written back.
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "platform/registry.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string f = (std::filesystem::temp_directory_path() / ("quenda-calfile-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(f + "/registry");
        platform::setRegistryFolders(f + "/registry", f + "/machine");
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/input.cal";
    // A null image would mean "read the file": an empty input is still an image.
    static const uint8_t none = 0;
    const uint8_t* image = data ? data : &none;
    CQD_Calibration cal;
    if (ReadCalibrationFile(cal, u"", false, image, uint32_t(size))) {
        std::vector<uint8_t> out;
        EncodeCalibration(cal, 0, out);
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
        CQD_Calibration fromFile;
        ReadCalibrationFile(fromFile, std::u16string(path.begin(), path.end()), false);
    }
    return 0;
}
