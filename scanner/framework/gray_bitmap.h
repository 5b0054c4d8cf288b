// SaveGrayBitmap: an 8-bit grey image as a BMP file (the grabbed camera frames of the plug-ins).
#pragma once

#include <cstdint>
#include <string>

// "BM" file of width x height + 1078 bytes: grey palette, rows from the last to the first. The file is
// replaced whole. False when it cannot be written, or for a size of 0.
bool SaveGrayBitmap(const uint8_t* pixels, const std::u16string& file, int width, int height);

