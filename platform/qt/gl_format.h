// The OpenGL format of the fixed-function views, made the default before the application object exists.
#pragma once

namespace platform {

// A compatibility context (version 3.0, deprecated functions kept) with a 24-bit depth buffer:
// without it Qt gives a core context and the views draw black frames. Call it before the
// QApplication is created; later it no longer applies to the first contexts.
void useCompatibilityGlFormat();

} // namespace platform
