/*
 * Turns one encoded MessagePack value into a flat vector of tokens. BuildTape checks the frame
 * size, reserves the vector and runs the library's parser with a TapeVisitor, which is called back
 * for each value and at both ends of each container. The visitor appends tokens and, when a
 * container closes, goes back to record where its subtree ends. A callback that meets a broken
 * limit stores a message and returns false; BuildTape puts that message into a DecodeError.
 */
#include "wire/detail/Tape.h"

#include <fmt/format.h>
#include <msgpack.hpp>

namespace scmj::wire::detail {
namespace {

// The msgpack-cxx visitor that appends tokens and enforces the limits. Returning false stops the
// parser; `_violation` then says which limit broke.
class TapeVisitor : public msgpack::null_visitor {
public:
    TapeVisitor(std::vector<Token>& tape, const DecodeLimits& limits) : _tape(tape), _limits(limits) {}

    bool visit_nil() { return Push(TokenKind::Nil, 0); }
    bool visit_boolean(bool value) {
        Push(TokenKind::Bool, 0);
        _tape.back().boolean = value;
        return true;
    }
    bool visit_positive_integer(uint64_t value) {
        Push(TokenKind::PositiveInt, 0);
        _tape.back().positive = value;
        return true;
    }
    // The parser calls this for the signed formats whatever the value, so an int8 holding 5
    // becomes a NegativeInt token with `negative` 5. The kind tells the format, not the sign.
    bool visit_negative_integer(int64_t value) {
        Push(TokenKind::NegativeInt, 0);
        _tape.back().negative = value;
        return true;
    }
    bool visit_float32(float value) { return visit_float64(value); }
    bool visit_float64(double value) {
        Push(TokenKind::Float, 0);
        _tape.back().real = value;
        return true;
    }
    bool visit_str(const char* data, uint32_t size) {
        return Bytes(TokenKind::Str, data, size, _limits.strBytes, "str");
    }
    bool visit_bin(const char* data, uint32_t size) {
        return Bytes(TokenKind::Bin, data, size, _limits.binBytes, "bin");
    }
    // The library counts the ext's type byte as the first byte of `data`, so `size` is one more
    // than the payload, and that sum is held against the limit.
    bool visit_ext(const char* data, uint32_t size) {
        return Bytes(TokenKind::Ext, data, size, _limits.extBytes, "ext");
    }
    bool start_array(uint32_t count) {
        return Open(TokenKind::Array, count, _limits.arrayElements, "array");
    }
    bool end_array() { return Close(); }
    bool start_map(uint32_t count) {
        return Open(TokenKind::Map, count, _limits.mapEntries, "map");
    }
    bool end_map() { return Close(); }
    void parse_error(std::size_t, std::size_t errorOffset) {
        _violation = fmt::format("malformed MessagePack at byte {}", errorOffset);
    }
    void insufficient_bytes(std::size_t, std::size_t) { _violation = "truncated MessagePack value"; }

    const std::string& violation() const { return _violation; }

private:
    bool Push(TokenKind kind, uint32_t size) {
        Token& token = _tape.emplace_back();
        token.kind = kind;
        token.size = size;
        token.end = 0;
        token.positive = 0;
        return true;
    }
    bool Bytes(TokenKind kind, const char* data, uint32_t size, uint32_t limit, const char* what) {
        if (size > limit) {
            _violation = fmt::format("{} of {} bytes over the limit of {}", what, size, limit);
            return false;
        }
        Push(kind, size);
        _tape.back().data = data;
        return true;
    }
    bool Open(TokenKind kind, uint32_t count, uint32_t limit, const char* what) {
        if (count > limit) {
            _violation = fmt::format("{} of {} over the limit of {}", what, count, limit);
            return false;
        }
        // `_depth` counts the containers already open: with a limit of 2, the third nested array
        // is refused. The second test keeps the index inside `_open` even when the configured
        // limit is larger than the array.
        if (_depth >= _limits.depth || _depth >= kMaxDepth) {
            _violation = fmt::format("nesting deeper than {}", _limits.depth);
            return false;
        }
        _open[_depth++] = static_cast<uint32_t>(_tape.size());
        Push(kind, count);
        return true;
    }
    // Works for empty containers too, whose end follows their start at once. For [1, [2], 3] the
    // tokens sit at 0 to 4; the inner array at 2 gets end 4, the outer one at 0 gets end 5.
    bool Close() {
        _tape[_open[--_depth]].end = static_cast<uint32_t>(_tape.size());
        return true;
    }

    static constexpr uint32_t kMaxDepth = 64;
    std::vector<Token>& _tape;
    const DecodeLimits& _limits;
    uint32_t _open[kMaxDepth] = {};
    uint32_t _depth = 0;
    std::string _violation;
};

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
    // Reached by a value outside the enumerators; the switch has no default, so compilers can warn
    // when a new kind lacks a name.
    return "unknown";
}

void BuildTape(std::span<const uint8_t> bytes, std::vector<Token>& tape, std::string_view record,
               const DecodeLimits& limits) {
    // A throw during parsing can leave a partial tape whose open containers still have end 0, so
    // the tape may be read only after a normal return.
    tape.clear();
    if (bytes.size() > kMaxFrameBytes) {
        throw DecodeError(std::string(record), "", fmt::format("at most {} bytes", kMaxFrameBytes),
                          fmt::format("{} bytes", bytes.size()));
    }
    if (bytes.empty()) throw DecodeError(std::string(record), "", "a MessagePack value", "no bytes");
    // Every value takes at least one byte, so this bounds the tape and it never grows while parsing.
    tape.reserve(bytes.size());
    TapeVisitor visitor(tape, limits);
    std::size_t offset = 0;
    const bool parsed =
        msgpack::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, visitor);
    if (!parsed) {
        throw DecodeError(std::string(record), "", "a MessagePack value",
                          visitor.violation().empty() ? "malformed MessagePack" : visitor.violation());
    }
    // The parser reports success once the first value is complete, even if bytes follow it, so
    // leftovers show up only in this comparison.
    if (offset != bytes.size()) {
        throw DecodeError(std::string(record), "", "exactly one MessagePack value",
                          fmt::format("{} trailing bytes", bytes.size() - offset));
    }
}

}  // namespace scmj::wire::detail
