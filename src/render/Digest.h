#pragma once
// A 64-bit FNV-1a digest of bytes, for telling whether a frame would draw what the last one drew.
#include <cstddef>
#include <cstdint>

namespace scmj::app {

class Digest {
public:
    void Mix(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) _value = (_value ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Mix(const T& value) {
        Mix(&value, sizeof value);
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 1469598103934665603ull;
};

}  // namespace scmj::app
