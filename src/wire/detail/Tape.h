#pragma once
// A decoded MessagePack value as a flat list of tokens in document order, built by the library's
// parser through a visitor. Strings and binaries point into the input, containers know where their
// subtree ends, so record decoders walk it like a reader and skip unknown values in one step.
// Tokens are made only for values actually present, never from a header's claimed count.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "wire/Codec.h"

namespace scmj::wire::detail {

enum class TokenKind : uint8_t { Nil, Bool, PositiveInt, NegativeInt, Float, Str, Bin, Ext, Array, Map };

struct Token {
    TokenKind kind;
    // Bytes of a str, bin or ext; elements of an array; entries of a map.
    uint32_t size;
    // For a container: the index of the first token after its subtree.
    uint32_t end;
    union {
        bool boolean;
        uint64_t positive;
        int64_t negative;
        double real;
        const char* data;
    };
};

// "nil", "map", "str", ... for error messages.
const char* KindName(TokenKind kind);

// Parses exactly one value from `bytes` into `tape` (cleared first) within `limits`. Throws
// DecodeError naming `record` for malformed or truncated input, trailing bytes or a broken limit.
void BuildTape(std::span<const uint8_t> bytes, std::vector<Token>& tape, std::string_view record,
               const DecodeLimits& limits = kDecodeLimits);

// Reads a tape front to back.
class Cursor {
public:
    explicit Cursor(const std::vector<Token>& tape) : _tokens(tape.data()), _count(tape.size()) {}

    const Token& Peek() const { return _tokens[_position]; }
    const Token& Next() { return _tokens[_position++]; }
    // Steps over the next value with everything inside it.
    void Skip() {
        const Token& token = _tokens[_position];
        _position = (token.kind == TokenKind::Array || token.kind == TokenKind::Map) ? token.end
                                                                                      : _position + 1;
    }
    bool AtEnd() const { return _position >= _count; }

private:
    const Token* _tokens;
    std::size_t _count;
    std::size_t _position = 0;
};

}  // namespace scmj::wire::detail
