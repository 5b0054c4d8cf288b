// Request payloads and the XYZ line record, laid out as the protocol gives them.
#include "testing/server_client/toolkit_messages.h"

#include <cstring>

namespace server_client {

// Builds request payloads field by field and takes line records apart. Writer calls are chained,
// so their order is the order on the wire, and the bytes are appended as they lie in memory.
// Reading goes the other way: readXyzLine checks each count against the payload's size before
// using it to find the next field.
RequestWriter& RequestWriter::put(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
    return *this;
}

Bytes initQuenda(uint8_t machineType, uint32_t clientCode, const std::string& calibration, const std::string& language)
{
    RequestWriter request(kInitQuenda);
    request.u8(machineType).u32(clientCode).text(calibration);
    // An empty language leaves the field out altogether, and the request then ends after the
    // calibration.
    if (!language.empty())
        request.text(language);
    return request.bytes();
}

Bytes initAcquisition(uint8_t method, uint32_t frequency, float step, const Pose& positioning, int32_t decimation)
{
    RequestWriter request(kInitAcquisition);
    request.u8(method).u32(frequency).f32(step).pose(positioning).u32(uint32_t(decimation));
    return request.bytes();
}

std::optional<XyzLine> readXyzLine(const Bytes& payload)
{
    if (payload.size() < 3 || payload[0] != kGetXyzLaserLine)
        return std::nullopt;
    XyzLine line;
    line.result = payload[1];
    line.error = payload[2];
    if (line.result == 0)
        return payload.size() == 3 ? std::optional<XyzLine>(line) : std::nullopt;
    // [33][1][error][queued][N][N points][pose][M][M points][line counter][trigger identifier]
    line.queued = readField<int32_t>(payload, 3);
    line.firstCount = readField<int32_t>(payload, 7);
    // The fixed parts take 3 + 4 + 4 + 128 + 4 + 4 + 4 = 151 bytes and a point takes 24. The sum
    // is in 64 bits, so a huge count cannot wrap round, and passing this test also puts the second
    // count within the payload.
    if (line.firstCount < 0 || 151 + 24ull * uint64_t(line.firstCount) > payload.size())
        return std::nullopt;
    const size_t poseAt = 11 + 24 * size_t(line.firstCount);
    line.secondCount = readField<int32_t>(payload, poseAt + 128);
    // The size must now match exactly: 2 and 1 points need 151 + 72 = 223 bytes, with the pose at
    // 59, the second points at 191 and the line counter at 215.
    if (line.secondCount < 0 ||
        payload.size() != 151 + 24ull * (uint64_t(line.firstCount) + uint64_t(line.secondCount)))
        return std::nullopt;
    // Both groups go into one array, the second straight after the first, with three doubles to a
    // point.
    line.xyz.resize(3 * (size_t(line.firstCount) + size_t(line.secondCount)));
    std::memcpy(line.xyz.data(), payload.data() + 11, 24 * size_t(line.firstCount));
    std::memcpy(line.pose.data(), payload.data() + poseAt, 128);
    const size_t secondAt = poseAt + 132;
    std::memcpy(line.xyz.data() + 3 * size_t(line.firstCount), payload.data() + secondAt,
                24 * size_t(line.secondCount));
    const size_t tail = secondAt + 24 * size_t(line.secondCount);
    line.lineNumber = readField<int32_t>(payload, tail);
    line.frameId = readField<int32_t>(payload, tail + 4);
    return line;
}

} // namespace server_client
