// The export names of this build (Brisel_ or PellixII_) and the barrier every export stands behind.
#pragma once

#if defined(BRISEL_BUILD_PELLIXII) && BRISEL_BUILD_PELLIXII
#include "devices/brisel/include/api_pellixii.h"
#define BX(name) PellixII_##name
#else
#include "devices/brisel/include/api_brisel.h"
#define BX(name) Brisel_##name
#endif

#include "devices/brisel/brisel_link.h"
#include "platform/export_barrier.h"

namespace brisel {

// Runs `f` and returns its result; an exception becomes BRISEL_FAILED.
template <class F>
int32_t guarded(F&& f) noexcept
{
    return platform::exportBarrier(int32_t(BRISEL_FAILED), [&] { return int32_t(f()); }, kVariant.name);
}

} // namespace brisel
