// Fuzz target: an RWQ file of any content opens or is refused, and every stripe part reads within the file.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/rwq_stripe.h"
#include "framework/scandata/tests/scan_test_support.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

// Writes the input to a temporary file, opens it with a test calibration and runs the readers of
// up to 64 stripes: temperature, position, both line lists, points and boxes. The results are
// dropped, so a failure shows only as a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
        return true;
    }();
    (void)quiet;
    const std::string path = "/tmp/quenda-rwq-fuzz-" + std::to_string(::getpid()) + ".rwq";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        scantest::TestCalibration calibration;
        // The low bit of the last input byte picks one or two imagers, so the fuzzer can reach
        // both: 0x03 gives two, 0x02 does not. The size test guards the index when the input is
        // empty.
        calibration.twoImagers = size > 0 && (data[size - 1] & 1);
        CQD_RWQFile file(std::u16string(path.begin(), path.end()), nullptr);
        // The file gets only a pointer, so the calibration is declared first and outlives it.
        file.SetCalibration(&calibration);
        file.Open(0);
        if (CQD_ListStripe* list = file.GetStripeList()) {
            for (size_t i = 0; i < list->GetSize() && i < 64; ++i) {
                auto* stripe = list->GetStripe<CQD_RWQStripe>(i);
                stripe->ReadTemperature();
                stripe->GetPosition();
                stripe->HasImagePoints();
                stripe->GetListLC(1);
                stripe->GetListLC(2);
                stripe->GetPoints();
                stripe->GetBoundingBox();
                stripe->GetRawPoints(false, true);
                const _S_fPoint* buffer = nullptr;
                stripe->GetFloatPoints(&buffer);
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
