// RemoteScan: a scan on the simulators driven through QuendaServer, the lines pushed to this client.
#pragma once

#include "testing/simulated_setup/simulated_scan.h"

#include <cstdint>
#include <string>

namespace simulated {
class SimulatedArmLibrary;
}

namespace server_client {

class ServerLink;

struct RemoteScanCounts {
    size_t lines = 0;            // opcode-33 records with a line
    size_t withoutMachinePose = 0;  // pushed lines whose record carries no pose (all zero)
    size_t failedPushes = 0;     // [33][0][error] records
    size_t callbacks = 0;        // [37] messages
    size_t badRecords = 0;       // records whose layout did not add up
    size_t positionReplies = 0;  // replies to the position answers
};

// How the client takes its lines.
enum class LineDelivery {
    Fetched,  // one opcode 33 per code-30 notification relayed by the server
    Pushed,   // bit 3 of the scan method: the server pushes each line itself (lines without machine poses)
};

// Over `link` (connected): QD_InitQUENDA on the scanner simulator's calibration with the options'
// machine type, QD_InitAcquisitionExt, QD_BeginAcquisition; on an arm every position request
// (callback 31) answered with the arm simulator's triggered pose through opcode 29 (`arm` given);
// then QD_EndAcquisition, the lines still queued, QD_EndQUENDA. The result has the simulated scan's
// form, so its check applies unchanged.
simulated::ScanResult runRemoteScan(ServerLink& link, simulated::SimulatedArmLibrary* arm,
                                    const simulated::ScanOptions& options, LineDelivery delivery,
                                    RemoteScanCounts* counts);

} // namespace server_client
