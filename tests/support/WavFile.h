/*
 * Builds the complete file in memory, a 44-byte header followed by a sine wave's samples, so a
 * test can use the bytes directly or have them written to disk with the default rate, channel
 * count and pitch.
 */
#pragma once
// Writes small PCM WAV files for tests: a tone of a given length, 16-bit, mono or stereo.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace scmj::testing {

inline std::vector<uint8_t> ToneWav(double seconds, int sampleRate = 22050, int channels = 1,
                                    double frequency = 440, double amplitude = 0.5) {
    // A partial frame is cut off; 0.5 s at 22050 Hz gives 11025 frames, or 22050 data bytes in
    // mono.
    const auto frames = static_cast<uint32_t>(seconds * sampleRate);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> out;
    // Shifting puts the low byte first, as RIFF requires, whatever the host's byte order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // Counts what follows this field: 4 for the form type, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        // An amplitude of at most 1 keeps the sample within 16 bits.
        auto sample = static_cast<int16_t>(std::lround(std::sin(2 * M_PI * frequency * t) * amplitude * 32767));
        for (int c = 0; c < channels; ++c) put16(static_cast<uint16_t>(sample));
    }
    return out;
}

inline void WriteToneWav(const std::filesystem::path& file, double seconds) {
    std::filesystem::create_directories(file.parent_path());
    auto bytes = ToneWav(seconds);
    // The temporary stream closes as this statement ends, so the bytes are flushed before
    // returning.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace scmj::testing
