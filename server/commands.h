// The opcode handlers, one group per file (toolkit, machine, video, acquisition, probe, fits, sphere).
#pragma once

#include "server/command_context.h"

namespace server::commands {

// commands_toolkit.cpp
void initQuenda(CommandContext&, PayloadReader&);
void endQuenda(CommandContext&, PayloadReader&);
void initializeToolkit(CommandContext&, PayloadReader&);
void videoSetup(CommandContext&, PayloadReader&);
void positioning(CommandContext&, PayloadReader&);
void highLevelScan(CommandContext&, PayloadReader&);
void options(CommandContext&, PayloadReader&);
void lastErrorString(CommandContext&, PayloadReader&);
void setApplicationWindow(CommandContext&, PayloadReader&);

// commands_machine.cpp
void initMachine(CommandContext&, PayloadReader&);
void setPresetAxis(CommandContext&, PayloadReader&);
void getPresetAxis(CommandContext&, PayloadReader&);
void setMachinePosition(CommandContext&, PayloadReader&);
void setNoMachinePosition(CommandContext&, PayloadReader&);
// Like getCalibrationMatrix, this answers result 1 whenever the toolkit function is present, since
// neither handler takes a result from its call; the byte says that the call was made, not that it
// worked.
void setSphereCenter(CommandContext&, PayloadReader&);
void getCalibrationMatrix(CommandContext&, PayloadReader&);
// One request makes two toolkit calls, the first to count the elements and the second to fill
// them; when there are none, the reply has no count field.
void getPositioningToolpath(CommandContext&, PayloadReader&);

// commands_video.cpp
void setVideoSettings(CommandContext&, PayloadReader&);
void getVideoSettings(CommandContext&, PayloadReader&);
void openVideoSettingWindow(CommandContext&, PayloadReader&);
void isVideoSettingWindowOpened(CommandContext&, PayloadReader&);
void lockVideoSetting(CommandContext&, PayloadReader&);
void unlockVideoSetting(CommandContext&, PayloadReader&);
void closeVideoSettingWindow(CommandContext&, PayloadReader&);
void getVideoSettingRecorded(CommandContext&, PayloadReader&);
void getVideoSettingsList(CommandContext&, PayloadReader&);
void setVideoSettingByName(CommandContext&, PayloadReader&);
void setLaserPermanent(CommandContext&, PayloadReader&);
void setBlueLed(CommandContext&, PayloadReader&);
void setHardwareFilter(CommandContext&, PayloadReader&);
void getHardwareFilter(CommandContext&, PayloadReader&);
void setExternalTriggerDuration(CommandContext&, PayloadReader&);
void setAcquisitionDelay(CommandContext&, PayloadReader&);
void getSensorType(CommandContext&, PayloadReader&);
void setSensorState(CommandContext&, PayloadReader&);
void getSensorState(CommandContext&, PayloadReader&);
void setOutput(CommandContext&, PayloadReader&);
void getInput(CommandContext&, PayloadReader&);
void openScannerPropertiesWindow(CommandContext&, PayloadReader&);
void openDrawingParametersWindow(CommandContext&, PayloadReader&);
void getLaserPlaneCorners(CommandContext&, PayloadReader&);

// commands_acquisition.cpp
void openPositioningWindow(CommandContext&, PayloadReader&);
// Differs from openPositioningWindow in more than the record type: its tail must reach the host
// window field (20 to 22 bytes), and the method byte is passed on without being kept in the
// command state.
void openPositioningWindowExt(CommandContext&, PayloadReader&);
void isPositioningWindowOpened(CommandContext&, PayloadReader&);
void closePositioningWindow(CommandContext&, PayloadReader&);
void startAcquisitionInPositioning(CommandContext&, PayloadReader&);
void stopScan(CommandContext&, PayloadReader&);
// Accepts a full record or a bare pose and tells the forms apart by payload length alone, so a new
// form needs a length of its own.
void initAcquisition(CommandContext&, PayloadReader&);
void beginAcquisition(CommandContext&, PayloadReader&);
void endAcquisition(CommandContext&, PayloadReader&);
// Logs a warning and hands the same context and request to beginAcquisition, so a change there
// changes this opcode too; pauseScan does the same with endAcquisition.
void startScan(CommandContext&, PayloadReader&);
void pauseScan(CommandContext&, PayloadReader&);
void getXyzLaserLine(CommandContext&, PayloadReader&);
void openScanWindow(CommandContext&, PayloadReader&);
void openScanWindowExt(CommandContext&, PayloadReader&);
void getLaserLine(CommandContext&, PayloadReader&);

// commands_probe.cpp
void probeOpenCalibrationWindow(CommandContext&, PayloadReader&);
void probeCalibrationBegin(CommandContext&, PayloadReader&);
void probeAddPosition(CommandContext&, PayloadReader&);
void probeDelLastPosition(CommandContext&, PayloadReader&);
void probeCalibrationEnd(CommandContext&, PayloadReader&);
void probeGetCalibration(CommandContext&, PayloadReader&);
void getCalibrationFileList(CommandContext&, PayloadReader&);

// commands_fits.cpp
void setInputPointCount(CommandContext&, PayloadReader&);
// Follows setInputPointCount, which sizes the set. It may be sent several times to fill the set in
// pieces, and a piece that would pass the declared count is refused whole.
void addInputPoints(CommandContext&, PayloadReader&);
// Like the other fits and the smoother, it uses up the uploaded points: a second fit over the same
// points needs setInputPointCount and addInputPoints again.
void fitPlane(CommandContext&, PayloadReader&);
void fitPoint(CommandContext&, PayloadReader&);
void fitSphere(CommandContext&, PayloadReader&);
void fitCircle(CommandContext&, PayloadReader&);
void fitCylinder(CommandContext&, PayloadReader&);
void fitLine(CommandContext&, PayloadReader&);
void fitMiniball(CommandContext&, PayloadReader&);
void smoother(CommandContext&, PayloadReader&);
// Reads what smoother produced, in order and in portions the client chooses; a portion is not sent
// twice, and the last one frees the points.
void getProcessedPoints(CommandContext&, PayloadReader&);

// commands_sphere.cpp
void sphereCalibrationBegin(CommandContext&, PayloadReader&);
void sphereCalibrationAddLine(CommandContext&, PayloadReader&);
void sphereCalibration(CommandContext&, PayloadReader&);

} // namespace server::commands
