#pragma once
// A sound loaded from the assets: the file's bytes (handed to the playing backend as they are) and
// the PCM layout read from its header, which gives the clip's length without decoding it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    // Players are found by this name; it starts as the resource path and callers may rename it.
    std::string name;
    std::string path;
    std::vector<uint8_t> bytes;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int64_t frames = 0;

    double Length() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }

    // Reads a RIFF/WAVE file (integer PCM or 32-bit float). Absent when the bytes are not one.
    static std::optional<AudioClip> FromWav(std::string path, std::vector<uint8_t> bytes);
};

}  // namespace engine
