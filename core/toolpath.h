// Reading of positioning tool path files: poses around the reference sphere, one per text line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first four numbers of a tool path line; the other four are read and not kept.
struct ToolpathPose {
    double d0, d1, d2, d3;
};
static_assert(sizeof(ToolpathPose) == 32);

// Parses tool path text. With no array the records are only counted; records beyond `capacity`
// are not stored and make the result false. False also at the first line that does not hold
// seven numbers and an integer; the records before it stay.
bool ParseToolpath(std::string_view text, int* count, ToolpathPose* records, size_t capacity);

// Reads the file at `path`; a file that does not open is an empty tool path and success.
bool ImportToolpath(const std::u16string& path, int* count, ToolpathPose* records, size_t capacity);
