#pragma once
// Hands written as digits followed by their suit letter: w characters, t bamboo, b dots
// ("123w456t11b"), so fixtures read like the tiles they stand for.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj::rules::testing {

inline std::vector<int32_t> Tiles(const std::string& text) {
    std::vector<int32_t> ids;
    std::vector<int32_t> numbers;
    for (char c : text) {
        if (c >= '1' && c <= '9') {
            numbers.push_back(c - '0');
        } else if (c == 'w' || c == 't' || c == 'b') {
            const int32_t set = c == 'w' ? 0 : c == 't' ? 1 : 2;
            for (int32_t n : numbers) ids.push_back(set * 16 + n);
            numbers.clear();
        } else if (c != ' ') {
            throw std::invalid_argument("bad tile text " + text);
        }
    }
    if (!numbers.empty()) throw std::invalid_argument("digits without a suit in " + text);
    return ids;
}

inline int32_t Tile(const std::string& text) { return Tiles(text).at(0); }

}  // namespace scmj::rules::testing
