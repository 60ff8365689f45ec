/*
 * Splits MessagePack input into tokens, one head byte at a time. Read decodes the head, checks any
 * length against the limits and the remaining input, and moves the position past what it consumed.
 * For str, bin and ext the token points into the input instead of copying, so the input must
 * outlive it. An array or map yields only its count; its contents come as the tokens that follow,
 * which SkipInside consumes through Next. Bad input is reported by throwing Mismatch.
 */
#include "wire/detail/Reader.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>

namespace scmj::wire::detail {
namespace {

// Big-endian integer of N bytes at `at`.
template <typename T>
T BigEndian(const uint8_t* at) {
    T value;
    // Copying avoids an unaligned read, as a field can start at any byte. On a little-endian
    // machine the bytes 01 00 load as 1 and swap to 256.
    std::memcpy(&value, at, sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof(T) == 2) value = __builtin_bswap16(value);
        if constexpr (sizeof(T) == 4) value = __builtin_bswap32(value);
        if constexpr (sizeof(T) == 8) value = __builtin_bswap64(value);
    }
    return value;
}

[[noreturn, gnu::cold]] void Truncated(std::size_t offset) {
    throw Mismatch{"a complete MessagePack value", fmt::format("the input ending at byte {}", offset)};
}

// The amount is 64 bits wide because a declared length can reach 0xFFFFFFFF, plus one for the type
// byte of an ext.
[[noreturn, gnu::cold]] void OverLimit(const char* what, uint64_t amount, uint32_t limit) {
    throw Mismatch{"a value within the decode limits",
                   fmt::format("{} of {} over the limit of {}", what, amount, limit)};
}

}  // namespace

const char* KindName(TokenKind kind) {
    switch (kind) {
        case TokenKind::Nil: return "nil";
        case TokenKind::Bool: return "boolean";
        case TokenKind::PositiveInt:
        case TokenKind::NegativeInt: return "integer";
        case TokenKind::Float: return "float";
        case TokenKind::Str: return "str";
        case TokenKind::Bin: return "bin";
        case TokenKind::Ext: return "ext";
        case TokenKind::Array: return "array";
        case TokenKind::Map: return "map";
    }
    // Reached only for a value outside the enum. With no default in the switch, a compiler can
    // warn when a new kind lacks a case.
    return "unknown";
}

// Advances the caller's pointer through the reference and leaves the cursor itself unchanged.
// After a throw the pointer may already stand past the head and its length field.
Token Cursor::Read(const uint8_t*& at) const {
    if (at >= _end) Truncated(static_cast<std::size_t>(at - _begin));
    const uint8_t head = *at;
    const std::size_t offset = static_cast<std::size_t>(at - _begin);
    Token token;
    token.positive = 0;

    // Width of the big-endian field after the head byte, then what it means.
    auto field = [&](std::size_t width) -> uint64_t {
        // Counts the head byte too: 0xCD needs three bytes, so with two left it throws before
        // reading. Comparing sizes avoids forming a pointer beyond the end.
        if (static_cast<std::size_t>(_end - at) < 1 + width) Truncated(static_cast<std::size_t>(_end - _begin));
        const uint8_t* p = at + 1;
        at += 1 + width;
        switch (width) {
            case 1: return *p;
            case 2: return BigEndian<uint16_t>(p);
            case 4: return BigEndian<uint32_t>(p);
            default: return BigEndian<uint64_t>(p);
        }
    };
    auto bytes = [&](TokenKind kind, uint64_t size, uint32_t limit, const char* what) {
        // Checking the limit first means that an oversized length is reported as such even when
        // the input is also too short. It also makes the narrowing to 32 bits below lossless.
        if (size > limit) OverLimit(what, size, limit);
        // By now the position is at the first data byte: a field(...) argument has been evaluated,
        // and has moved it, before this body runs.
        if (static_cast<std::size_t>(_end - at) < size) Truncated(static_cast<std::size_t>(_end - _begin));
        token.kind = kind;
        token.size = static_cast<uint32_t>(size);
        token.data = reinterpret_cast<const char*>(at);
        at += size;
    };
    // Checks only the declared count; missing elements come to light when they are read.
    auto container = [&](TokenKind kind, uint64_t count, uint32_t limit, const char* what) {
        if (count > limit) OverLimit(what, count, limit);
        token.kind = kind;
        token.size = static_cast<uint32_t>(count);
    };
    // Makes the kind follow the value and not the encoding: 5 is a PositiveInt whether it came as
    // the single byte 05 or as D0 05.
    auto signedValue = [&](int64_t value) {
        if (value < 0) {
            token.kind = TokenKind::NegativeInt;
            token.negative = value;
        } else {
            token.kind = TokenKind::PositiveInt;
            token.positive = static_cast<uint64_t>(value);
        }
    };

    // The order of these tests matters: once values up to 0x7F and from 0xE0 are gone, each upper
    // bound alone marks out the next range.
    if (head <= 0x7F) {
        ++at;
        token.kind = TokenKind::PositiveInt;
        token.positive = head;
    } else if (head >= 0xE0) {
        ++at;
        // The head byte is itself the number in two's complement: 0xFF is -1 and 0xE0 is -32.
        signedValue(static_cast<int8_t>(head));
    } else if (head <= 0x8F) {
        ++at;
        // The low four bits are the count, so 0x82 opens a map of two entries.
        container(TokenKind::Map, head & 0x0F, _limits.mapEntries, "map");
    } else if (head <= 0x9F) {
        ++at;
        container(TokenKind::Array, head & 0x0F, _limits.arrayElements, "array");
    } else if (head <= 0xBF) {
        ++at;
        // The low five bits are the length: 0xA3 is followed by three bytes of text.
        bytes(TokenKind::Str, head & 0x1F, _limits.strBytes, "str");
    } else {
        switch (head) {
            case 0xC0: ++at; token.kind = TokenKind::Nil; break;
            case 0xC2: ++at; token.kind = TokenKind::Bool; token.boolean = false; break;
            case 0xC3: ++at; token.kind = TokenKind::Bool; token.boolean = true; break;
            case 0xC4: bytes(TokenKind::Bin, field(1), _limits.binBytes, "bin"); break;
            case 0xC5: bytes(TokenKind::Bin, field(2), _limits.binBytes, "bin"); break;
            case 0xC6: bytes(TokenKind::Bin, field(4), _limits.binBytes, "bin"); break;
            // ext: the length, one type byte, the data.
            case 0xC7: bytes(TokenKind::Ext, field(1) + 1, _limits.extBytes, "ext"); break;
            // The addition is done in 64 bits, so even the largest length doesn't wrap to zero.
            // The type byte counts towards the limit.
            case 0xC8: bytes(TokenKind::Ext, field(2) + 1, _limits.extBytes, "ext"); break;
            case 0xC9: bytes(TokenKind::Ext, field(4) + 1, _limits.extBytes, "ext"); break;
            case 0xCA: {
                const uint32_t raw = static_cast<uint32_t>(field(4));
                token.kind = TokenKind::Float;
                // Reinterprets the bits; a plain conversion would turn the raw integer into a
                // number of that size.
                token.real = std::bit_cast<float>(raw);
                break;
            }
            case 0xCB: token.kind = TokenKind::Float; token.real = std::bit_cast<double>(field(8)); break;
            case 0xCC: token.kind = TokenKind::PositiveInt; token.positive = field(1); break;
            case 0xCD: token.kind = TokenKind::PositiveInt; token.positive = field(2); break;
            case 0xCE: token.kind = TokenKind::PositiveInt; token.positive = field(4); break;
            case 0xCF: token.kind = TokenKind::PositiveInt; token.positive = field(8); break;
            // The cast to the field's own width restores the sign: D0 FE gives 254 from field and
            // -2 after the cast.
            case 0xD0: signedValue(static_cast<int8_t>(field(1))); break;
            case 0xD1: signedValue(static_cast<int16_t>(field(2))); break;
            case 0xD2: signedValue(static_cast<int32_t>(field(4))); break;
            case 0xD3: signedValue(static_cast<int64_t>(field(8))); break;
            // Fixed-size ext heads have no length field, so the head is stepped over by hand. The
            // sizes are one type byte plus 1, 2, 4, 8 or 16 bytes of data.
            case 0xD4: ++at; bytes(TokenKind::Ext, 2, _limits.extBytes, "ext"); break;
            case 0xD5: ++at; bytes(TokenKind::Ext, 3, _limits.extBytes, "ext"); break;
            case 0xD6: ++at; bytes(TokenKind::Ext, 5, _limits.extBytes, "ext"); break;
            case 0xD7: ++at; bytes(TokenKind::Ext, 9, _limits.extBytes, "ext"); break;
            case 0xD8: ++at; bytes(TokenKind::Ext, 17, _limits.extBytes, "ext"); break;
            case 0xD9: bytes(TokenKind::Str, field(1), _limits.strBytes, "str"); break;
            case 0xDA: bytes(TokenKind::Str, field(2), _limits.strBytes, "str"); break;
            case 0xDB: bytes(TokenKind::Str, field(4), _limits.strBytes, "str"); break;
            case 0xDC: container(TokenKind::Array, field(2), _limits.arrayElements, "array"); break;
            case 0xDD: container(TokenKind::Array, field(4), _limits.arrayElements, "array"); break;
            case 0xDE: container(TokenKind::Map, field(2), _limits.mapEntries, "map"); break;
            case 0xDF: container(TokenKind::Map, field(4), _limits.mapEntries, "map"); break;
            default:  // 0xC1 is never used
                throw Mismatch{"a MessagePack value", fmt::format("the byte {:02X} at {}", head, offset)};
        }
    }
    return token;
}

void Cursor::SkipInside(const Token& header, uint32_t depth) {
    // Read has already moved past the whole of any other kind, so nothing is left to skip.
    if (header.kind != TokenKind::Array && header.kind != TokenKind::Map) return;
    // Bounds the recursion, and with it the stack. With a limit of 3, a container met at depth 3
    // is refused as nesting of 4, even if it is empty.
    if (depth >= _limits.depth) OverLimit("nesting", depth + 1, _limits.depth);
    // A map entry is two values, a key and its value, so a map of 3 means 6 reads. The 64-bit
    // product can't overflow.
    const uint64_t values = header.kind == TokenKind::Map ? uint64_t{header.size} * 2 : header.size;
    for (uint64_t i = 0; i < values; ++i) SkipInside(Next(), depth + 1);
}

}  // namespace scmj::wire::detail
