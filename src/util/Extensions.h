#pragma once
// Small helpers on arrays and amounts used across the client: chunking a list for the deal and
// the wall split, and amounts shown with Chinese magnitude units.
#include <algorithm>
#include <cstddef>
#include <iterator>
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
    class Chunks;
    template <typename T>
    static Chunks<T> Split(std::span<T> arr, int size);
    template <typename Container>
    static auto Split(Container& arr, int size) {
        return Split(std::span(std::data(arr), std::size(arr)), size);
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

// The chunks of Split: a forward range that makes each chunk (a view into the array) when reached.
template <typename T>
class Extensions::Chunks {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::span<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::span<T>;

        Iterator() = default;
        Iterator(std::span<T> items, std::size_t chunk, std::size_t index) : _items(items), _chunk(chunk), _index(index) {}

        std::span<T> operator*() const {
            const std::size_t skip = _index * _chunk;
            return _items.subspan(skip, std::min(_chunk, _items.size() - skip));
        }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        std::span<T> _items;
        std::size_t _chunk = 1;
        std::size_t _index = 0;
    };

    Chunks(std::span<T> items, std::size_t chunk) : _items(items), _chunk(chunk) {}
    Iterator begin() const { return Iterator(_items, _chunk, 0); }
    Iterator end() const { return Iterator(_items, _chunk, size()); }
    std::size_t size() const { return (_items.size() + _chunk - 1) / _chunk; }
    bool empty() const { return _items.empty(); }

private:
    std::span<T> _items;
    std::size_t _chunk;
};

template <typename T>
Extensions::Chunks<T> Extensions::Split(std::span<T> arr, int size) {
    if (size < 1) throw std::invalid_argument("chunks need a size of at least 1");
    return Chunks<T>(arr, static_cast<std::size_t>(size));
}

}  // namespace scmj
