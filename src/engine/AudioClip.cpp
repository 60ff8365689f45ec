/*
 * Checks the RIFF/WAVE signature, then walks the chunks behind it until a data chunk ends the
 * search, taking the sample layout from the fmt chunk met on the way. The clip takes over the
 * whole buffer, header included; only its frame count is worked out from the data chunk, and no
 * sample is decoded.
 */
#include "engine/AudioClip.h"

#include <cstring>

namespace engine {

namespace {

uint32_t Read32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

}  // namespace

std::optional<AudioClip> AudioClip::FromWav(std::string path, std::vector<uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    AudioClip clip;
    bool haveFormat = false;
    int32_t blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint64_t size = Read32(chunk + 4);
        const uint8_t* body = chunk + 8;
        uint64_t available = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return std::nullopt;
            uint16_t format = Read16(body);
            // 0xFFFE is WAVE_FORMAT_EXTENSIBLE, whose sub-format we accept as PCM or float alike.
            if (format != 1 && format != 3 && format != 0xFFFE) return std::nullopt;
            clip.channels = Read16(body + 2);
            clip.sampleRate = static_cast<int32_t>(Read32(body + 4));
            blockAlign = Read16(body + 12);
            clip.bitsPerSample = Read16(body + 14);
            haveFormat = clip.channels > 0 && clip.sampleRate > 0 && blockAlign > 0;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            // A truncated data chunk plays what is there.
            uint64_t dataBytes = size < available ? size : available;
            // Whole frames only: 1003 data bytes at a block align of 4 give 250 frames, and the 3
            // bytes left over are not counted. The divisor cannot be zero, because haveFormat
            // requires a positive blockAlign.
            clip.frames = static_cast<int64_t>(dataBytes / static_cast<uint64_t>(blockAlign));
            // The name is copied before path is moved from, so these two lines must keep their
            // order.
            clip.name = path;
            clip.path = std::move(path);
            clip.bytes = std::move(bytes);
            return clip;
        }
        // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace engine
