// Fuzz target: arm replies of any bytes decoded as packet and serial frames under switches taken from the input.
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // 8 bytes of switches, then the reply (short replies are padded with zeros to the frame).
    if (size < 8)
        return 0;
    torvik::ArmRecord r;
    r.busAxisCount = int8_t(data[0]);
    r.busExtraAxisCount = int8_t(data[1]);
    r.busChannelCount = int8_t(data[2]);
    r.axisCount = int8_t(data[3]);
    const uint8_t flags = data[4];
    r.rotatingTable = flags & 1;
    r.option8 = (flags >> 1) & 1;
    r.virtualKinematic = (flags >> 2) & 1;
    r.extraScannerAxis = (flags >> 3) & 1;
    r.twoButtonProbe = (flags >> 4) & 1;
    r.scannerTriggerEcu = (flags >> 5) & 1;
    r.scannerTriggerProbe = (flags >> 6) & 1;
    r.triggeredProbe = (flags >> 7) & 1;
    for (size_t i = 0; i < 8; ++i) {
        r.axisWideCount[i] = (data[5] >> i) & 1;
        r.axisWrap16[i] = (data[6] >> i) & 1;
    }
    const int firmware = data[7];
    uint8_t reply[torvik::kMaxSerialRequest + 1] = {};
    std::memcpy(reply, data + 8, std::min(size - 8, sizeof reply));
    torvik::ArmStatus status;
    status.probeFactor = 1.1;
    torvik::ArmReading reading;
    torvik::decodePacketFrame(reply, firmware, r, status, reading);
    torvik::finishCounts(r, status, reading);
    // A serial list holds at least the two leading bytes, the button register and the final byte.
    const size_t listSize = 4 + size_t(data[3] % 16);
    torvik::decodeSerialFrame(reply, listSize, r, status, reading);
    torvik::finishCounts(r, status, reading);
    return 0;
}
