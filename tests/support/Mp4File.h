#pragma once
// Writes the smallest MP4 container the players read: a file-type box and a movie box whose
// header states the duration (no media tracks; the headless backend decodes nothing).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace scmj::testing {

inline std::vector<uint8_t> Mp4Bytes(double seconds, bool wideHeader = false) {
    std::vector<uint8_t> out;
    auto put = [&](uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* four) { out.insert(out.end(), four, four + 4); };
    put(16, 4), tag("ftyp"), tag("isom"), put(0x200, 4);
    const uint32_t timescale = 1000;
    const auto duration = static_cast<uint64_t>(seconds * timescale);
    const uint32_t mvhdSize = wideHeader ? 8 + 4 + 8 + 8 + 4 + 8 + 80 : 8 + 4 + 4 + 4 + 4 + 4 + 80;
    put(8 + mvhdSize, 4), tag("moov");
    put(mvhdSize, 4), tag("mvhd");
    put(wideHeader ? 0x01000000 : 0, 4);
    if (wideHeader) {
        put(0, 8), put(0, 8), put(timescale, 4), put(duration, 8);
    } else {
        put(0, 4), put(0, 4), put(timescale, 4), put(duration, 4);
    }
    out.insert(out.end(), 80, 0);
    return out;
}

inline void WriteMp4(const std::filesystem::path& file, double seconds, bool wideHeader = false) {
    std::filesystem::create_directories(file.parent_path());
    const auto bytes = Mp4Bytes(seconds, wideHeader);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace scmj::testing
