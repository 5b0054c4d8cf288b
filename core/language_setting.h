// Writing the `Language` setting while the toolkit runs: the host thread's texts, every window and the loaded scanner plug-in follow it.
#pragma once

#include "framework/geometry/qd_string.h"

namespace core {

// Stores `code` as the `Language` setting (client register 39 writes through here). When stored and
// different from the code stored before, the host thread's language (the error texts and strings)
// and the catalogue of every window become the code's: "FR", "DE", "IT", "JP"/"JPN", "RU", "CN" in
// any case, English for any other code ("US" included). A loaded scanner plug-in is then told
// through its `OnLanguageChange`, which re-reads the setting. Call it on the host's thread. False
// when the setting could not be stored; nothing changes then.
bool WriteLanguageSetting(const CQD_String& code);

} // namespace core
