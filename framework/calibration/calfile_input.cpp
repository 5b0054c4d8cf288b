// Buffered file input and memory-image input for the calibration readers.
#include "framework/calibration/calfile_input.h"

#include "framework/calibration/calfile_reader.h"

#include <algorithm>
#include <cstring>

namespace calfile {

// Feeds the calibration readers bytes from a memory image or a file and keeps track of how many
// are left. The memory source just advances an offset. The file source serves bytes from a buffer,
// refills it when it is used up, and sets its end flag when a read falls short. Skipping beyond
// the buffer and rewinding move the file position, so both drop what is buffered.
bool MemoryInput::Read(void* destination, size_t n)
{
    if (n > UINT32_MAX)
        return false;
    return ReadCalibrationBytes(destination, uint32_t(n), image_, size_, offset_);
}

bool MemoryInput::Skip(uint64_t n)
{
    if (n > Remaining())
        return false;
    // The cast loses nothing, since n is at most what remains of a 32-bit size.
    offset_ += uint32_t(n);
    return true;
}

FileInput::FileInput(platform::File& file) : file_(file), length_(file.length()), buffer_(64 * 1024) {}

uint64_t FileInput::Remaining() const
{
    // A skip may go past the end of the file, so the difference is held at 0 instead of wrapping.
    return length_ > consumed_ ? uint64_t(length_ - consumed_) : 0;
}

// Call only with the buffer used up: bytes still unread in it would be overwritten.
bool FileInput::Fill()
{
    begin_ = 0;
    end_ = file_.read(buffer_.data(), buffer_.size());
    return end_ > 0;
}

bool FileInput::Read(void* destination, size_t n)
{
    auto* out = static_cast<uint8_t*>(destination);
    while (n > 0) {
        if (begin_ == end_) {
            // Large blocks bypass the buffer.
            if (n >= buffer_.size()) {
                // The buffer is empty here, so order is kept. With 10000 bytes buffered, a read of
                // 100000 takes those first and the other 90000 directly.
                const size_t got = file_.read(out, n);
                consumed_ += int64_t(got);
                if (got < n) {
                    eof_ = true;
                    return false;
                }
                return true;
            }
            if (!Fill()) {
                eof_ = true;
                return false;
            }
        }
        const size_t take = std::min(n, end_ - begin_);
        std::memcpy(out, buffer_.data() + begin_, take);
        begin_ += take;
        out += take;
        n -= take;
        consumed_ += int64_t(take);
    }
    return true;
}

bool FileInput::Skip(uint64_t n)
{
    const uint64_t buffered = end_ - begin_;
    if (n <= buffered) {
        begin_ += size_t(n);
        consumed_ += int64_t(n);
        return true;
    }
    // Seeking past the end is allowed, as on the original platform; the next read then meets the end.
    const uint64_t beyond = n - buffered;
    // The file position already lies past the buffered bytes, so the seek covers only the part
    // beyond them.
    begin_ = end_ = 0;
    if (beyond > uint64_t(INT64_MAX - consumed_))
        return false;
    if (file_.seek(int64_t(beyond), platform::File::current) < 0)
        return false;
    consumed_ += int64_t(n);
    return true;
}

bool FileInput::Rewind()
{
    begin_ = end_ = 0;
    consumed_ = 0;
    eof_ = false;
    return file_.seek(0, platform::File::begin) == 0;
}

}  // namespace calfile
