// Qt's catalogue as the translator of the interface texts of Qt-free code.
#pragma once

namespace platform {

// Makes platform::trText answer from the interface catalogue in force (platform/qt/ui_translation.h).
void installQtUiTextTranslator();

} // namespace platform
