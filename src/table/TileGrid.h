#pragma once
// The grid the flower-kong and win rows lay their tiles in: `width` tiles to a row along the
// anchor's -x, `length` rows to a layer along -y, further layers stacked up along +z.
#include <glm/vec3.hpp>

#include <algorithm>
#include <cstddef>

namespace scmj {

struct TileGrid {
    int width = 1;
    int length = 1;

    // The offset of the tile placed when `n` tiles are there, for tiles of `size`.
    glm::vec3 Offset(std::size_t n, glm::vec3 size) const {
        const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
        const std::size_t l = static_cast<std::size_t>(std::max(length, 1));
        return {-size.x * static_cast<float>(n % w), -size.z * static_cast<float>((n / w) % l),
                size.y * static_cast<float>(n / (w * l))};
    }
    // The layer of the tile placed when `n` tiles are there (0 for the lowest).
    std::size_t Layer(std::size_t n) const {
        return n / static_cast<std::size_t>(std::max(width, 1)) / static_cast<std::size_t>(std::max(length, 1));
    }
};

}  // namespace scmj
