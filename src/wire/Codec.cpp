// The encoder and decoder of every record, driven by the key tables of detail/RecordFields.h.
#include "wire/Codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <msgpack.hpp>
#include <type_traits>

#include "wire/detail/RecordFields.h"
#include "wire/detail/RecordList.h"
#include "wire/detail/Reader.h"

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

// The sink msgpack::packer writes into: a buffer of the current thread that keeps its capacity
// from one encode to the next, so that an encode makes one allocation, its result.
class ByteSink {
public:
    ByteSink() : _bytes(Scratch()), _next(_bytes.data()), _limit(_bytes.data() + _bytes.size()) {}
    ByteSink(const ByteSink&) = delete;
    // A buffer grown by an unusually large record is given back rather than kept for the thread.
    ~ByteSink() {
        if (_bytes.size() > kKeptBytes) {
            _bytes.resize(kInitialBytes);
            _bytes.shrink_to_fit();
        }
    }

    void write(const char* data, std::size_t size) {
        if (static_cast<std::size_t>(_limit - _next) < size) Grow(size);
        // Most writes are a header or a short key: a fixed-size copy the compiler inlines.
        if (size <= 16) {
            for (std::size_t i = 0; i < size; ++i) _next[i] = static_cast<uint8_t>(data[i]);
        } else {
            std::memcpy(_next, data, size);
        }
        _next += size;
    }
    // Room for `room` bytes the caller writes in place; Commit then keeps the first `size` of them.
    uint8_t* Reserve(std::size_t room) {
        if (static_cast<std::size_t>(_limit - _next) < room) Grow(room);
        return _next;
    }
    void Commit(std::size_t size) { _next += size; }
    std::vector<uint8_t> Result() const { return std::vector<uint8_t>(_bytes.data(), _next); }

private:
    static constexpr std::size_t kInitialBytes = 4096;
    static constexpr std::size_t kKeptBytes = 256 * 1024;

    static std::vector<uint8_t>& Scratch() {
        thread_local std::vector<uint8_t> scratch(kInitialBytes);
        return scratch;
    }
    [[gnu::noinline]] void Grow(std::size_t size) {
        const std::size_t used = static_cast<std::size_t>(_next - _bytes.data());
        _bytes.resize(std::max(_bytes.size() * 2, used + size));
        _next = _bytes.data() + used;
        _limit = _bytes.data() + _bytes.size();
    }

    std::vector<uint8_t>& _bytes;
    uint8_t* _next;
    uint8_t* _limit;
};

template <typename T>
concept WireEnum = std::is_enum_v<T> && std::is_same_v<std::underlying_type_t<T>, int32_t>;

template <typename T>
constexpr bool kScalar = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || WireEnum<T>;

// A record of numbers, enumerators and flags only (a tile, a seat's state) has one shape whenever
// each of its values takes one byte: its map header, then per field the key and one byte. The image
// is that shape with the values left out; `valueAt` are their places. Tiles are most of every
// snapshot, so they are written and read through it.
struct FlatImage {
    bool flat = false;
    uint8_t size = 0;
    uint8_t count = 0;
    // Whole words, so that the image is copied eight bytes at a time.
    std::array<uint8_t, 256> bytes{};
    // 0xFF over the header and the keys, 0 over the values and past the end.
    std::array<uint8_t, 256> fixed{};
    std::array<uint8_t, 15> valueAt{};
};

template <Record R>
const FlatImage& ImageOf() {
    static const FlatImage image = [] {
        FlatImage out;
        bool flat = true;
        std::size_t count = 0, size = 1;
        R probe{};
        Fields<R>::Visit([&]<std::size_t N>(const char (&)[N], const auto& field) {
            flat = flat && kScalar<std::decay_t<decltype(field)>> && N - 1 < 32;
            ++count;
            size += N + 1;
        }, probe);
        if (!flat || count == 0 || count > out.valueAt.size() || size > out.bytes.size()) return out;
        out.flat = true;
        out.count = static_cast<uint8_t>(count);
        out.size = static_cast<uint8_t>(size);
        std::size_t at = 0, k = 0;
        out.bytes[at++] = static_cast<uint8_t>(0x80 | count);
        Fields<R>::Visit([&]<std::size_t N>(const char (&key)[N], const auto&) {
            out.bytes[at++] = static_cast<uint8_t>(0xA0 | (N - 1));
            for (std::size_t i = 0; i + 1 < N; ++i) out.bytes[at++] = static_cast<uint8_t>(key[i]);
            out.valueAt[k++] = static_cast<uint8_t>(at++);
        }, probe);
        for (std::size_t i = 0; i < size; ++i) out.fixed[i] = 0xFF;
        for (std::size_t i = 0; i < count; ++i) out.fixed[out.valueAt[i]] = 0;
        return out;
    }();
    return image;
}

// msgpack::packer writes every integer and header in its shortest form.
class Writer {
public:
    Writer() : _packer(_sink) {}

    std::vector<uint8_t> Result() const { return _sink.Result(); }

    // Small non-negative numbers, most of a snapshot, are one byte (positive fixint); the packer
    // picks the shortest form for the rest.
    void Put(int32_t value) {
        if (value >= 0 && value <= 0x7F) {
            Byte(static_cast<uint8_t>(value));
        } else {
            _packer.pack_int32(value);
        }
    }
    void Put(int64_t value) {
        if (value >= 0 && value <= 0x7F) {
            Byte(static_cast<uint8_t>(value));
        } else {
            _packer.pack_int64(value);
        }
    }
    void Put(bool value) { value ? _packer.pack_true() : _packer.pack_false(); }
    template <WireEnum E>
    void Put(E value) {
        Put(static_cast<int32_t>(value));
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
            if (const FlatImage& image = ImageOf<R>(); image.flat && PutFlat(record, image)) return;
            uint32_t count = 0;
            Fields<R>::Visit([&](const auto&, const auto&) { ++count; }, record);
            _packer.pack_map(count);
            Fields<R>::Visit([&]<std::size_t N>(const char (&key)[N], const auto& field) {
                static_assert(N - 1 < 32, "keys are fixstr");
                // A fixstr: its header byte, then the key, in one write of a fixed size, together
                // with the value when that is a single byte.
                char bytes[N + 1];
                bytes[0] = static_cast<char>(0xA0 | (N - 1));
                for (std::size_t i = 0; i + 1 < N; ++i) bytes[i + 1] = key[i];
                if (const int single = SingleByte(field); single >= 0) {
                    bytes[N] = static_cast<char>(single);
                    _sink.write(bytes, N + 1);
                } else {
                    _sink.write(bytes, N);
                    Put(field);
                }
            }, record);
        }
    }

private:
    void Byte(uint8_t value) { _sink.write(reinterpret_cast<const char*>(&value), 1); }

    // The record from its image when every value is one byte; false (nothing written) otherwise.
    template <Record R>
    bool PutFlat(const R& record, const FlatImage& image) {
        std::array<uint8_t, 15> values{};
        std::size_t k = 0;
        bool single = true;
        Fields<R>::Visit([&](const auto&, const auto& field) {
            const int byte = SingleByte(field);
            single = single && byte >= 0;
            if (k < values.size()) values[k++] = static_cast<uint8_t>(byte);
        }, record);
        if (!single) return false;
        // Fixed-size copies compile to plain moves; a copy of a size known only at run time would
        // cost more than the whole record.
        const std::size_t words = (image.size + 7) / 8;
        uint8_t* out = _sink.Reserve(words * 8);
        for (std::size_t w = 0; w < words; ++w) std::memcpy(out + 8 * w, image.bytes.data() + 8 * w, 8);
        for (std::size_t i = 0; i < image.count; ++i) out[image.valueAt[i]] = values[i];
        _sink.Commit(image.size);
        return true;
    }

    // The one-byte encoding of a small number (a fixint, negative ones included), an enumerator or
    // a flag; -1 for anything else.
    template <typename T>
    static int SingleByte(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? 0xC3 : 0xC2;
        } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || WireEnum<T>) {
            const auto number = static_cast<int64_t>(value);
            return number >= -32 && number <= 0x7F ? static_cast<int>(static_cast<uint8_t>(number)) : -1;
        } else {
            return -1;
        }
    }

    ByteSink _sink;
    msgpack::packer<ByteSink> _packer;
};

// ---------------------------------------------------------------- decoding

std::string Found(const Token& token) {
    switch (token.kind) {
        case TokenKind::PositiveInt: return fmt::format("integer {}", token.positive);
        case TokenKind::NegativeInt: return fmt::format("integer {}", token.negative);
        default: return KindName(token.kind);
    }
}

[[noreturn, gnu::cold, gnu::noinline]] void Refuse(const char* expected, const Token& token) {
    throw Mismatch{expected, Found(token)};
}

template <typename Int>
[[gnu::always_inline]] inline Int GetInteger(Cursor& in, const char* expected) {
    const Token token = in.Next();
    if (token.kind == TokenKind::PositiveInt &&
        token.positive <= static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
        return static_cast<Int>(token.positive);
    }
    if (token.kind == TokenKind::NegativeInt && token.negative >= std::numeric_limits<Int>::min()) {
        return static_cast<Int>(token.negative);
    }
    Refuse(expected, token);
}

// Keys are a few bytes long: a plain loop beats a call to memcmp.
inline bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void Get(Cursor& in, int32_t& value) { value = GetInteger<int32_t>(in, "32-bit integer"); }
void Get(Cursor& in, int64_t& value) { value = GetInteger<int64_t>(in, "64-bit integer"); }

// Values outside the enumeration are kept as they are.
template <WireEnum E>
void Get(Cursor& in, E& value) {
    value = static_cast<E>(GetInteger<int32_t>(in, "32-bit integer"));
}

void Get(Cursor& in, bool& value) {
    const Token token = in.Next();
    if (token.kind != TokenKind::Bool) Refuse("boolean", token);
    value = token.boolean;
}

void Get(Cursor& in, std::string& text) {
    const Token token = in.Next();
    if (token.kind != TokenKind::Str) Refuse("str", token);
    text.assign(token.data, token.size);
}

void Get(Cursor& in, std::vector<uint8_t>& bytes) {
    const Token token = in.Next();
    if (token.kind != TokenKind::Bin) Refuse("bin", token);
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

// Strings and records are absent when nil; an element of a list that cannot hold absence reads a
// nil as an empty one. Numbers, flags and enumerators have no absent form.
template <typename T>
constexpr bool kNilMeansEmpty = std::is_same_v<T, std::string> || Record<T>;

template <typename T>
void Get(Cursor& in, std::vector<T>& list) {
    const Token token = in.Next();
    if (token.kind != TokenKind::Array) Refuse("array", token);
    list.clear();
    // Each element takes at least one byte: a count beyond the bytes left is not believed.
    list.reserve(std::min<std::size_t>(token.size, in.Remaining()));
    for (uint32_t i = 0; i < token.size; ++i) {
        T& element = list.emplace_back();
        if constexpr (kNilMeansEmpty<T>) {
            if (in.NextIsNil()) continue;
        }
        Get(in, element);
    }
}

template <typename T>
void Get(Cursor& in, std::optional<T>& value) {
    if (in.NextIsNil()) {
        value.reset();
        return;
    }
    Get(in, value.emplace());
}

// The keys of R in table order.
template <Record R>
const std::vector<std::string_view>& KeysOf() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> out;
        R probe{};
        Fields<R>::Visit([&](std::string_view key, const auto&) { out.push_back(key); }, probe);
        return out;
    }();
    return keys;
}

// Decodes the next value into the field keyed `key`, if R has one. Encoders write the keys in table
// order, so the field in the entry's own position is tried first and the whole table after it.
template <Record R>
bool MatchField(Cursor& in, R& record, std::string_view key, uint32_t entry) {
    const std::vector<std::string_view>& keys = KeysOf<R>();
    std::size_t index = entry;
    if (index >= keys.size() || !SameKey(keys[index], key)) {
        index = 0;
        while (index < keys.size() && !SameKey(keys[index], key)) ++index;
        if (index == keys.size()) return false;
    }
    std::size_t position = 0;
    Fields<R>::Visit([&](const auto&, auto& field) {
        if (position++ == index) Get(in, field);
    }, record);
    return true;
}

// A record in the exact shape of its image, each value one byte of its field's kind, is read in
// place; false (nothing read, nothing set) for any other bytes, which the general reader then takes.
template <Record R>
bool GetFlat(Cursor& in, R& record, const FlatImage& image) {
    // Compared eight bytes at a time, so the input must reach past the record to a whole word (the
    // last record of a frame may be read the general way).
    const std::size_t words = (image.size + 7) / 8;
    const uint8_t* at = in.Ahead(words * 8);
    if (at == nullptr) return false;
    for (std::size_t w = 0; w < words; ++w) {
        uint64_t got, want, fixed;
        std::memcpy(&got, at + 8 * w, 8);
        std::memcpy(&want, image.bytes.data() + 8 * w, 8);
        std::memcpy(&fixed, image.fixed.data() + 8 * w, 8);
        if (((got ^ want) & fixed) != 0) return false;
    }
    bool fits = true;
    std::size_t k = 0;
    Fields<R>::Visit([&](const auto&, const auto& field) {
        if (k >= image.count) return;
        const uint8_t byte = at[image.valueAt[k++]];
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, bool>) {
            fits = fits && (byte == 0xC2 || byte == 0xC3);
        } else {
            fits = fits && (byte <= 0x7F || byte >= 0xE0);
        }
    }, record);
    if (!fits) return false;
    k = 0;
    Fields<R>::Visit([&](const auto&, auto& field) {
        using F = std::decay_t<decltype(field)>;
        if (k >= image.count) return;
        const uint8_t byte = at[image.valueAt[k++]];
        if constexpr (std::is_same_v<F, bool>) {
            field = byte == 0xC3;
        } else if constexpr (kScalar<F>) {
            field = static_cast<F>(static_cast<int8_t>(byte));
        }
    }, record);
    in.Advance(image.size);
    return true;
}

template <Record R>
void Get(Cursor& in, R& record) {
    if constexpr (EmptyRecord<R>) {
        // Any value but nil stands for the empty record.
        in.Skip();
    } else {
        if (const FlatImage& image = ImageOf<R>(); image.flat && GetFlat(in, record, image)) return;
        const Token map = in.Next();
        if (map.kind != TokenKind::Map) {
            throw DecodeError(std::string(Fields<R>::name), "", "map", Found(map));
        }
        std::string_view key;
        try {
            for (uint32_t entry = 0; entry < map.size; ++entry) {
                key = {};
                const Token keyToken = in.Next();
                if (keyToken.kind != TokenKind::Str) {
                    // A key that is no string matches no field: skip it and its value.
                    in.SkipInside(keyToken);
                    in.Skip();
                    continue;
                }
                key = std::string_view(keyToken.data, keyToken.size);
                if (!MatchField(in, record, key, entry)) in.Skip();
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
    detail::Writer writer;
    writer.Put(record);
    return writer.Result();
}

template <typename T>
std::optional<T> DecodeOptional(std::span<const uint8_t> bytes) {
    const std::string_view name = RecordName<T>();
    if (bytes.size() > kMaxFrameBytes) {
        throw DecodeError(std::string(name), "", fmt::format("at most {} bytes", kMaxFrameBytes),
                          fmt::format("{} bytes", bytes.size()));
    }
    detail::Cursor in(bytes, kDecodeLimits);
    std::optional<T> record;
    try {
        detail::Get(in, record);
    } catch (const detail::Mismatch& mismatch) {
        throw DecodeError(std::string(name), "", mismatch.expected, mismatch.found);
    }
    if (in.Remaining() != 0) {
        throw DecodeError(std::string(name), "", "exactly one MessagePack value",
                          fmt::format("{} bytes after it", in.Remaining()));
    }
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
        try {
            unwrapped.error = DecodePayload<Error>(unwrapped.message);
        } catch (const DecodeError&) {
            // Still an error answer: the envelope's sequence tells which request it ends.
        }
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
