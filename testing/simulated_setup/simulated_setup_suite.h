// SimulatedSetupSuite: a test suite whose tests share one SimulatedSetup, made before the suite's
// first test and removed after its last (suites run one after another, so one pointer serves all).
#pragma once

#include "testing/simulated_setup/simulated_setup.h"

#include <gtest/gtest.h>

namespace simulated {

class SimulatedSetupSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setup = new SimulatedSetup; }
    static void TearDownTestSuite()
    {
        delete setup;
        setup = nullptr;
    }

    static inline SimulatedSetup* setup = nullptr;
};

} // namespace simulated
