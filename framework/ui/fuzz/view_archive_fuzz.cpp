// Fuzz target: the stored forms of the view and its items (a document's archive bytes): graphic item,
// view camera, trackball and light. The first byte picks the reader; a short or odd record may only end in
// the archive's own errors, and what is loaded keeps the view's limits.
#include "framework/ui/gl_light.h"
#include "framework/ui/gl_view.h"
#include "framework/ui/trackball.h"
#include "framework/scandata/graphic_item.h"
#include "platform/archive.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    platform::MemoryStream stream(data + 1, size - 1);
    platform::Archive archive(platform::Archive::Mode::Load, stream);
    try {
        switch (data[0] % 4) {
        case 0: {
            CQD_GI item;
            item.Serialize(archive);
            if (item.IsSelected())
                std::abort();
            break;
        }
        case 1: {
            CQD_GL view;
            view.Serialize(archive);
            const float s = view.GetScale();
            if (!(s >= CQD_GL::minimumScale && s <= CQD_GL::maximumScale) ||
                !(std::fabs(view.GetXTranslation()) <= 50000.0f) || !(std::fabs(view.GetYTranslation()) <= 50000.0f))
                std::abort();
            break;
        }
        case 2: {
            CQD_TrackBall ball;
            ball.Serialize(archive);
            break;
        }
        default: {
            CQD_Light light;
            light.Serialize(archive);
            break;
        }
        }
    } catch (const platform::ArchiveException&) {
    }
    return 0;
}
