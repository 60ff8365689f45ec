#pragma once
// A picture decoded from a PNG (or JPEG) file of the assets: its size and its pixels, ready for a
// texture upload or a UI drawer. Decoded once when loaded (see Resources::LoadPicture).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Picture {
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
    // RGBA, 8 bits a channel, rows from the top: width × height × 4 bytes.
    std::vector<uint8_t> pixels;

    // The pixel at (x, y) from the top left as 0xRRGGBBAA; 0 outside the picture.
    uint32_t PixelAt(int32_t x, int32_t y) const;

    // Refused beyond this many pixels a side (a broken or hostile header would ask for gigabytes).
    static constexpr int32_t MaxSide = 8192;

    // The picture as a PNG file (screenshots, generated art, tests); empty when the pixels do not
    // match the size.
    std::vector<uint8_t> EncodePng() const;

    // Decodes PNG or JPEG bytes. Absent when they are not a picture of either kind, or too large.
    static std::optional<Picture> Decode(std::string path, const std::vector<uint8_t>& bytes);
};

}  // namespace engine
