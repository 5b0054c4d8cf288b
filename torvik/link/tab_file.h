// The TAB calibration file: the five record layouts ("tab", "ta2", "ta3", "t40" .. "t44") read and written.
//
// A TAB file is a 4-byte header (the three tag characters and a 0) followed by the factory record
// and, from "t41" on, `profileCount` probe-profile records in the same layout. Numbers are
// little-endian; strings are in the archive's counted string form.
#pragma once

namespace platform {
class Archive;
}

namespace torvik {

struct ArmRecord;

// Results of the readers and writers.
inline constexpr int kTabOk = 0;
inline constexpr int kTabRefused = -1;

// Reads the header and the factory record into `record`, then the probe profiles into the
// process's profile table (GetProbeProfileRecord); sets the TAB-loaded flag, the battery
// thresholds of the status block and, for a probe-identifying arm, 10 profiles.
// kTabRefused for a tag of no known layout (message 1999 for a newer layout, 2001 otherwise),
// a file that ends early, or counts that do not fit the record (axis count outside 0 .. 8, more
// than 60 kinematic values, more than 10 profiles, bus counts beyond the frame): message 2001.
// Messages are error boxes captioned "QuendaArm DLL".
int ReadTabFile(platform::Archive& archive, ArmRecord& record);
// One record in the layout of record.tag (set by the caller); the third argument has no effect.
int ReadTabRecord(platform::Archive& archive, ArmRecord& record, bool isFactory);

// Writes the header from record.tag, the record, then record.profileCount profile records
// (each given the record's tag first). kTabRefused, writing nothing, when a record does not fit
// its layout (see WriteTabRecord) or profileCount is outside 0 .. 10.
int WriteTabFile(platform::Archive& archive, ArmRecord& record);
// One record in the layout of its tag; a tag of no known layout writes nothing and answers 0.
// kTabRefused, writing nothing, for what the layout cannot hold: zero offsets beyond 16 bits or
// more than 6 axes under "tab"/"ta2", more than 6 axes under "ta3", more than 60 kinematic values.
int WriteTabRecord(platform::Archive& archive, const ArmRecord& record, bool isFactory);

} // namespace torvik
