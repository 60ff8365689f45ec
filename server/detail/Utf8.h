#pragma once
// Strict UTF-8, as RFC 3629 has it: no overlong forms (an overlong "/" is a path separator in
// disguise), no encoded surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <string_view>

namespace scmj::server::detail {

// The number of code points of `text`, or -1 when it is not valid UTF-8.
inline long Utf8CodePoints(std::string_view text) {
    long count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The length, and the range the second byte must fall in (which rules out the overlong
        // forms, the surrogates and what lies beyond U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return -1;
        }
        if (i + length > text.size()) return -1;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return -1;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
        i += length;
    }
    return count;
}

inline bool IsUtf8(std::string_view text) { return Utf8CodePoints(text) >= 0; }

}  // namespace scmj::server::detail
