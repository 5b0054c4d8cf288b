// The default OpenGL format for the fixed-function views.
#include "platform/qt/gl_format.h"

#include <QSurfaceFormat>

namespace platform {

void useCompatibilityGlFormat()
{
    QSurfaceFormat format;
    format.setVersion(3, 0);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
}

} // namespace platform
