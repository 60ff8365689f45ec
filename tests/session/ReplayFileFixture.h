/*
 * Starts from a 512-byte zero header and appends to it through calls that can be chained; Record
 * writes a whole record, Raw adds bytes as they are.
 */
#pragma once
// Builds replay files byte by byte, so the tests can also write the damaged ones.
#include <cstdint>
#include <string>
#include <vector>

namespace scmj::test {

struct ReplayFileBuilder {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(512, 0);

    template <typename Integer>
    ReplayFileBuilder& Put(Integer value) {
        // Low byte first, with the type setting the width: a uint32_t of 0x0201 becomes 01 02 00
        // 00.
        for (std::size_t i = 0; i < sizeof(Integer); ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    ReplayFileBuilder& Record(uint32_t pos, uint64_t time, const std::vector<uint8_t>& payload) {
        // Without the cast, length would take the width of size_t.
        Put(static_cast<uint32_t>(12 + payload.size())).Put(time).Put(pos);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    ReplayFileBuilder& Raw(const std::vector<uint8_t>& raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

}  // namespace scmj::test
