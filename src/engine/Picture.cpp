/*
 * Turns PNG or JPEG bytes into RGBA pixels with stb_image and writes pixels back out as PNG. Load
 * runs the full Decode once, then keeps only the size and the compressed bytes; Pixels() decodes
 * those again on first use, and PixelAt and EncodePng both go through it. That late step changes
 * mutable members inside const methods without a lock, so even reading a picture belongs on one
 * thread.
 */
#include "engine/Picture.h"

#include "engine/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <limits>
#include <memory>

namespace engine {

uint32_t Picture::PixelAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Four bytes a pixel, row by row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4
    // = 92.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    const auto& rgba = Pixels();
    // The size stays set when a late decode fails and leaves no pixels, so the bounds check above
    // is not enough.
    if (at + 4 > rgba.size()) return 0;
    return static_cast<uint32_t>(rgba[at]) << 24 | static_cast<uint32_t>(rgba[at + 1]) << 16 |
           static_cast<uint32_t>(rgba[at + 2]) << 8 | static_cast<uint32_t>(rgba[at + 3]);
}

const std::vector<uint8_t>& Picture::Pixels() const {
    if (!file.empty()) {
        if (auto decoded = Decode(path, file)) pixels = std::move(decoded->pixels);
        // Dropped even when decoding failed: the failure is not retried, and later calls return
        // the same empty pixels.
        file.clear();
        file.shrink_to_fit();
    }
    return pixels;
}

std::vector<uint8_t> Picture::EncodePng() const {
    std::vector<uint8_t> png;
    const auto& rgba = Pixels();
    // The PNG writer reads width * height * 4 bytes from a bare pointer, so the buffer must hold
    // exactly that many.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return png;
    }
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

std::optional<Picture> Picture::Decode(std::string path, const std::vector<uint8_t>& bytes) {
    // stb_image takes the length as an int, so a longer buffer has to be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    const auto* data = bytes.data();
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // This reads only the header, so the size limit below applies before memory for the pixels is
    // allocated.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        Log::Warning("picture {} is not a PNG or JPEG file: {}", path, stbi_failure_reason());
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        Log::Warning("picture {} of {}x{} refused: at most {} pixels a side", path, width, height, MaxSide);
        return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count and is
    // not used for the buffer size.
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                      stbi_image_free);
    if (!decoded) {
        Log::Warning("picture {} cannot be decoded: {}", path, stbi_failure_reason());
        return std::nullopt;
    }
    Picture picture;
    picture.path = std::move(path);
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(decoded.get(), decoded.get() + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return picture;
}

std::optional<Picture> Picture::Load(std::string path, std::vector<uint8_t> bytes) {
    // Decoded once here, so that a file that is no picture is an absent one as with Decode.
    auto picture = Decode(std::move(path), bytes);
    if (!picture) return std::nullopt;
    picture->pixels.clear();
    picture->pixels.shrink_to_fit();
    picture->file = std::move(bytes);
    return picture;
}

}  // namespace engine
