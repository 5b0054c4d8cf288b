// The whole chain on the Brisel line: libQuendaCore.so -> QDBXS.so -> API_Brisel -> the simulated unit (chosen by
// QUENDA_BRISEL_USB=simulated) -> millimetre points under the arm simulator's poses, against formulas evaluated here.
#include "testing/simulated_setup/tests/usb_head_chain.h"

TEST(BriselChain, EveryTriggersStripeComesOutUnderItsPose)
{
    simulated::ExpectEveryStripeUnderItsPose([](simulated::SimulatedSetup& s) { return s.writeBriselCalibration(); },
                                             "QUENDA_BRISEL_USB");
}
