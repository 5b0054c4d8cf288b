// EncoderPairing: one TriECU encoder record for each Harlen/P3 frame, matched by the board's trigger counter.
#pragma once

#include "devices/triecu/include/api_triecu.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harlen_p3 {

// The board's record stream as the pairing reads it (API_TriECU in the plug-in, a table in tests).
class EncoderStream {
public:
    virtual ~EncoderStream() = default;
    // Records buffered (negative on failure).
    virtual int32_t BufferedCount() = 0;
    // The oldest buffered record; 0 on success.
    virtual int32_t Read(TrivEcuCoderRecord& record) = 0;
    // Empties the board's stream and starts it again (record modes 0, then 2).
    virtual void Restart() = 0;
};

enum class PairingResult { Paired, NoTrigger, TooManyTriggers, ReadFailed };

// The pairing state of one triggered acquisition, on the image thread.
//
// Each trigger raises the board's trigger counter by one, and each launch of the head gives one trigger,
// so the frame of the k-th launch since the start belongs to the record whose counter is the origin plus
// k. The origin is taken from the first frame's record (the newest one buffered: the next trigger only
// comes with the next launch, after this frame). A record older than the frame's is a duplicate or a
// straggler and is skipped ("Desynchronization"); a newer one is kept for its own frame and this frame
// goes without ("No trigger!"); more records ahead than one frame can use restart the stream ("Too many
// triggers"). So a line never carries another line's counts, whatever the network did to the packets.
class EncoderPairing {
public:
    using Log = std::function<void(const std::string&)>;
    explicit EncoderPairing(Log log) : m_Log(std::move(log)) {}

    // How long a frame waits for its record when the stream has not reached it yet (the board's
    // packet and the head's frame travel apart): 0 decides on what is buffered.
    void SetGrace(uint32_t milliseconds) { m_GraceMs = milliseconds; }

    // A new acquisition: no origin, nothing held.
    void Start();
    // The record of the frame of launch `frame` (1 for the first after the start); `lineCounter` is the
    // frame's counter as the log shows it.
    PairingResult Pair(EncoderStream& stream, uint32_t frame, uint32_t lineCounter, TrivEcuCoderRecord& out);

    bool HasOrigin() const { return m_HasOrigin; }
    size_t Held() const { return m_Held.size(); }

private:
    bool Fill(EncoderStream& stream);
    bool StreamReached(uint32_t frame) const;
    void Insert(const TrivEcuCoderRecord& r);

    Log m_Log;
    bool m_HasOrigin = false;
    uint32_t m_Origin = 0;      // trigger counter of "launch 0"
    uint32_t m_Misses = 0;      // frames in a row without their record
    uint32_t m_GraceMs = 200;
    std::vector<TrivEcuCoderRecord> m_Held; // records read ahead, by rising counter
};

} // namespace harlen_p3
