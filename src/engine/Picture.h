#pragma once
// A picture from a PNG (or JPEG) file of the assets: its size and its pixels, ready for a texture
// upload or a UI drawer. A loaded picture keeps its file and decodes the pixels when they are first
// asked for: a client that draws nothing (headless) holds a few compressed files, not megabytes of
// pixels (see Resources::LoadPicture).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Picture {
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
    // RGBA, 8 bits a channel, rows from the top: width × height × 4 bytes. Empty until Pixels()
    // decodes `file` when the picture was loaded from one.
    mutable std::vector<uint8_t> pixels;
    // The bytes of the file the pixels are still to be decoded from, or empty.
    mutable std::vector<uint8_t> file;

    // The pixels, decoded from `file` on the first call (main thread); empty when that fails.
    const std::vector<uint8_t>& Pixels() const;

    // The pixel at (x, y) from the top left as 0xRRGGBBAA; 0 outside the picture.
    uint32_t PixelAt(int32_t x, int32_t y) const;

    // Refused beyond this many pixels a side (a broken or hostile header would ask for gigabytes).
    static constexpr int32_t MaxSide = 8192;

    // The picture as a PNG file (screenshots, generated art, tests); empty when the pixels do not
    // match the size.
    std::vector<uint8_t> EncodePng() const;

    // Decodes PNG or JPEG bytes. Absent when they are not a picture of either kind, or too large.
    static std::optional<Picture> Decode(std::string path, const std::vector<uint8_t>& bytes);
    // As Decode, but the picture keeps the bytes and lets its pixels go: they are decoded again
    // when asked for.
    static std::optional<Picture> Load(std::string path, std::vector<uint8_t> bytes);
};

}  // namespace engine
