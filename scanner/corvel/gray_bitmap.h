// SaveGrayBitmap: an 8-bit grey image as a BMP file (grey palette, rows bottom-up).
#pragma once

#include <cstdint>
#include <string>

namespace corvel_plugin {

// `data` holds width x height bytes, row after row from the top; false when the file cannot be written.
bool SaveGrayBitmap(const uint8_t* data, const std::string& fileName, int32_t width, int32_t height);

} // namespace corvel_plugin
