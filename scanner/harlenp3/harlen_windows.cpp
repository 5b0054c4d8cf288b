// The Harlen/P3 window device: what the head answers of its own (its two temperatures).
#include "scanner/harlenp3/harlen_windows.h"

#include "scanner/harlenp3/harlen_ecu.h"

namespace harlen_p3 {

void HarlenWindowDevice::GetTemperatures(double& first, double& second) const
{
    first = m_Ecu.GetTemperatures(true, &second);
    if (first <= -1000)
        second = -1000;
}

} // namespace harlen_p3
