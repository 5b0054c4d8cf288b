// The wizard's language texts: the ids its windows show, added to the link's string table.
#pragma once

namespace torvik::wizard {

// Ids of the texts (English base ids; + 1000 per language, see language_strings.h).
inline constexpr int kTextUpdateTabQuestion = 1998;
// The ids run from 1998 to 2500, a span shorter than the 1000 between languages, so a shifted id
// can't land on a base id: 2000 becomes 3000 in the next language. An id such as 2998 would break
// this, because 1998 shifted by one language has the same number.
inline constexpr int kTextTabPreviousToDll = 2000;
inline constexpr int kTextReferenceMarkCaption = 2004;
// The list isn't sorted by value: 2445 stands here among the low ids. Search for a number before
// giving it to a new text, and in the link's table as well, since these entries are added to it
// and share its numbers.
inline constexpr int kTextJoint = 2445;
inline constexpr int kTextAboutCaption = 2113;
inline constexpr int kTextPointAcquisition = 2116;
inline constexpr int kTextBallBarAcquisition = 2117;
inline constexpr int kTextProbesManagement = 2118;
inline constexpr int kTextMustResetWithMarks = 2119;
inline constexpr int kTextOk = 2200;
inline constexpr int kTextCancel = 2201;
inline constexpr int kTextNext = 2238;
// Listed after 2238 although its value is lower; the position in the list has no effect on the id.
inline constexpr int kTextBarLength = 2232;
inline constexpr int kTextUpdate = 2447;
inline constexpr int kTextChooseTab = 2300;
inline constexpr int kTextTabNotCorrect = 2301;
inline constexpr int kTextArmNotFound = 2302;
inline constexpr int kTextErrorNumber = 2303;
inline constexpr int kTextResetMarksCancelled = 2307;
inline constexpr int kTextArmConnect = 2309;
inline constexpr int kTextArmDisconnect = 2310;
inline constexpr int kTextExecuteReset = 2311;
inline constexpr int kTextCommunicationError = 2314;
inline constexpr int kTextCodeVersion = 2315;
inline constexpr int kTextSelectStylus = 2317;
inline constexpr int kTextSameTabName = 2318;
inline constexpr int kTextStylusCalibration = 2319;
inline constexpr int kTextNewTabWritten = 2320;
inline constexpr int kTextChangeProbeLength = 2322;
inline constexpr int kTextAcquisitionPoint = 2323;
inline constexpr int kTextAcquisition = 2325;
inline constexpr int kTextPointsNotAcquired = 2326;
inline constexpr int kTextAcquireZone = 2328;
// The sum has to stay below kTextDistance, 2336, so zone types 0 to 5 fit and give 2330 to 2335. A
// type of 6 would show the distance text, and a type of -1 would give 2329, which is kTextPoints.
inline constexpr int kTextZoneTypeBase = 2330; // + the zone type
inline constexpr int kTextDistance = 2336;
inline constexpr int kTextNotAvailable = 2304;
// This value directly follows kTextPowerSupply, 2349, and so closes the run of arm information
// captions from above.
inline constexpr int kTextError = 2350;
inline constexpr int kTextDetected = 2280;
inline constexpr int kTextPowerSupplyConnected = 2460;
inline constexpr int kTextProbesManagementCaption = 2400;
inline constexpr int kTextApply = 2018;
inline constexpr int kTextAdd = 2401;
inline constexpr int kTextDelete = 2402;
inline constexpr int kTextModify = 2403;
inline constexpr int kTextProbeDiameter = 2404;
inline constexpr int kTextCompute = 2405;
inline constexpr int kTextSave = 2406;
inline constexpr int kTextMeasuredSphereDiameter = 2408;
inline constexpr int kTextMemorizeReset = 2409;
inline constexpr int kTextTwoButtonProbe = 2410;
inline constexpr int kTextNewProbeName = 2411;
inline constexpr int kTextProbesBufferFull = 2421;
inline constexpr int kTextCannotModifyFactory = 2423;
inline constexpr int kTextAcquire = 2424;
inline constexpr int kTextConfirmDelete = 2425;
inline constexpr int kTextProbeNotCalibrated = 2426;
inline constexpr int kTextInsertMode = 2427;
inline constexpr int kTextProbeInCalibration = 2429;
inline constexpr int kTextScannerCalibrates = 2430;
inline constexpr int kTextProbeManagementUnavailable = 2434;
inline constexpr int kTextReport = 2435;
inline constexpr int kTextPointCalibrationNote = 2436;
inline constexpr int kTextTabSaveError = 2437;
inline constexpr int kTextSigma = 2441;
inline constexpr int kTextSaveWithoutCalibration = 2442;
inline constexpr int kTextProbe = 2439;
inline constexpr int kTextAdditionalAxis = 2440;
inline constexpr int kTextPoints = 2329;
// The highest base id. A larger one is possible as long as it stays less than 1000 above 1998, the
// lowest.
inline constexpr int kTextAtLeast = 2500;
inline constexpr int kTextHardProbe = 2473;
inline constexpr int kTextReferencePlane = 2246;
inline constexpr int kTextRestRecalibration = 2256;
inline constexpr int kTextNewStylusLength = 2262;
inline constexpr int kTextConfirmation = 2267;
inline constexpr int kTextOriginalFile = 2268;
inline constexpr int kTextModifiedFile = 2269;
inline constexpr int kTextConnect = 2154;
inline constexpr int kTextClose = 2155;
inline constexpr int kTextReset = 2150;
inline constexpr int kTextRest = 2151;
inline constexpr int kTextMark = 2152;
inline constexpr int kTextCommunication = 2153;
inline constexpr int kTextComSelection = 2272;
inline constexpr int kTextDetect = 2273;
inline constexpr int kTextPort = 2274;
inline constexpr int kTextState = 2275;
inline constexpr int kTextDevice = 2276;
inline constexpr int kTextEnabled = 2278;
// It has an id apart from kTextEnabled, 2278, so the two can be worded differently in a language.
inline constexpr int kTextOnOff = 2277; // "Enabled" of the switches
inline constexpr int kTextModem = 2279;
inline constexpr int kTextDevices = 2230;
inline constexpr int kTextHelpTopics = 2112;
inline constexpr int kTextOpenCalibrationFolder = 2121;
// Captions of the arm's information on the main window.
inline constexpr int kTextArmInfo = 2340;
// The captions fill 2340 to 2349 without a gap and 2350 is kTextError, so one more caption has to
// take its id from another range.
inline constexpr int kTextSerialNumber = 2341;
inline constexpr int kTextFirmware = 2342;
inline constexpr int kTextBaseBoard = 2343;
inline constexpr int kTextSegment1Board = 2344;
inline constexpr int kTextSegment2Board = 2345;
inline constexpr int kTextBoard = 2346;
inline constexpr int kTextVoltage = 2347;
inline constexpr int kTextTemperature = 2348;
inline constexpr int kTextPowerSupply = 2349;

// Adds the wizard's texts to the string table (idempotent).
void registerWizardTexts();

} // namespace torvik::wizard
