/*
 * Copies, stores, loads and compares RGBA pictures. PNG work goes through libpng's simplified API,
 * which converts between the file's format and the tightly packed 8-bit rows of Image.
 */
#include "render/Image.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace scmj::app {

Image Image::Crop(int x, int y, int w, int h) const {
    Image part(w, h);
    // Copied row by row, since neighbouring rows of the part lie `width` * 4 bytes apart in the
    // source.
    for (int row = 0; row < h; ++row) std::memcpy(part.At(0, row), At(x, y + row), static_cast<std::size_t>(w) * 4);
    return part;
}

void WritePng(const std::filesystem::path& file, const Image& image) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    header.width = static_cast<png_uint_32>(image.width);
    header.height = static_cast<png_uint_32>(image.height);
    header.format = PNG_FORMAT_RGBA;
    // The first 0 says the samples are already 8-bit; the second, a row stride of 0, means rows
    // without padding.
    if (!png_image_write_to_file(&header, file.c_str(), 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + file.string() + ": " + header.message);
}

std::optional<Image> ReadPng(std::span<const std::uint8_t> bytes) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&header, bytes.data(), bytes.size())) return std::nullopt;
    // Set after the header is read, which fills in the file's own format; this asks libpng to
    // convert to RGBA.
    header.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!png_image_finish_read(&header, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&header);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> ReadPngFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPng(bytes);
}

double DifferingPixelShare(const Image& a, const Image& b, int channelTolerance) {
    // The empty case also keeps the division below from being 0 / 0.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        int largest = 0;
        // A pixel counts once, by its worst channel: differences of 3, 0, 7 and 1 give 7, which
        // differs at tolerance 6 but not at 7. Five such pixels in 100 give 0.05.
        for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        if (largest > channelTolerance) ++differing;
    }
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 4);
}

}  // namespace scmj::app
