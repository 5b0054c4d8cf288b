// Binding the QDQuendaArm plug-in from fixed folders, never from the current directory.
#pragma once

#include "tracker/arm_dlg.h"

#include <string>
#include <vector>

// Where the plug-in is looked for, in order: the folder above the program's own (the plug-in
// starts the program from its "Tracker" sub-folder), then the bare name "QDQuendaArm.so"
// (beside the program, then the system loader's search).
std::vector<std::u16string> quendaArmPluginCandidates();

// The first candidate that loads with every mandatory export; otherwise the last one tried
// (invalid), or null when none loaded.
std::unique_ptr<ArmPluginBinding> BindArmPlugin(const std::vector<std::u16string>& candidates);
