// Toolkit messages as a client writes and reads them: request payloads and the XYZ line record.
#pragma once

#include "testing/server_client/server_link.h"

#include <array>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server_client {

using Pose = std::array<double, 16>;

// Request payloads, little-endian fields one after the other.
class RequestWriter {
public:
    explicit RequestWriter(uint8_t opcode) { bytes_.push_back(opcode); }
    RequestWriter& u8(uint8_t value) { return put(&value, 1); }
    RequestWriter& u32(uint32_t value) { return put(&value, 4); }
    RequestWriter& f32(float value) { return put(&value, 4); }
    RequestWriter& f64(double value) { return put(&value, 8); }
    RequestWriter& pose(const Pose& pose) { return put(pose.data(), sizeof(double) * 16); }
    RequestWriter& text(const std::string& text) { return put(text.c_str(), text.size() + 1); }
    RequestWriter& put(const void* data, size_t size);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Opcodes the client uses.
enum Opcode : uint8_t {
    kInitQuenda = 4,
    kEndQuenda = 5,
    kSetSphereCenter = 23,
    kSetMachinePosition = 29,
    kInitAcquisition = 30,
    kBeginAcquisition = 31,
    kEndAcquisition = 32,
    kGetXyzLaserLine = 33,
    kCallback = 37,
    kGetLastErrorString = 42,
    kSetNoMachinePosition = 57,
};

// QD_InitQUENDA's request: machine type, client code, calibration, language.
Bytes initQuenda(uint8_t machineType, uint32_t clientCode, const std::string& calibration, const std::string& language);
// QD_InitAcquisitionExt's request in its pose form (142 bytes): method, frequency, step, pose, decimation.
Bytes initAcquisition(uint8_t method, uint32_t frequency, float step, const Pose& positioning, int32_t decimation);

// The XYZ line record (opcode 33, asked for or pushed).
struct XyzLine {
    uint8_t result = 0;
    uint8_t error = 0;
    int32_t queued = 0;
    int32_t firstCount = 0, secondCount = 0;
    std::vector<double> xyz;  // first camera's points, then the second's
    Pose pose{};
    int32_t lineNumber = 0;
    int32_t frameId = 0;
};
// Reads the record from its byte layout; nothing when its length is not the one its counts give.
std::optional<XyzLine> readXyzLine(const Bytes& payload);

template <typename T> T readField(const Bytes& payload, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= payload.size())
        std::memcpy(&value, payload.data() + offset, sizeof(T));
    return value;
}

} // namespace server_client
