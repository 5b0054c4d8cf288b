// The control-unit object's decoding of the unit's messages: answers, lines, probe and counter records, ends of acquisition.
#include "scanner/pxs/ecu.h"

#include "scanner/pxs/ecu_file_transfer.h"
#include "scanner/pxs/ecu_frame.h"

#include "scanner/framework/laser_line_profile_allocation.h"

#include "platform/clock.h"
#include "platform/log.h"

#include <cstdio>
#include <cstring>

namespace pxs {

namespace {

// Codes whose messages carry no body and only acknowledge a command.
bool isAcknowledgement(uint8_t c)
{
    // A code belongs here only if nothing follows it on the link: a body left unread would be
    // taken by Decode as the marks of new messages. lastCode_ stays set, so the acknowledgement
    // still reaches MatchReply.
    switch (c) {
    case 3: case 4: case 7: case 8: case 11: case 13: case 15: case 20: case 47: case 48: case 55: case 58:
    case 101: case 104: case 112: case 124:
        return true;
    default:
        return false;
    }
}

// Selects the answers whose bodies decodeDriverAnswer reads. A code added here needs a case there
// as well, since its default reads nothing. Driver codes 112 and 124 are absent because they are
// plain acknowledgements.
bool isDriverAnswer(uint8_t c)
{
    switch (c) {
    case 109: case 110: case 111: case 113: case 114: case 118: case 119: case 120: case 121: case 123:
    case 125: case 126: case 127: case 191:
        return true;
    default:
        return false;
    }
}

// A frame start worth taking after a block of unknown length: the message mark and a named code.
bool looksLikeFrameStart(int mark, int codeByte)
{
    return mark == kMessageMark && codeByte >= 0 && *EcuCommandName(static_cast<unsigned>(codeByte)) != 0;
}

} // namespace

// Drops bytes until the message mark is followed by a named code, and leaves both in place for
// Decode to read. With 5, 254, 99, 254, 2 held, three bytes go: 5, then 254 because 99 has no
// name, then 99. If the data runs out first, resynchronising_ stays set and the search goes on at
// the next Decode.
void CQD_Ecu::skipToFrameStart()
{
    size_t dropped = 0;
    while (!link_->IsEmpty()) {
        const int mark = link_->PeekHeld(0);
        const int next = link_->PeekHeld(1);
        if (mark == kMessageMark && next < 0)
            break; // decided when the next byte is here
        if (looksLikeFrameStart(mark, next)) {
            resynchronising_ = false;
            break;
        }
        link_->Consume(1);
        ++dropped;
    }
    if (dropped)
        platform::log("Bloc de %zu octets ignore jusqu'au prochain message\n", dropped);
}

// Takes in what the link has received and handles it message by message: mark, code, then the body
// through decodeMessage, which must consume exactly the bytes of that body. Results land in the
// sensor, the driver record or members of this object, or are posted to the frame window;
// MatchReply then gets the chance to end a pending wait, using lastCode_ and lastSubCode_.
void CQD_Ecu::Decode()
{
    if (decodeRunning_) {
        platform::log("Sortie DECODE (DECODE RUNNING)\n");
        decodeRunning_ = 0;
        link_->ArmNotifications();
        return;
    }
    decodeRunning_ = 1;
    bool requestAtEnd = false;
    if (link_->ReceiveFirst() > 0) {
        uint8_t previousCode = 0;
        uint8_t previousSubCode = 0;
        // The link is tested again before each message, so one lost while a body was being read
        // stops the loop before another mark is taken.
        while (!link_->IsEmpty() && link_->HasSocketWindow() && !link_->IsBroken()) {
            if (resynchronising_) {
                skipToFrameStart();
                if (resynchronising_)
                    break;
            }
            // Messages without a sub-code must be matched with 0; a value left from the message
            // before would give a different reply key.
            lastSubCode_ = 0;
            uint8_t mark = 0;
            if (!link_->Read(&mark, value_type::kByte))
                break;
            if (mark == kRefusedMark) {
                // The refusal mark stands alone, with no code behind it, so the next byte is read
                // as a new mark. NoAnswer() reports the flag.
                noAnswer_ = 1;
                continue;
            }
            if (mark != kMessageMark) {
                // A stray byte is dropped alone: the messages behind it are still good.
                platform::log("On a recu une commande inconnue de l'ECU : code commande = %u\n", mark);
                continue;
            }
            if (!link_->Read(&lastCode_, value_type::kByte))
                break;
            if (lastCode_ != code::kContinuousAcquisition)
                platform::log(u"Reception d'un message ECU %s\n", EcuCommandName(lastCode_));
            decodeMessage(lastCode_, requestAtEnd);
            // The code and sub-code of the message before are put back, so the line's own code
            // never reaches MatchReply. Both start at 0 in each call, so a line that comes first
            // skips MatchReply altogether.
            if (lastCode_ == code::kContinuousAcquisition || lastCode_ == code::kContinuousPedal ||
                lastCode_ == code::kContinuousTouchProbe) {
                // Lines and probe events never end a wait.
                lastCode_ = previousCode;
                lastSubCode_ = previousSubCode;
            }
            if (lastCode_ != 0 && lastCode_ != code::kRequestCsyn)
                MatchReply();
            previousCode = lastCode_;
            previousSubCode = lastSubCode_;
        }
    }
    link_->ArmNotifications();
    decodeRunning_ = 0;
    // The request waits until decodeRunning_ is cleared; sent from inside the loop, any Decode it
    // led to would be taken as nested and read nothing.
    if (requestAtEnd)
        RequestAcquisition(true);
}

// Reads the body that belongs to code c and stores or posts its content. Fields are read in link
// order even when their value is not wanted, because the next byte after the body has to be a
// mark. Changing lastSubCode_ or lastCode_ here changes what Decode hands to MatchReply.
void CQD_Ecu::decodeMessage(uint8_t c, bool& requestAtEnd)
{
    CQD_EcuLink& link = *link_;
    auto byte = [&link]() {
        uint8_t v = 0;
        link.Read(&v, value_type::kByte);
        return v;
    };
    auto word = [&link]() {
        uint16_t v = 0;
        link.Read(&v, value_type::kWord);
        return v;
    };
    auto boolean = [&link]() {
        uint32_t v = 0;
        link.Read(&v, value_type::kBool);
        return v;
    };
    auto real = [&link]() {
        double v = 0;
        link.Read(&v, value_type::kDouble);
        return v;
    };

    if (isAcknowledgement(c))
        return;
    if (isDriverAnswer(c)) {
        decodeDriverAnswer(c);
        return;
    }
    switch (c) {
    case code::kSoftwareRelease:
        release_ = word();
        sensor_->driverRelease = release_;
        return;
    case code::kSensorState:
        platform::log("CQD_Ecu::Decode : message C_ETAT_CAPTEUR\n");
        sensor_->sensorState = word();
        platform::log("                  SensorState = %u\n", sensor_->sensorState);
        return;
    case code::kSetSensorState:
        // Only releases from 18 up, 65535 excepted, send a result byte. For the others 1 is
        // assumed, as reading a byte would swallow the next message's mark. release_ is 0 until a
        // software release answer has come, so that answer decides how this one is read.
        if (release_ >= 18 && release_ != 65535) {
            sensorStateResult_ = byte();
            platform::log("Valeur de retour de GetSensorState : %u\n", sensorStateResult_);
        } else {
            sensorStateResult_ = 1;
        }
        return;
    case code::kFirmwareVersion:
        firmwareVersion_ = byte();
        return;
    case code::kUnitDate: {
        // Declarators in one declaration are initialised left to right, which keeps the words in
        // link order. As arguments of snprintf the three calls could run in any order.
        const unsigned a = word(), b = word(), d = word();
        char text[32];
        std::snprintf(text, sizeof text, "%02u/%02u/%04u", a, b, d);
        unitDate_ = text;
        return;
    }
    case code::kStop:
        return;
    case code::kVideoSettingsModified: {
        const uint8_t threshold = byte(), power = byte();
        // The link carries half the integration value: 20 stands for 40. The result is narrowed to
        // a byte below, so 127, giving 254, is the largest that fits.
        const unsigned integration = 2u * byte();
        platform::log("C_VIDEO_SETTINGS_MODIFIED\n");
        platform::log("\tLUT                 = %u\n", threshold);
        platform::log("\tPuissance laser     = %u\n", power);
        platform::log("\tTemps d'integration = %u\n", integration);
        // The three bytes are not freed here: the pointer travels in the message, and whoever
        // takes it over must release it with delete[].
        auto* record = new uint8_t[3]{threshold, power, static_cast<uint8_t>(integration)};
        frame_.Post(kLineMessage, code::kVideoSettingsModified, reinterpret_cast<intptr_t>(record));
        return;
    }
    case code::kReadInput:
        sensor_->inputByte = byte();
        return;
    case code::kWriteLaserPower:
    case code::kWriteIntegration:
    case code::kWriteLut:
        // The byte is dropped, but it has to be taken off the link to reach the next mark.
        byte();
        return;
    case code::kReadLaserPower:
        sensor_->laserPower = byte();
        return;
    case code::kReadIntegration:
        sensor_->integration = static_cast<uint8_t>(byte() * 2);
        return;
    case code::kSetIdleLaserPower:
        platform::log("Acquittement Set Idle Laser Power\n");
        return;
    case code::kTuning:
        // The sub-code decides the layout of the rest and is part of the reply key: sub-code 2
        // gives 54 + 512 = 566.
        lastSubCode_ = byte();
        if (lastSubCode_ == 1) {
            boolean();
        } else if (lastSubCode_ == 2) {
            // Only a status of 0 is followed by data: 26 register bytes, 256 table bytes,
            // integration and laser power, 284 bytes in all. Any other status ends the message
            // here.
            if (byte() == 0) {
                link.ReadBlock(sensor_->zoranRegisters.data(), 26);
                uint8_t lut[256];
                link.ReadBlock(lut, sizeof lut);
                sensor_->SetLut(lut);
                sensor_->integration = static_cast<uint8_t>(byte() * 2);
                sensor_->laserPower = byte();
            }
        } else if (lastSubCode_ == 3) {
            // The zone block carries no length: what follows is read again from the next frame start.
            resynchronising_ = true;
        }
        return;
    case code::kUpdateUnitSoftware:
    case code::kDownloadDriverBatch:
        booleanResult_ = boolean();
        return;
    case code::kBmvReadBmp:
        return;
    case code::kStartContinuousMode:
        lastSubCode_ = byte();
        // Sub-codes 1 to 5 carry a boolean, whose value is dropped; others have no further body
        // and leave the acquisition state alone. Sub-code 1 also empties the count of pending
        // profiles, and 4 asks Decode for an acquisition once it has finished.
        if (lastSubCode_ >= 1 && lastSubCode_ <= 5) {
            boolean();
            if (lastSubCode_ == 1)
                pendingProfiles_ = 0;
            acquisitionAllowed_ = true;
            if (lastSubCode_ == 4)
                requestAtEnd = true;
            // The continuous video start waits for sub-code 1; a unit answering it with 3 ends it too.
            if (lastSubCode_ == 3 && expectedKey_ == replyKey(code::kStartContinuousMode, 1))
                lastSubCode_ = 1;
        }
        return;
    case code::kStopContinuousMode:
        decodeStopContinuous();
        return;
    case code::kContinuousAcquisition:
        // A slot is taken before the profile is read and stays taken while a posted record is on
        // its way, so at most 20 can be pending. A record that is not posted is freed and its slot
        // given back at once. The body is read even when acquisition is not allowed, to keep the
        // stream in step.
        if (CanAcceptProfile()) {
            AddPendingProfile();
            LaserLineProfile* record = sensor_->ReadProfileMessage();
            if (record && acquisitionAllowed_ && !link.IsBroken()) {
                frame_.Post(kLineMessage, code::kContinuousAcquisition, reinterpret_cast<intptr_t>(record));
            } else {
                FreeLaserLineProfile(record);
                ReleasePendingProfile();
            }
        } else {
            // Both texts mean that the limit of pending profiles is reached; the first is used
            // while a command still waits for its answer. The profile's bytes are skipped, not
            // left on the link.
            platform::log(commandAnswered_ == 0 ? "Pas de traitement de l'Acquisition (CMD not arrived) !!!\n"
                                                : "Max acquisitions en cours !!!\n");
            sensor_->SkipProfileMessage();
        }
        // A line has arrived again after the line error that raised the notice in
        // decodeStopContinuous. This holds for skipped lines too.
        if (reconnectNoticeShown_) {
            frame_.CloseReconnectNotice();
            reconnectNoticeShown_ = false;
        }
        return;
    case code::kContinuousPedal: {
        // The byte is read before the allocation, so a failed allocation loses the event but not
        // the position in the stream.
        const uint8_t trigger = byte();
        LaserLineProfile* record = AllocateLaserLineProfile(CQD_EcuSensor::kRecordWords, 0);
        if (record) {
            record->positionFlag = trigger;
            frame_.Post(kLineMessage, code::kContinuousPedal, reinterpret_cast<intptr_t>(record));
        }
        return;
    }
    case code::kContinuousVideo:
        SaveVideoBitmap();
        return;
    // Six values and a trigger byte, posted under the pedal code with wordCount 0 to mark a record
    // without line data. Decode leaves this code out of MatchReply, so it does not end a wait.
    case code::kRequestCsyn: {
        double values[6];
        for (double& v : values)
            v = real();
        const uint8_t trigger = byte();
        LaserLineProfile* record = AllocateLaserLineProfile(CQD_EcuSensor::kRecordWords, 0);
        if (record) {
            std::memcpy(record->encoderCounts, values, sizeof values);
            record->positionFlag = trigger;
            record->wordCount = 0;
            frame_.Post(kLineMessage, code::kContinuousPedal, reinterpret_cast<intptr_t>(record));
        }
        return;
    }
    case code::kStartTouchProbe:
        platform::log("Start Touch Probe\n");
        return;
    case code::kStopTouchProbe:
        platform::log("Stop Touch Probe\n");
        return;
    case code::kContinuousTouchProbe: {
        const uint8_t status = byte();
        LaserLineProfile* record = AllocateLaserLineProfile(CQD_EcuSensor::kRecordWords, 0);
        // The six positions follow only a status of 0 and are read even without a record to hold
        // them. With another status the record is still posted, without positions written to it.
        if (status == 0) {
            double values[6];
            for (double& v : values)
                v = real();
            platform::log("POSITIONS %f,%f,%f,%f,%f,%f\n", values[0], values[1], values[2], values[3], values[4],
                          values[5]);
            if (record)
                std::memcpy(record->encoderCounts, values, sizeof values);
        }
        if (record)
            frame_.Post(kLineMessage, code::kContinuousTouchProbe, reinterpret_cast<intptr_t>(record));
        return;
    }
    case code::kDosSendFile:
        transfer_->ServeFile();
        return;
    case code::kDosFetchFile:
        transfer_->ReceiveFile();
        return;
    case code::kDosCommand:
        // The message is posted once the call returns, whatever its outcome; TransferFailed()
        // tells whether the whole answer came.
        transfer_->ReceiveCommandOutput();
        frame_.Post(kLineMessage, code::kDosCommand, 1);
        return;
    default:
        // Code 0 keeps Decode from calling MatchReply for a message it cannot read. Any body it
        // had is then taken byte by byte as marks, and bytes that are not a mark are dropped.
        lastCode_ = 0;
        return;
    }
}

// Reads why the unit ended a continuous acquisition, logs it and tells the frame window. Sub-codes
// 1 to 4 carry a cause byte, but only 1 and 4 are reported; for 2 and 3 the cause is read just to
// clear it from the link.
void CQD_Ecu::decodeStopContinuous()
{
    uint8_t sub = 0;
    link_->Read(&sub, value_type::kByte);
    lastSubCode_ = sub;
    uint8_t cause = 0;
    if (sub >= 1 && sub <= 4)
        link_->Read(&cause, value_type::kByte);
    platform::log(u"DECODE : Arrêt Acquisition en continu (%d)\n", static_cast<int>(sub));
    if (sub != 1 && sub != 4)
        return;
    static const char16_t* const kCauses[] = {
        u"Pas d'erreur\n",
        u"Arret Acquisition : Erreur Overflow FIFO\n",
        u"Arret Acquisition : Erreur Depassement Buffer !!!\n",
        u"Arret Acquisition : Echec initialisation FIFO !!!\n",
        u"Arret Acquisition : Depassement FIFO compteurs CSYN\n",
        u"Arret Acquisition : Capteur en TimeOut\n",
        u"Arret Acquisition : Erreur d'acquisition\n",
    };
    const char16_t* text = nullptr;
    // Causes 0 to 6 index kCauses directly, and 7 to 9 index kLineErrors after subtracting 7, so 8
    // picks the text about 480 points. From 10 up the cause is logged as unknown.
    const bool lineError = cause >= 7 && cause <= 9;
    if (cause <= 6) {
        text = kCauses[cause];
    } else if (lineError) {
        static const char16_t* const kLineErrors[] = {u"Pas de ligne disponible", u"La ligne ne comporte pas 480 points",
                                                      u"Ligne incomplète"};
        const platform::LocalTime t = platform::localTime();
        platform::log(u"Erreur : %s - le %02d/%02d/%04d a %02d:%02d:%02d\n", kLineErrors[cause - 7], t.day, t.month,
                      t.year, t.hour, t.minute, t.second);
        text = u"Pas 480 lignes\n";
        // A notice still up from an earlier line error is closed first, so the flag stands for one
        // notice at a time.
        if (reconnectNoticeShown_)
            frame_.CloseReconnectNotice();
        frame_.ShowReconnectNotice(3000);
        reconnectNoticeShown_ = true;
    } else {
        text = u"Arret Acquisition : Erreur inconnue (default)\n";
    }
    platform::log(u"cause %s", text);
    // A line error is posted without its cause, which appears only in the log. Other ends put the
    // sub-code in the message: sub-code 4 gives 131 + 1024 = 1155, with the cause as lParam.
    if (lineError)
        frame_.Post(kLinkMessage, link_notice::kLineError, 0);
    else
        frame_.Post(kLinkMessage, static_cast<uintptr_t>(code::kStopContinuousMode + 256u * sub), cause);
}

void CQD_Ecu::decodeDriverAnswer(uint8_t c)
{
    CQD_EcuLink& link = *link_;
    EcuDriverRecord& r = driver_;
    // The length byte is at most 255, so the 256-byte buffer has room for any name. All n bytes
    // are taken off the link, then the name is cut to what driverName holds with its closing zero;
    // a length of 0 gives an empty name.
    auto readName = [&link, &r]() {
        uint8_t n = 0;
        link.Read(&n, value_type::kByte);
        char name[256] = {};
        link.ReadBlock(name, n);
        const size_t keep = std::min<size_t>(n, sizeof r.driverName - 1);
        std::memcpy(r.driverName, name, keep);
        r.driverName[keep] = 0;
    };
    auto readDoubles = [&link](double* out, int count) {
        for (int i = 0; i < count; ++i)
            link.Read(&out[i], value_type::kDouble);
    };
    // Receives bytes that are read only to reach the end of a message.
    uint8_t dropped = 0;
    switch (c) {
    case code::kDriverDetect:
        link.Read(&r.driverFound, value_type::kBool);
        link.Read(&r.driverFlag, value_type::kBool);
        readName();
        link.Read(&r.driverStatus, value_type::kByte);
        return;
    case code::kDriverIdentify:
        link.Read(&r.driverFound, value_type::kBool);
        readName();
        return;
    case code::kDriverMotorSpeed:
    case code::kDriverMotorMode:
    case code::kDriverMotorReference:
    case code::kDriverExecuteMove:
        link.Read(&r.driverStatus, value_type::kByte);
        return;
    case code::kDriverModes:
        link.Read(&r.driverStatus, value_type::kByte);
        link.Read(&dropped, value_type::kByte);
        return;
    case code::kDriverPresetPositions:
        link.Read(&dropped, value_type::kByte);
        return;
    case code::kDriverMotorPositions:
        readDoubles(r.axisPositions.data(), kDriverAxes);
        return;
    case code::kDriverSetOffsetsOrigin:
    case code::kDriverSetOffsetsState:
    case code::kDriverSetOffsetsMotor:
        // The same member takes the answers to codes 80 and 81, so BooleanResult() has to be read
        // before the next such command.
        link.Read(&booleanResult_, value_type::kBool);
        return;
    case code::kDriverGetData: {
        // The kind chooses the layout: 0 is a full set interleaved axis by axis, with param4 ahead
        // of param3, then two bytes and a flag; 1 and 2 refresh a single table. It is not stored
        // in lastSubCode_, so the reply key is 127 for each kind.
        uint8_t kind = 0;
        link.Read(&kind, value_type::kByte);
        if (kind == 0) {
            for (int a = 0; a < kDriverAxes; ++a) {
                link.Read(&r.dataSet1[a], value_type::kDouble);
                link.Read(&r.dataSet2[a], value_type::kDouble);
                link.Read(&r.dataSet3[a], value_type::kDouble);
                link.Read(&r.dataSet4[a], value_type::kDouble);
                link.Read(&r.param4[a], value_type::kByte);
                link.Read(&r.param3[a], value_type::kByte);
                link.Read(&r.param6[a], value_type::kByte);
            }
            link.Read(&r.dataByte1, value_type::kByte);
            link.Read(&r.dataByte2, value_type::kByte);
            link.Read(&r.dataFlag, value_type::kBool);
        } else if (kind == 1) {
            readDoubles(r.param7.data(), kDriverAxes);
        } else if (kind == 2) {
            link.ReadBlock(r.param6.data(), kDriverAxes);
        }
        return;
    }
    case code::kCsynToMm:
        // Sub-code 4 brings six counter values and posts 191 + 1024 = 1215. They overwrite the
        // first six entries of dataSet1, which driver data of kind 0 fills as well, so the latest
        // message wins. Sub-code 22 answers with the preset flag alone.
        link.Read(&lastSubCode_, value_type::kByte);
        if (lastSubCode_ == 4) {
            readDoubles(r.dataSet1.data(), 6);
            frame_.Post(kLineMessage, static_cast<uintptr_t>(replyKey(code::kCsynToMm, 4)), 0);
        } else if (lastSubCode_ == 22) {
            link.Read(&r.presetDone, value_type::kBool);
        }
        return;
    default:
        return;
    }
}

} // namespace pxs
