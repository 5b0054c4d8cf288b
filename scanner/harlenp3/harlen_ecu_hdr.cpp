// CQD_Ecu's HDR registers for the HDR dialog: each call on the open head under the device lock.
#include "scanner/harlenp3/harlen_ecu.h"

#include "scanner/harlenp3/hdr_head.h"

namespace harlen_p3 {

namespace {

// Gives the HDR dialog access to the head's HDR registers by passing each call to the matching
// library function while holding the device lock, and handing its return code back unchanged.
// CQD_Ecu creates the adapter with its own sensor handle and lock, so dialog calls and acquisition
// calls take turns on the head. It owns neither, and must not be used after the device object or
// its open head is gone.
class EcuHdrHead final : public HdrHead {
public:
    EcuHdrHead(HarlenDevice* sensor, std::recursive_mutex& lock) : m_Sensor(sensor), m_Lock(lock) {}

    int32_t GetExpMode(uint8_t& mode) override { return Call([&] { return Harlen_GetHDRExpMode(m_Sensor, &mode); }); }
    int32_t SetExpMode(uint8_t mode) override { return Call([&] { return Harlen_SetHDRExpMode(m_Sensor, mode); }); }
    int32_t GetExposureTime(uint32_t& t) override { return Call([&] { return Harlen_GetHDRExposureTime(m_Sensor, &t); }); }
    int32_t SetExposureTime(uint32_t t) override { return Call([&] { return Harlen_SetHDRExposureTime(m_Sensor, t); }); }
    int32_t GetKneePoint1(uint32_t& v) override { return Call([&] { return Harlen_GetHDRKneePoint1(m_Sensor, &v); }); }
    int32_t GetKneePoint2(uint32_t& v) override { return Call([&] { return Harlen_GetHDRKneePoint2(m_Sensor, &v); }); }
    int32_t SetKneePoint1(uint32_t v) override { return Call([&] { return Harlen_SetHDRKneepoint1(m_Sensor, v); }); }
    int32_t SetKneePoint2(uint32_t v) override { return Call([&] { return Harlen_SetHDRKneepoint2(m_Sensor, v); }); }
    int32_t GetVlow(uint8_t which, uint8_t& level, uint8_t& enabled) override
    {
        // The library also reports this bit, but the interface has no place for it, so it is read
        // and dropped.
        uint8_t bit7 = 0;
        return Call([&] { return Harlen_GetHDRVlow(m_Sensor, which, &level, &enabled, &bit7); });
    }
    int32_t SetVlow(uint8_t which, uint8_t level, uint8_t flag) override
    {
        return Call([&] { return Harlen_SetHDRVlow(m_Sensor, which, level, flag); });
    }
    int32_t GetSlopes(uint8_t& slopes) override { return Call([&] { return Harlen_GetHDRSlopes(m_Sensor, &slopes); }); }
    int32_t SetSlopes(uint8_t slopes) override { return Call([&] { return Harlen_SetHDRSlopes(m_Sensor, slopes); }); }
    int32_t SetHDR(uint8_t slopes, uint32_t kp2, uint8_t vlow3, uint32_t kp1, uint8_t vlow2) override
    {
        // All five values go out under one lock; with the separate setters another thread's call
        // could come in between.
        return Call([&] { return Harlen_SetHDR(m_Sensor, slopes, kp2, vlow3, kp1, vlow2); });
    }
    int32_t GetRegister(uint32_t n, uint8_t& value) override
    {
        return Call([&] { return Harlen_GetRegister(m_Sensor, n, &value); });
    }

private:
    // The lock covers the library call alone and is released on return. The lambdas capture by
    // reference, which works because they run before Call returns. The mutex is recursive, so a
    // thread that already holds it can call in.
    template <class F>
    int32_t Call(F&& f)
    {
        std::lock_guard lock(m_Lock);
        return f();
    }

    HarlenDevice* m_Sensor;        // the device layer's open head
    std::recursive_mutex& m_Lock;  // the device layer's lock
};

} // namespace

std::unique_ptr<HdrHead> CQD_Ecu::MakeHdrHead()
{
    // Null tells the caller that no head is open. The handle is copied at this moment, so a head
    // opened later needs a new object.
    if (!m_Sensor)
        return nullptr;
    return std::make_unique<EcuHdrHead>(m_Sensor, m_DeviceLock);
}

} // namespace harlen_p3
