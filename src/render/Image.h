#pragma once
// An RGBA picture in memory, rows from the top, 8 bits per channel: what the renderer reads back,
// what the tile faces are drawn into, and what PNG files hold.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scmj::app {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    // A copy of the rectangle (x, y, w, h); the caller keeps it inside the picture.
    Image Crop(int x, int y, int w, int h) const;
};

// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::filesystem::path& file, const Image& image);
// Absent when the bytes are not a readable PNG; every PNG colour type comes out as RGBA.
std::optional<Image> ReadPng(std::span<const std::uint8_t> bytes);
std::optional<Image> ReadPngFile(const std::filesystem::path& file);

// Share of pixels whose largest channel difference exceeds `channelTolerance` (0 to 255); 1 for
// pictures of different sizes. Golden image tests compare with it.
double DifferingPixelShare(const Image& a, const Image& b, int channelTolerance);

}  // namespace scmj::app
