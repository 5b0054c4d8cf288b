// The video settings presets file "VideoSettings.ini": its place, its section names and their titles.
#pragma once

#include <string>
#include <vector>

// "<level-2 data folder>/VideoSettings.ini".
std::u16string VideoSettingsPath();
// A preset name that the file can hold: not empty, no "]", "=" or line break.
bool IsValidPresetName(const std::u16string& name);
// The section names of an INI file in file order, each once (compared without case); none for a missing file.
std::vector<std::u16string> ReadSectionNames(const std::u16string& path);
// The same from the file's bytes.
std::vector<std::u16string> SectionNamesOfText(const std::string& bytes);
// Whether the file holds a section of that name, compared without case as the profile functions do.
bool HasVideoSetting(const std::u16string& path, const std::u16string& name);
// The number of presets; 0 when the file is missing.
int CountVideoSettings(const std::u16string& path);
// Each name, in the 8-bit code page, into the caller's next 64-byte buffer (cut to fit). The
// caller provides as many buffers as CountVideoSettings announced.
bool ReadVideoSettingTitles(const std::u16string& path, char** titles);
