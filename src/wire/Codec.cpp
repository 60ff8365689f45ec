// The encoder and decoder of every record, driven by the key tables of detail/RecordFields.h.
#include "wire/Codec.h"

#include <fmt/format.h>

#include <limits>
#include <msgpack.hpp>
#include <type_traits>

#include "wire/detail/RecordFields.h"
#include "wire/detail/RecordList.h"
#include "wire/detail/Tape.h"

namespace scmj::wire {

DecodeError::DecodeError(std::string record, std::string key, std::string expected, std::string found)
    : std::runtime_error(""),
      _record(std::move(record)),
      _key(std::move(key)),
      _expected(std::move(expected)),
      _found(std::move(found)) {
    Compose();
}

void DecodeError::Nest(std::string_view record, std::string_view key) {
    _path = fmt::format("{}.\"{}\"{}{}", record, key, _path.empty() ? "" : " > ", _path);
    Compose();
}

void DecodeError::Compose() {
    std::string where = _key.empty() ? _record : fmt::format("{}.\"{}\"", _record, _key);
    _what = fmt::format("{}{}{}: expected {}, found {}", _path, _path.empty() ? "" : " > ", where,
                        _expected, _found);
}

namespace detail {
namespace {

// ---------------------------------------------------------------- encoding

// Appends to a byte vector; the sink msgpack::packer writes into.
struct ByteSink {
    std::vector<uint8_t>& bytes;
    void write(const char* data, std::size_t size) {
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(data),
                     reinterpret_cast<const uint8_t*>(data) + size);
    }
};

template <typename T>
concept WireEnum = std::is_enum_v<T> && std::is_same_v<std::underlying_type_t<T>, int32_t>;

// msgpack::packer writes every integer and header in its shortest form.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& bytes) : _sink{bytes}, _packer(_sink) {}

    void Put(int32_t value) { _packer.pack_int32(value); }
    void Put(int64_t value) { _packer.pack_int64(value); }
    void Put(bool value) { value ? _packer.pack_true() : _packer.pack_false(); }
    template <WireEnum E>
    void Put(E value) {
        _packer.pack_int32(static_cast<int32_t>(value));
    }
    void Put(const std::string& text) {
        _packer.pack_str(static_cast<uint32_t>(text.size()));
        _packer.pack_str_body(text.data(), static_cast<uint32_t>(text.size()));
    }
    void Put(const std::vector<uint8_t>& bytes) {
        _packer.pack_bin(static_cast<uint32_t>(bytes.size()));
        _packer.pack_bin_body(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<uint32_t>(bytes.size()));
    }
    template <typename T>
    void Put(const std::optional<T>& value) {
        if (value) {
            Put(*value);
        } else {
            _packer.pack_nil();
        }
    }
    template <typename T>
    void Put(const std::vector<T>& list) {
        _packer.pack_array(static_cast<uint32_t>(list.size()));
        for (const T& element : list) Put(element);
    }
    template <Record R>
    void Put(const R& record) {
        if constexpr (EmptyRecord<R>) {
            _packer.pack_array(0);
        } else {
            uint32_t count = 0;
            Fields<R>::Visit([&](const auto&, const auto&) { ++count; }, record);
            _packer.pack_map(count);
            Fields<R>::Visit([&]<std::size_t N>(const char (&key)[N], const auto& field) {
                static_assert(N - 1 < 32, "keys are fixstr");
                _packer.pack_str(N - 1);
                _packer.pack_str_body(key, N - 1);
                Put(field);
            }, record);
        }
    }

private:
    ByteSink _sink;
    msgpack::packer<ByteSink> _packer;
};

// ---------------------------------------------------------------- decoding

// A field's value of the wrong kind; the record decoder adds its name and the key.
struct Mismatch {
    const char* expected;
    std::string found;
};

std::string Found(const Token& token) {
    switch (token.kind) {
        case TokenKind::PositiveInt: return fmt::format("integer {}", token.positive);
        case TokenKind::NegativeInt: return fmt::format("integer {}", token.negative);
        default: return KindName(token.kind);
    }
}

template <typename Int>
Int GetInteger(Cursor& in, const char* expected) {
    const Token& token = in.Next();
    if (token.kind == TokenKind::PositiveInt &&
        token.positive <= static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
        return static_cast<Int>(token.positive);
    }
    if (token.kind == TokenKind::NegativeInt && token.negative >= std::numeric_limits<Int>::min()) {
        return static_cast<Int>(token.negative);
    }
    throw Mismatch{expected, Found(token)};
}

void Get(Cursor& in, int32_t& value) { value = GetInteger<int32_t>(in, "32-bit integer"); }
void Get(Cursor& in, int64_t& value) { value = GetInteger<int64_t>(in, "64-bit integer"); }

// Values outside the enumeration are kept as they are.
template <WireEnum E>
void Get(Cursor& in, E& value) {
    value = static_cast<E>(GetInteger<int32_t>(in, "32-bit integer"));
}

void Get(Cursor& in, bool& value) {
    const Token& token = in.Next();
    if (token.kind != TokenKind::Bool) throw Mismatch{"boolean", Found(token)};
    value = token.boolean;
}

void Get(Cursor& in, std::string& text) {
    const Token& token = in.Next();
    if (token.kind != TokenKind::Str) throw Mismatch{"str", Found(token)};
    text.assign(token.data, token.size);
}

void Get(Cursor& in, std::vector<uint8_t>& bytes) {
    const Token& token = in.Next();
    if (token.kind != TokenKind::Bin) throw Mismatch{"bin", Found(token)};
    const auto* data = reinterpret_cast<const uint8_t*>(token.data);
    bytes.assign(data, data + token.size);
}

// Containers and records refer to each other, so all three are declared before any is defined.
template <Record R>
void Get(Cursor& in, R& record);
template <typename T>
void Get(Cursor& in, std::optional<T>& value);
template <typename T>
void Get(Cursor& in, std::vector<T>& list);

template <typename T>
void Get(Cursor& in, std::vector<T>& list) {
    const Token& token = in.Next();
    if (token.kind != TokenKind::Array) throw Mismatch{"array", Found(token)};
    list.clear();
    // The elements are on the tape, so the count is real and within the array limit.
    list.reserve(token.size);
    for (uint32_t i = 0; i < token.size; ++i) Get(in, list.emplace_back());
}

template <typename T>
void Get(Cursor& in, std::optional<T>& value) {
    if (in.Peek().kind == TokenKind::Nil) {
        in.Next();
        value.reset();
        return;
    }
    Get(in, value.emplace());
}

template <Record R>
void Get(Cursor& in, R& record) {
    if constexpr (EmptyRecord<R>) {
        // Any value but nil stands for the empty record.
        in.Skip();
    } else {
        const Token& map = in.Next();
        if (map.kind != TokenKind::Map) {
            throw DecodeError(std::string(Fields<R>::name), "", "map", Found(map));
        }
        std::string_view key;
        try {
            for (uint32_t entry = 0; entry < map.size; ++entry) {
                if (in.Peek().kind != TokenKind::Str) {
                    // A key that is no string matches no field: skip it and its value.
                    in.Skip();
                    in.Skip();
                    continue;
                }
                const Token& keyToken = in.Next();
                key = std::string_view(keyToken.data, keyToken.size);
                bool matched = false;
                Fields<R>::Visit([&](std::string_view fieldKey, auto& field) {
                    if (!matched && fieldKey == key) {
                        matched = true;
                        Get(in, field);
                    }
                }, record);
                if (!matched) in.Skip();
            }
        } catch (const Mismatch& mismatch) {
            throw DecodeError(std::string(Fields<R>::name), std::string(key), mismatch.expected,
                              mismatch.found);
        } catch (DecodeError& error) {
            error.Nest(Fields<R>::name, key);
            throw;
        }
    }
}

}  // namespace
}  // namespace detail

namespace detail {
namespace {

// The tape of the current thread, reused from decode to decode so that a decode allocates only
// what the records need. A tape grown by an unusually large input is given back afterwards.
class TapeLease {
public:
    TapeLease() : _tape(_inUse ? _own : _shared) { _borrowed = !_inUse; _inUse = true; }
    ~TapeLease() {
        if (!_borrowed) return;
        _inUse = false;
        if (_tape.capacity() > kKeptTokens) std::vector<Token>().swap(_tape);
    }
    TapeLease(const TapeLease&) = delete;
    TapeLease& operator=(const TapeLease&) = delete;

    std::vector<Token>& tape() { return _tape; }

private:
    static constexpr std::size_t kKeptTokens = 64 * 1024;
    static thread_local std::vector<Token> _shared;
    static thread_local bool _inUse;
    std::vector<Token> _own;
    std::vector<Token>& _tape;
    bool _borrowed = false;
};

thread_local std::vector<Token> TapeLease::_shared;
thread_local bool TapeLease::_inUse = false;

template <typename T>
struct NameOf {
    static std::string Make() { return std::string(Fields<T>::name); }
};
template <typename T>
struct NameOf<ListData<T>> {
    static std::string Make() { return fmt::format("ListData<{}>", Fields<T>::name); }
};

}  // namespace
}  // namespace detail

template <typename T>
std::string_view RecordName() {
    static const std::string name = detail::NameOf<T>::Make();
    return name;
}

template <typename T>
std::vector<uint8_t> Encode(const T& record) {
    std::vector<uint8_t> bytes;
    bytes.reserve(256);
    detail::Writer(bytes).Put(record);
    return bytes;
}

template <typename T>
std::optional<T> DecodeOptional(std::span<const uint8_t> bytes) {
    detail::TapeLease lease;
    detail::BuildTape(bytes, lease.tape(), RecordName<T>());
    detail::Cursor in(lease.tape());
    std::optional<T> record;
    detail::Get(in, record);
    return record;
}

template <typename T>
T Decode(std::span<const uint8_t> bytes) {
    std::optional<T> record = DecodeOptional<T>(bytes);
    if (!record) throw DecodeError(std::string(RecordName<T>()), "", "map", "nil");
    return std::move(*record);
}

UnwrappedFrame UnwrapFrame(std::span<const uint8_t> frame) {
    UnwrappedFrame unwrapped{Decode<Message>(frame), std::nullopt};
    if (unwrapped.message.msgType == Message::Type::ERROR) {
        unwrapped.error = DecodePayload<Error>(unwrapped.message);
    }
    return unwrapped;
}

#define SCMJ_INSTANTIATE(Type)                                                  \
    template std::string_view RecordName<Type>();                               \
    template std::vector<uint8_t> Encode<Type>(const Type&);                    \
    template std::optional<Type> DecodeOptional<Type>(std::span<const uint8_t>); \
    template Type Decode<Type>(std::span<const uint8_t>);
SCMJ_WIRE_RECORDS(SCMJ_INSTANTIATE)
#undef SCMJ_INSTANTIATE

}  // namespace scmj::wire
