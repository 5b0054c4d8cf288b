// Fuzz target: a CWQ file of any content opens or is refused, and every stripe reads within the mapped file.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/scandata/cbq_file.h"
#include "platform/message_box.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

// Writes the input to a temporary file, opens it for reading and calls the readers of up to 64
// stripes. A null list entry or a float point count above the buffer's capacity traps, so the
// fuzzer reports it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser installs the handler once per process; it answers OK at once, so a
    // message box cannot stall a run.
    static const bool quiet = [] {
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
        return true;
    }();
    (void)quiet;
    // The process number keeps fuzzers running in parallel off each other's file.
    const std::string path = "/tmp/quenda-cwq-fuzz-" + std::to_string(::getpid()) + ".cwq";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        // The inner scope destroys the file object before the path is removed.
        CQD_CBQFile file(std::u16string(path.begin(), path.end()), nullptr);
        // The result is ignored on purpose: after a refusal the calls below still have to cope
        // with the object.
        file.Open(0);
        file.GetBoundingBox();
        if (CQD_ListStripe* list = file.GetStripeList()) {
            for (size_t i = 0; i < list->GetSize() && i < 64; ++i) {
                auto* stripe = list->GetStripe<CQD_CBQStripe>(i);
                if (!stripe)
                    __builtin_trap(); // the list never holds empty entries
                stripe->GetPoints();
                stripe->GetRawPoints();
                stripe->GetRecords();
                const _S_fPoint* buffer = nullptr;
                const uint32_t n = stripe->GetFloatPoints(&buffer);
                if (n > CQD_CBQFile::FloatBufferCapacity())
                    __builtin_trap();
                stripe->GetBoundingBox();
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
