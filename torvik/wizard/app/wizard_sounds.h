// The wizard's two sounds: a point taken and a point removed (short tones; silent with QUENDA_SOUND=off).
#pragma once

#include "platform/sound.h"

namespace torvik::wizard {

inline void playPointTaken()
{
    platform::playTone(1500, 60);
}
inline void playPointRemoved()
{
    platform::playTone(700, 90);
}

} // namespace torvik::wizard
