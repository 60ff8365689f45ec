#pragma once
// A zero-copy pull reader of MessagePack bytes: one value header at a time, strings and binaries
// pointing into the input. Record decoders read it front to back and skip unknown values whole.
// Every count and length is checked against the limits and against the bytes actually left before
// anything relies on it, so a header's claim never makes anyone allocate.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "wire/Codec.h"

namespace scmj::wire::detail {

enum class TokenKind : uint8_t { Nil, Bool, PositiveInt, NegativeInt, Float, Str, Bin, Ext, Array, Map };

// One value header.
struct Token {
    TokenKind kind;
    // Bytes of a str, bin or ext; elements of an array; entries of a map.
    uint32_t size = 0;
    union {
        bool boolean;
        uint64_t positive;
        int64_t negative;
        double real;
        const char* data;
    };
};

// A value of the wrong kind or broken bytes; the record decoder adds its name and the key.
struct Mismatch {
    const char* expected;
    std::string found;
};

// "nil", "map", "str", ... for error messages.
const char* KindName(TokenKind kind);

class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, const DecodeLimits& limits)
        : _begin(bytes.data()), _next(bytes.data()), _end(bytes.data() + bytes.size()), _limits(limits) {}

    // The next header without consuming it.
    Token Peek() const {
        const uint8_t* at = _next;
        return Next(at);
    }
    // Consumes the next header, and the bytes of a str, bin or ext.
    Token Next() { return Next(_next); }
    // Consumes a nil if one comes next.
    bool NextIsNil() {
        if (_next < _end && *_next == 0xC0) {
            ++_next;
            return true;
        }
        return false;
    }
    // Consumes the next value with everything inside it.
    void Skip() { SkipInside(Next(), 0); }
    // Consumes what is inside a value whose header `header` was just read.
    void SkipInside(const Token& header, uint32_t depth = 0);
    // The next `size` bytes to be read in place (then Advance past them); null when fewer are left.
    const uint8_t* Ahead(std::size_t size) const { return Remaining() >= size ? _next : nullptr; }
    void Advance(std::size_t size) { _next += size; }
    // Bytes not read yet; an array of n elements needs at least n of them.
    std::size_t Remaining() const { return static_cast<std::size_t>(_end - _next); }
    std::size_t Offset() const { return static_cast<std::size_t>(_next - _begin); }

private:
    // The one-byte forms that make up most of a record inline, everything else out of line.
    Token Next(const uint8_t*& at) const {
        Token token;
        if (at < _end) {
            const uint8_t head = *at;
            if (head <= 0x7F) {
                ++at;
                token.kind = TokenKind::PositiveInt;
                token.positive = head;
                return token;
            }
            if ((head & 0xE0) == 0xA0) {
                const uint32_t size = head & 0x1F;
                if (size < static_cast<std::size_t>(_end - at) && size <= _limits.strBytes) {
                    token.kind = TokenKind::Str;
                    token.size = size;
                    token.data = reinterpret_cast<const char*>(at + 1);
                    at += 1 + size;
                    return token;
                }
            }
        }
        return Read(at);
    }
    Token Read(const uint8_t*& at) const;

    const uint8_t* _begin;
    const uint8_t* _next;
    const uint8_t* _end;
    const DecodeLimits& _limits;
};

}  // namespace scmj::wire::detail
