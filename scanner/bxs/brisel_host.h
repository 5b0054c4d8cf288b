// BriselHost: what the Brisel device layer's acquisition needs of its application, so that tests can stand in for it.
#pragma once

#include "scanner/bxs/frame_decoder.h"

struct LaserLineProfile;
struct VideoParameters;

namespace bxs {

class BriselHost {
public:
    virtual ~BriselHost() = default;
    // Any thread: hands a record to the frame window (message 37900); ownership passes.
    virtual void PostLine(LaserLineProfile* record) = 0;
    // The processing thread, once per record: the decoding settings (maps, production, filters,
    // tolerance), taken from the calibration and the current video parameters.
    virtual DecodeSettings LineSettings() = 0;
    // The processing thread: the current video parameters and the calibration's AQC target.
    virtual VideoParameters CurrentVideo() = 0;
    virtual double AqcTarget() = 0;
};

} // namespace bxs
