// Removal of a folder and everything in it, and folder names built from typed text.
#pragma once

#include <string>

// Removes the folder and its contents through the file system, deepest first; a path that names
// no folder does nothing. Nothing is reported: the caller checks the folder afterwards.
void DeleteFolder(const void* ownerWindow, std::u16string path);
// A name that stays inside the folder it is joined to: not empty, not "." or "..", no separator.
bool IsSafeFolderName(const std::u16string& name);
// `parent`/`name`, or empty when the name would leave the parent.
std::u16string ChildFolder(const std::u16string& parent, const std::u16string& name);
