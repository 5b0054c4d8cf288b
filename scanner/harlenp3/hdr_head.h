// HdrHead: the head's high-dynamic-range registers as the HDR dialog reads and writes them.
#pragma once

#include <cstdint>

namespace harlen_p3 {

// Each call is one API_HarlenP3 call on the open head (under the device lock) and answers its result.
class HdrHead {
public:
    virtual ~HdrHead() = default;
    virtual int32_t GetExpMode(uint8_t& mode) = 0;
    virtual int32_t SetExpMode(uint8_t mode) = 0;
    virtual int32_t GetExposureTime(uint32_t& time) = 0;
    virtual int32_t SetExposureTime(uint32_t time) = 0;
    virtual int32_t GetKneePoint1(uint32_t& value) = 0;
    virtual int32_t GetKneePoint2(uint32_t& value) = 0;
    virtual int32_t SetKneePoint1(uint32_t value) = 0;
    virtual int32_t SetKneePoint2(uint32_t value) = 0;
    // `which` 2 or 3; a level or flag of 255 keeps that part.
    virtual int32_t GetVlow(uint8_t which, uint8_t& level, uint8_t& enabled) = 0;
    virtual int32_t SetVlow(uint8_t which, uint8_t level, uint8_t flag) = 0;
    virtual int32_t GetSlopes(uint8_t& slopes) = 0;
    virtual int32_t SetSlopes(uint8_t slopes) = 0;
    virtual int32_t SetHDR(uint8_t slopes, uint32_t kneePoint2, uint8_t vlow3, uint32_t kneePoint1, uint8_t vlow2) = 0;
    virtual int32_t GetRegister(uint32_t n, uint8_t& value) = 0;
};

} // namespace harlen_p3
