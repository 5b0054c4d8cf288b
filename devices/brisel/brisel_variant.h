// What differs between the two builds of the library: API_Brisel and API_PellixII.
#pragma once

#include <cstdint>

namespace brisel {

struct Variant {
    const char* name;            // "Brisel" or "PellixII", the export prefix
    const char* backendVariable; // environment variable that chooses the simulated unit
    // PellixII checks every transfer (command packets and final writes too) and fails at the
    // first that fails; Brisel checks only the reply transfers.
    bool checksEveryTransfer;
    // PellixII holds the lock for its batched packets, the volatile write, the USB reset and
    // the event wait.
    bool locksUnrepliedPackets;
    bool eventFailureReported; // WaitEventImageProcessed returns 7 when no event came
    uint32_t eventTimeoutMs;   // set on the event endpoint at open (0: the default)
    uint32_t identifierAddress;
    uint32_t deadPixelAddress; // imager i's table at this + 0x1000 x i
    int protectionBytes;
};

inline constexpr Variant kBriselVariant{"Brisel", "QUENDA_BRISEL_USB", false, false, false, 0,
                                        0x65A400, 0x65A800, 64};
inline constexpr Variant kPellixIIVariant{"PellixII", "QUENDA_PELLIXII_USB", true, true, true, 2000,
                                          0x32D400, 0x32D800, 16};

// The build's variant: BRISEL_BUILD_PELLIXII is defined (1) for API_PellixII.
#if defined(BRISEL_BUILD_PELLIXII) && BRISEL_BUILD_PELLIXII
inline constexpr const Variant& kVariant = kPellixIIVariant;
#else
inline constexpr const Variant& kVariant = kBriselVariant;
#endif

} // namespace brisel
