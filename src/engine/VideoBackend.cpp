/*
 * Keeps the one backend that the whole process shares and reads clip lengths out of MP4 bytes. The
 * backend is created on first use and can be swapped through Install. Mp4Duration walks the nested
 * boxes, moov and then mvhd, and checks each size before it reads.
 */
#include "engine/VideoBackend.h"

#include "engine/FrameLoop.h"
#include "engine/HeadlessVideoBackend.h"

#include <chrono>

namespace engine {

namespace {

std::shared_ptr<VideoBackend> MakeDefault() {
    auto start = std::chrono::steady_clock::now();
    // The loop is looked up on each reading, so the clock follows whichever loop is current then
    // and counts from this call when there is none.
    return std::make_shared<HeadlessVideoBackend>([start] {
        if (FrameLoop* loop = FrameLoop::Current()) return loop->Time();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
}

std::shared_ptr<VideoBackend>& Storage() {
    static std::shared_ptr<VideoBackend> backend = MakeDefault();
    return backend;
}

uint64_t ReadBig(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint64_t value = 0;
    // Big-endian: 00 00 03 E8 gives 1000. The caller must have checked that `count` bytes exist at
    // `at`.
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// The first box of `type` among the boxes in [begin, end); sets the payload's range.
bool FindBox(const std::vector<uint8_t>& bytes, size_t begin, size_t end, const char* type, size_t& payload,
             size_t& payloadEnd) {
    size_t at = begin;
    while (at + 8 <= end) {
        uint64_t size = ReadBig(bytes, at, 4);
        size_t header = 8;
        if (size == 1) {
            if (at + 16 > end) return false;
            size = ReadBig(bytes, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // A size below its own header would misplace the next box, and a 64-bit size of 0 would
        // repeat this one forever. Comparing with `end - at` cannot overflow as `at + size` could.
        if (size < header || size > end - at) return false;
        if (std::equal(type, type + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
            payload = at + header;
            payloadEnd = at + static_cast<size_t>(size);
            return true;
        }
        at += static_cast<size_t>(size);
    }
    return false;
}

}  // namespace

VideoBackend& VideoBackend::Current() { return *Storage(); }

std::shared_ptr<VideoBackend> VideoBackend::CurrentShared() { return Storage(); }

std::shared_ptr<VideoBackend> VideoBackend::Install(std::shared_ptr<VideoBackend> backend) {
    auto previous = std::move(Storage());
    Storage() = backend ? std::move(backend) : MakeDefault();
    return previous;
}

std::optional<double> VideoBackend::Mp4Duration(const std::vector<uint8_t>& bytes) {
    size_t moov = 0, moovEnd = 0, mvhd = 0, mvhdEnd = 0;
    if (!FindBox(bytes, 0, bytes.size(), "moov", moov, moovEnd)) return std::nullopt;
    if (!FindBox(bytes, moov, moovEnd, "mvhd", mvhd, mvhdEnd)) return std::nullopt;
    // Version 0: creation and modification times, timescale and duration of 32 bits each;
    // version 1: 64-bit times and duration.
    const size_t length = mvhdEnd - mvhd;
    if (length < 4) return std::nullopt;
    const bool wide = bytes[mvhd] == 1;
    // Version 1 needs 4 + 8 + 8 + 4 + 8 = 32 bytes, version 0 needs 4 + 4 * 4 = 20. A timescale of
    // 1000 with a duration of 2500 gives 2.5 seconds.
    if (length < (wide ? 32u : 20u)) return std::nullopt;
    const uint64_t timescale = ReadBig(bytes, mvhd + (wide ? 20 : 12), 4);
    const uint64_t duration = wide ? ReadBig(bytes, mvhd + 24, 8) : ReadBig(bytes, mvhd + 16, 4);
    if (timescale == 0) return std::nullopt;
    return static_cast<double>(duration) / static_cast<double>(timescale);
}

}  // namespace engine
