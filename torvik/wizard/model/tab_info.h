// What the TAB information dialog lists, and the joint rows of the reference-mark dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace torvik::wizard {

// The rows of the TAB information list: (parameter, value), each cut to 49 characters. Flags come
// from the factory record unless the active record holds them (serial speed, probe scanner
// trigger, joint limits, rotating table); then the probe profiles, one row each.
std::vector<std::pair<std::u16string, std::u16string>> tabInfoRows();

// The labels of the reference-mark dialog's joint rows for the probe `currentProbe` (0 the
// factory record, i profile i - 1): "JOINT 1" ... for the active record's axes, one fewer when the
// factory record allows an additional axis that the probe does not use; the last row is
// "ROTATING TABLE" with a rotary table, "Additional scanner axis" when the probe uses that axis.
std::vector<std::u16string> referenceMarkRowLabels(int currentProbe);

} // namespace torvik::wizard
