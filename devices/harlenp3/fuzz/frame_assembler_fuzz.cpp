// Fuzzes the frame reassembly with datagram sequences of any content in every mode.
#include "devices/harlenp3/frame_assembler.h"

#include <cstdlib>
#include <vector>

// Input: mode byte, flags byte, then datagrams as a 16-bit length (low byte first) and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // A buffer only as large as the guard zone needs, with a sentinel behind it.
    static std::vector<uint8_t> frame(harlen::kFrameBufferSize + 64, 0);
    const size_t capacity = (data[1] & 0x80) ? 4096 : harlen::kFrameBufferSize;
    for (size_t i = capacity; i < capacity + 64; ++i)
        frame[i] = 0x5A;
    harlen::FrameBook book;
    book.firstFrame = data[1] & 1;
    book.previousFailed = data[1] & 2;
    book.expectedFrame = data[1] >> 2 & 0x7;
    if (data[1] & 0x20)
        book.launchFailed(); // a failed launch before: the count unproven
    harlen::FrameAssembler a(frame.data(), capacity, book);
    a.begin(data[0] % 5, (data[0] >> 4) % 3);
    size_t at = 2;
    for (int round = 0; round < 2; ++round) {
        while (at + 2 <= size) {
            const size_t n = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
            at += 2;
            a.accept(data + at, n);
            at += n;
            if (a.frameBytes() > capacity)
                std::abort();
            if (a.finished())
                break;
        }
        a.end();
        book.launched();
        a.begin(data[0] % 5, 0); // a second reception on the same bookkeeping
    }
    for (size_t i = capacity; i < capacity + 64; ++i)
        if (frame[i] != 0x5A)
            std::abort();
    return 0;
}
