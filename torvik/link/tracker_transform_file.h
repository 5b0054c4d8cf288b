// Reading the arm-to-tracker transform file "TrackerInfo.txt" that the tracker-assisted arm program writes.
//
// The file lies in "Quenda Technologies" of the user's data folder (the original's common
// application-data folder). Data lines are what is left after blank lines and comment lines
// ("#" or ";" first, after trimming) are skipped; a line holds at most 1024 characters.
#pragma once

#include <cstdio>
#include <string>

namespace torvik {

inline constexpr size_t kMaxTrackerLine = 1024;
inline constexpr int kMaxTrackerPoints = 4;

std::u16string trackerInfoPath();

// The next data line, trimmed at both ends; false at the end of the file or for a line longer
// than kMaxTrackerLine characters.
bool ReadDataLine(std::FILE* file, std::string& text);
// Each reads one data line and answers true only when it holds exactly that many values.
bool ReadLineFlag(std::FILE* file, int& flag); // one integer, stored as 0 or 1
bool ReadLineInt(std::FILE* file, int& value);
bool ReadLine3Doubles(std::FILE* file, double values[3]);
bool ReadLine4Doubles(std::FILE* file, double values[4]);

// Reads the file: the enable flag into `enabled` and the transform's four rows into `matrix`
// (row-major). 1 when the whole file was read; 0 when it is missing or malformed (a point count
// outside 0 .. 4 included), with `enabled` 0 and `matrix` unchanged.
int LoadTrackerTransform(int& enabled, double matrix[16]);

} // namespace torvik
