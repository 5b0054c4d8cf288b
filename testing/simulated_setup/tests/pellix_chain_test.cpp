// The whole chain on the PellixII line: libQuendaCore.so -> QDPXII.so -> API_PellixII -> the simulated unit (chosen by
// QUENDA_PELLIXII_USB=simulated) -> millimetre points under the arm simulator's poses, against formulas evaluated here.
#include "testing/simulated_setup/tests/usb_head_chain.h"

TEST(PellixChain, EveryLaunchsStripeComesOutUnderItsPose)
{
    simulated::ExpectEveryStripeUnderItsPose([](simulated::SimulatedSetup& s) { return s.writePellixCalibration(); },
                                             "QUENDA_PELLIXII_USB");
}
