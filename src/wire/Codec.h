#pragma once
// Encoding and decoding of every wire record as MessagePack, one map per record with fixed keys in a
// fixed order. Decoding is strict about kinds and lenient about keys: a value of the wrong kind fails
// the whole decode with a DecodeError, an unknown key is skipped whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wire/Records.h"

namespace scmj::wire {

// A frame or record that cannot be decoded. The message names the record type, the key and what was
// expected, e.g. `MajGame."Turn": expected 32-bit integer, found nil`; inside a nested record it
// leads with the path from the outermost record: `GameStateUpdate."State" > MajGame."Turn": ...`.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::string record, std::string key, std::string expected, std::string found);

    // The innermost record type and key; the key is empty when the value itself was wrong.
    const std::string& record() const { return _record; }
    const std::string& key() const { return _key; }
    const std::string& expected() const { return _expected; }
    const std::string& found() const { return _found; }
    // Record and key of the enclosing records, outermost first.
    const std::string& path() const { return _path; }
    const char* what() const noexcept override { return _what.c_str(); }

    // Called by the decoder of an enclosing record on the way out.
    void Nest(std::string_view record, std::string_view key);

private:
    void Compose();

    std::string _record, _key, _expected, _found, _path, _what;
};

// The client refuses socket frames above this size, and every decode refuses larger input before
// parsing it.
inline constexpr std::size_t kMaxFrameBytes = std::size_t{1} << 20;

// Bounds on one decode of untrusted bytes, above the largest legitimate records (a table of 108
// tiles, a season list, a game over with four reviews). Nothing is allocated from a header's claim:
// the decoder works on values actually present, so memory stays a small multiple of the input size.
struct DecodeLimits {
    uint32_t arrayElements = 1024;
    uint32_t mapEntries = 256;
    uint32_t strBytes = 64 * 1024;
    uint32_t binBytes = static_cast<uint32_t>(kMaxFrameBytes);
    // No record has an ext field; ext values are skipped like any unknown value, up to this size
    // (the type byte included).
    uint32_t extBytes = 64 * 1024;
    // Nesting inside a value skipped whole (records nest only as deep as their types do).
    uint32_t depth = 16;
};
inline constexpr DecodeLimits kDecodeLimits{};

// Name of a record type as the decoder reports it ("MajGame", "ListData<SeasonModel>").
template <typename T>
std::string_view RecordName();

// The record's encoding: exactly one MessagePack value.
template <typename T>
std::vector<uint8_t> Encode(const T& record);

// An absent record encodes as nil.
template <typename T>
std::vector<uint8_t> Encode(const std::optional<T>& record) {
    return record ? Encode(*record) : std::vector<uint8_t>{0xC0};
}

// Decodes exactly one value (trailing bytes fail); nil gives nullopt.
template <typename T>
std::optional<T> DecodeOptional(std::span<const uint8_t> bytes);

// As DecodeOptional, but nil fails as well.
template <typename T>
T Decode(std::span<const uint8_t> bytes);

// A Message carrying `payload` encoded.
template <typename T>
Message MakeMessage(std::string seq, Message::Type type, const T& payload) {
    Message message;
    message.seq = std::move(seq);
    message.msgType = type;
    message.Payload = Encode(payload);
    return message;
}

// One socket frame: the Message carrying `payload`, encoded.
template <typename T>
std::vector<uint8_t> EncodeFrame(std::string seq, Message::Type type, const T& payload) {
    return Encode(MakeMessage(std::move(seq), type, payload));
}

// A received frame: the envelope, and for an ERROR frame its decoded Error.
struct UnwrappedFrame {
    Message message;
    std::optional<Error> error;
};

// Decodes a frame's envelope; an ERROR frame's payload is decoded as Error (left empty when it is
// absent, nil or no Error), any other payload is left for the handler that knows its record type.
// Throws DecodeError for a bad envelope.
UnwrappedFrame UnwrapFrame(std::span<const uint8_t> frame);

// The message's payload decoded as T; nullopt when the payload is absent or nil.
template <typename T>
std::optional<T> DecodePayload(const Message& message) {
    if (!message.Payload) return std::nullopt;
    return DecodeOptional<T>(*message.Payload);
}

}  // namespace scmj::wire
