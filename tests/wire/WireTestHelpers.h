/*
 * Turns hex text into bytes and back, so that fixtures and expected output can be written as
 * readable strings, and collects msgpack-cxx's output as a byte vector.
 */
#pragma once
// Hex text <-> bytes for byte fixtures.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scmj::wire::test {

inline std::vector<uint8_t> Bytes(std::string_view hex) {
    std::vector<uint8_t> out;
    // Holds the first digit of a pair, or -1 when none is waiting.
    int high = -1;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        // Any other character is skipped, so spacing is free; a lone last digit yields no byte.
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return out;
}

inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        // High half first: 0xA1 gives "A1".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace scmj::wire::test

#include <msgpack.hpp>

namespace scmj::wire::test {

// Bytes written by msgpack-cxx's packer, for hand-made maps: Pack([](auto& p) { p.pack_map(1); ... }).
template <typename Writer>
std::vector<uint8_t> Pack(Writer&& write) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    write(packer);
    // Copied out because the buffer's memory goes away on return.
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

}  // namespace scmj::wire::test
