// The Torvik programs' language: the "QuendaArm" language code chooses the interface catalogue of the process.
#pragma once

namespace torvik::wizard {

// Makes SetLanguageOffset select the interface catalogue of its code (platform/qt/ui_translation.h)
// and the string table's texts answer from it (platform::trText). Call it on the application's
// thread before the language is first set (InitArmDriver); idempotent. Without an application object
// the catalogue cannot be selected and the texts stay English until SetLanguageOffset runs again with one.
void installLanguageCatalogue();

} // namespace torvik::wizard
