// Qt's catalogue as the translator of the interface texts of Qt-free code.
#pragma once

namespace platform {

// Makes platform::trText answer from the interface catalogue in force (platform/qt/ui_translation.h).
// Every deliverable linking the Qt stand-ins has it installed when it is loaded; calling it again
// changes nothing.
void installQtUiTextTranslator();

} // namespace platform
