// The pairing of frames with encoder records by trigger counter, with the reactions and log lines of each case.
#include "scanner/harlenp3/encoder_pairing.h"

#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace harlen_p3 {

namespace {
// Records ahead of the frame being paired that a sound stream can hold: the next frame's.
constexpr size_t kMaxHeldAhead = 1;
// Frames in a row without their record before the origin is taken again.
constexpr uint32_t kMissesBeforeResync = 3;

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}
} // namespace

void EncoderPairing::Start()
{
    m_HasOrigin = false;
    m_Origin = 0;
    m_Misses = 0;
    m_Held.clear();
}

void EncoderPairing::Insert(const TrivEcuCoderRecord& r)
{
    auto at = std::lower_bound(m_Held.begin(), m_Held.end(), r.triggerCounter,
                               [](const TrivEcuCoderRecord& a, uint32_t v) { return int32_t(a.triggerCounter - v) < 0; });
    if (at != m_Held.end() && at->triggerCounter == r.triggerCounter)
        return; // a duplicated packet
    m_Held.insert(at, r);
}

bool EncoderPairing::Fill(EncoderStream& stream)
{
    const int32_t n = stream.BufferedCount();
    for (int32_t i = 0; i < n; ++i) {
        TrivEcuCoderRecord r{};
        if (const int32_t result = stream.Read(r); result != 0) {
            m_Log(Format("%s_GetBufferedData ERROR %d\n", "QuendaTrivEcu", int(result)));
            return false;
        }
        Insert(r);
    }
    return true;
}

bool EncoderPairing::StreamReached(uint32_t frame) const
{
    if (!m_HasOrigin)
        return !m_Held.empty();
    return !m_Held.empty() && int32_t(m_Held.back().triggerCounter - (m_Origin + frame)) >= 0;
}

PairingResult EncoderPairing::Pair(EncoderStream& stream, uint32_t frame, uint32_t lineCounter, TrivEcuCoderRecord& out)
{
    if (!Fill(stream))
        return PairingResult::ReadFailed;
    // The record most often comes microseconds after the frame (the board's datagram and the head's
    // race): the thread first gives way for 100 us, then waits 50 us at a time for a millisecond, so
    // that a near miss costs microseconds rather than a millisecond's sleep.
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t until = platform::tickCount64() + m_GraceMs; !StreamReached(frame) && platform::tickCount64() < until;) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited < std::chrono::microseconds(100))
            std::this_thread::yield();
        else if (waited < std::chrono::milliseconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        else
            platform::sleepMs(1);
        if (!Fill(stream))
            return PairingResult::ReadFailed;
    }
    if (!m_HasOrigin && !m_Held.empty()) {
        m_Origin = m_Held.back().triggerCounter - frame;
        m_HasOrigin = true;
        // Everything before the newest record belongs to no frame of this acquisition.
        m_Held.erase(m_Held.begin(), m_Held.end() - 1);
    }
    const uint32_t expected = m_Origin + frame;
    while (!m_Held.empty() && int32_t(m_Held.front().triggerCounter - expected) < 0) {
        m_Log("Desynchronization between HarlenP3 and TrivECU.\n");
        m_Held.erase(m_Held.begin());
    }
    if (m_Held.empty() || m_Held.front().triggerCounter != expected) {
        if (frame != 1)
            m_Log(Format("QuendaTrivEcu %s: No trigger! (Count=%u Buf=%u Extra=%d)\n", "Error", unsigned(lineCounter),
                         unsigned(m_Held.size()), m_Held.empty() ? 0 : 1));
        if (++m_Misses >= kMissesBeforeResync)
            Start(); // the count went astray (a launch without trigger): the next record sets it again
        return PairingResult::NoTrigger;
    }
    out = m_Held.front();
    m_Held.erase(m_Held.begin());
    m_Misses = 0;
    if (m_Held.size() > kMaxHeldAhead) {
        m_Log(Format("%s Error: Too many triggers (%u)!\n", "QuendaTrivEcu", unsigned(m_Held.size() + 1)));
        stream.Restart();
        Start();
        return PairingResult::TooManyTriggers;
    }
    return PairingResult::Paired;
}

} // namespace harlen_p3
