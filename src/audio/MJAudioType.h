#pragma once
// The seat voices. Tile voices are named "g_" + the tile's audio stem (MajExtensions::ToAudioName),
// so the voice of a tile is found by name; the rest are spoken for melds, wins and an open hand.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scmj {

enum class MJAudioType : int32_t {
    g_1b = 0, g_2b, g_3b, g_4b, g_5b, g_6b, g_7b, g_8b, g_9b,
    g_1w = 9, g_2w, g_3w, g_4w, g_5w, g_6w, g_7w, g_8w, g_9w,
    g_1t = 18, g_2t, g_3t, g_4t, g_5t, g_6t, g_7t, g_8t, g_9t,
    g_dong = 27,
    g_xi = 28,
    g_nan = 29,
    g_bei = 30,
    g_hongzhong = 31,
    g_facai = 32,
    g_baiban = 33,
    g_gang = 34,
    g_hu = 35,
    g_mingpai = 36,
    g_peng = 37,
    g_zimo = 38,
};

// The member's name; a value without a name is written as its number.
std::string ToString(MJAudioType type);
std::optional<MJAudioType> ParseMJAudioType(std::string_view name);

}  // namespace scmj
