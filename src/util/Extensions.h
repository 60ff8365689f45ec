#pragma once
// Small helpers on arrays and amounts used across the client: chunking a list for the deal and
// the wall split, and amounts shown with Chinese magnitude units.
#include <algorithm>
#include <cstddef>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scmj {

class Extensions {
public:
    // Consecutive chunks of `size` elements, the last shorter when the length is not a multiple;
    // n elements give ⌈n / size⌉ chunks. Lazy: each chunk is made when reached, as a view into
    // `arr`, which must outlive the result. A size below 1 is refused (std::invalid_argument).
    template <typename T>
    static auto Split(std::span<T> arr, int size);
    template <std::ranges::contiguous_range Range>
    static auto Split(Range& arr, int size) {
        return Split(std::span(std::ranges::data(arr), std::ranges::size(arr)), size);
    }

    // A whole amount as decimal text (optionally after "-") shown with a magnitude unit: the
    // digits as given up to 99999, above that the amount divided by the unit's value, the
    // remainder dropped (123456 → 12万). decimalPartMaxLength is the callers' limit on digits after
    // a decimal point; whole amounts never have any. Other text is refused (std::invalid_argument).
    static std::string ToDisplayString(std::string_view number, int decimalPartMaxLength);
    // The bitmap-font form of a ToDisplayString result: "+" and the text for a positive amount
    // ("." written "点"), "-" and one glyph code per character for a negative one. A character
    // without a glyph is refused (std::out_of_range).
    static std::string ToDisplayStringAB(std::string_view DisplayString);
};

template <typename T>
auto Extensions::Split(std::span<T> arr, int size) {
    if (size < 1) throw std::invalid_argument("chunks need a size of at least 1");
    const std::size_t chunk = static_cast<std::size_t>(size);
    const std::size_t count = (arr.size() + chunk - 1) / chunk;
    return std::views::iota(std::size_t{0}, count) | std::views::transform([arr, chunk](std::size_t i) {
               const std::size_t skip = i * chunk;
               return arr.subspan(skip, std::min(chunk, arr.size() - skip));
           });
}

}  // namespace scmj
