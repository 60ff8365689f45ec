#pragma once
// Enumerator names for text forms: a small table per enumeration, the decimal value for anything
// outside it (values outside an enumeration are kept, so they must print too).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace scmj::detail {

struct EnumName {
    int32_t value;
    const char* name;
};

template <std::size_t N>
std::string NameOf(const std::array<EnumName, N>& names, int32_t value) {
    for (const auto& entry : names)
        if (entry.value == value) return entry.name;
    return std::to_string(value);
}

}  // namespace scmj::detail
